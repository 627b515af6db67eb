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
#include "serial_device.h"
#include "serial_port.h"

namespace tick {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// What the stand-in port was asked and what it answers, shared with the test after the device
// has taken the port.
struct Script {
    std::size_t most_taken = SIZE_MAX;             // the most one write takes
    bool room_every_other = false;                 // every other write finds no room
    bool stuck = false;                            // no write takes anything
    bool fails = false;                            // writes fail
    std::deque<std::optional<std::size_t>> queue;  // queued() answers; the last one stays
    int writes_in_flight = 0;                      // look_at_write answers in_flight this often
    Bytes sent;
    int writes = 0;
    int looks_at_queue = 0;
    int cancels = 0;
    int flushes = 0;
    std::optional<Drain> released;
};

class ScriptedPort final : public SerialPort {
  public:
    explicit ScriptedPort(Script& script) : script_(script) {
        // A pipe's write end is always ready: a wait for room ends at once.
        if (::pipe(ready_) != 0) ready_[0] = ready_[1] = -1;
    }
    ~ScriptedPort() override {
        for (const int fd : ready_) ::close(fd);
    }
    ScriptedPort(const ScriptedPort&) = delete;
    ScriptedPort& operator=(const ScriptedPort&) = delete;

    std::optional<std::size_t> write_some(std::span<const std::uint8_t> bytes) noexcept override {
        ++script_.writes;
        if (script_.fails) return std::nullopt;
        if (script_.stuck || (script_.room_every_other && script_.writes % 2 == 0)) return 0;
        const std::size_t taken = std::min(bytes.size(), script_.most_taken);
        script_.sent.insert(script_.sent.end(), bytes.begin(), bytes.begin() + taken);
        return taken;
    }
    WriteState look_at_write() noexcept override {
        if (script_.writes_in_flight == 0) return WriteState::idle;
        --script_.writes_in_flight;
        return WriteState::in_flight;
    }
    void cancel_write() noexcept override { ++script_.cancels; }
    std::optional<std::size_t> queued() noexcept override {
        ++script_.looks_at_queue;
        if (script_.queue.empty()) return 0;
        const auto answer = script_.queue.front();
        if (script_.queue.size() > 1) script_.queue.pop_front();
        return answer;
    }
    std::size_t bytes_ahead() noexcept override { return 0; }
    void flush() noexcept override { ++script_.flushes; }
    WaitDevice room() const noexcept override { return {ready_[1], true}; }
    Drain release(Drain drained) noexcept override {
        script_.released = drained;
        return drained;
    }

  private:
    Script& script_;
    int ready_[2] = {-1, -1};
};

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
    device.write_all(frame);
    device.write_all({});
    EXPECT_EQ(script.sent, frame);
    script.fails = true;
    EXPECT_EQ(test::error_of([&] { device.write_all(Bytes{1}); }), error::device_io_error);
    EXPECT_EQ(device.close(), Drain::complete);
    EXPECT_EQ(device.close(), Drain::complete) << "a second close does nothing";
}

// Once an end is asked for, a port that takes nothing holds the frame for its grace and then
// the run ends as asked: with the signal's status, or with the break whose report is still to
// come; the write in flight is given up.
TEST_F(SerialDeviceRules, AStuckPortEndsTheWriteAsTheEndAsks) {
    for (const bool by_break : {false, true}) {
        SCOPED_TRACE(by_break ? "the break" : "an end signal");
        clear_end_notes();
        Script script;
        script.stuck = true;
        auto device = device_on(script);
        if (by_break) {
            note_break();
        } else {
            note_end_signal(15);
        }
        const auto start = Clock::now();
        int status = -1;
        bool reported = true;
        try {
            device.write_all(Bytes(4, 1));
        } catch (const ProgramEnd& end) {
            status = end.status;
        } catch (const BreakEnd& end) {
            reported = end.reported;
        }
        EXPECT_GE(Clock::now() - start, end_grace);
        EXPECT_EQ(status, by_break ? -1 : signal_status(15));
        EXPECT_EQ(reported, !by_break);
        EXPECT_EQ(script.cancels, 1);
        device.close();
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
