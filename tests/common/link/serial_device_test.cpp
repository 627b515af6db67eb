// The serial device's rules over a stand-in port: how a frame goes out in the pieces the driver
// takes, the bound that ends a write once an end is asked for, and the drain with its back-off.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "end_signal.h"
#include "expect_error.h"
#include "program_end.h"
#include "run_time_error.h"
#include "scripted_port.h"
#include "serial_device.h"
#include "serial_port.h"

namespace tick {
namespace {

using test::Bytes;
using test::Script;
using test::ScriptedPort;
using Clock = std::chrono::steady_clock;

SerialDevice device_on(Script& script) {
    return SerialDevice(std::make_unique<ScriptedPort>(script));
}

class SerialDeviceRules : public ::testing::Test {
  protected:
    void TearDown() override { clear_end_notes(); }
    EndSignalWatch watch;
};

TEST_F(SerialDeviceRules, AFrameGoesOutWholeInThePiecesTheDriverTakes) {
    Script script;
    script.most_taken = 3;
    script.room_every_other = true;
    Bytes frame;
    for (int i = 0; i < 20; ++i) frame.push_back(static_cast<std::uint8_t>(i));
    auto device = device_on(script);
    // Queued without a wait: what the driver has no room for stays in hand for the next push.
    device.queue(frame);
    EXPECT_EQ(script.sent, Bytes(frame.begin(), frame.begin() + 3));
    EXPECT_EQ(device.held(), frame.size() - 3);
    while (device.held() > 0) device.push();
    device.queue({});
    EXPECT_EQ(script.sent, frame);
    script.fails = true;
    EXPECT_EQ(test::error_of([&] { device.queue(Bytes{1}); }), error::device_io_error);
    EXPECT_EQ(device.close(), Drain::complete);
    EXPECT_EQ(device.close(), Drain::complete) << "a second close does nothing";
}

// Once an end is asked for, a port that takes nothing holds the bytes in hand for their grace
// in the close, and then they are discarded: after an end signal, or from the start after the
// break; the port is then released without waiting for its transmitter.
TEST_F(SerialDeviceRules, AStuckPortHoldsTheCloseOnlyForTheEndsGrace) {
    for (const bool by_break : {false, true}) {
        SCOPED_TRACE(by_break ? "the break" : "an end signal");
        clear_end_notes();
        Script script;
        script.stuck = true;
        auto device = device_on(script);
        device.queue(Bytes(4, 1));
        EXPECT_EQ(device.held(), 4u);
        if (!by_break) note_end_signal(15);
        const auto start = Clock::now();
        EXPECT_EQ(device.close(by_break), Drain::cut_by_end_signal);
        EXPECT_GE(Clock::now() - start, end_grace);
        EXPECT_EQ(script.flushes, 1);
        EXPECT_TRUE(script.released_asked_to_end);
    }
}

TEST_F(SerialDeviceRules, TheCloseDrainsTheWriteInFlightAndThenTheQueue) {
    struct Case {
        const char* name;
        std::deque<std::optional<std::size_t>> queue;
        bool end_signal;
        Drain drained;
        int flushes;
    };
    const Case cases[] = {
        {"a queue that drains", {30, 20, 10, 0}, false, Drain::complete, 0},
        {"a device gone", {30, std::nullopt}, false, Drain::failed, 0},
        {"a stuck queue after an end signal", {10}, true, Drain::cut_by_end_signal, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_end_notes();
        Script script;
        script.writes_in_flight = 3;
        script.queue = c.queue;
        auto device = device_on(script);
        if (c.end_signal) note_end_signal(1);
        EXPECT_EQ(device.close(), c.drained);
        EXPECT_EQ(script.writes_in_flight, 0) << "the write in flight is waited for first";
        EXPECT_EQ(script.released, c.drained) << "the port is given back after the drain";
        EXPECT_EQ(script.flushes, c.flushes);
    }
}

// A queue that does not move is looked at half as often each time, up to once a second, so a
// stuck device is not asked busily.
TEST_F(SerialDeviceRules, AQueueThatDoesNotMoveIsLookedAtLessAndLessOften) {
    Script script;
    script.queue = {10, 10, 10, 10, 10, 10, 10, 10, 0};
    auto device = device_on(script);
    const auto start = Clock::now();
    EXPECT_EQ(device.close(), Drain::complete);
    const auto took = Clock::now() - start;
    EXPECT_EQ(script.looks_at_queue, 9);
    // The line time of 10 bytes, then twice as long each look, the last one capped at 1 s.
    const auto line = std::chrono::microseconds(10 * 10 * 1'000'000 / 9600);
    const auto looks = line * (1 + 2 + 4 + 8 + 16 + 32 + 64) + std::chrono::seconds(1);
    EXPECT_GE(took, looks);
}

}  // namespace
}  // namespace tick
