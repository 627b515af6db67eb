// A run's loop over a stand-in port and a scripted console: how a frame that the port does not
// take ends once an end is asked for, and what the keys do during the pause.

#include "run_loop.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "console.h"
#include "end_signal.h"
#include "fake_device.h"
#include "scripted_port.h"
#include "serial_link.h"

namespace tick {
namespace {

using Clock = std::chrono::steady_clock;
using test::Bytes;
using test::Script;

// The scripted console, with the keys as a source of the run's wait: a pipe that is ready while
// the script still holds a piece.
class KeyedDevice final : public test::FakeDevice {
  public:
    KeyedDevice() {
        if (::pipe(ready_) == 0) [[maybe_unused]]
            const auto n = ::write(ready_[1], "k", 1);
    }
    ~KeyedDevice() override {
        for (const int fd : ready_) ::close(fd);
    }
    KeyedDevice(const KeyedDevice&) = delete;
    KeyedDevice& operator=(const KeyedDevice&) = delete;
    NativeHandle key_handle() const override {
        return redirected_input || pieces.empty() ? no_handle : ready_[0];
    }

  private:
    int ready_[2] = {-1, -1};
};

class RunLoopTest : public ::testing::Test {
  protected:
    void TearDown() override { clear_end_notes(); }
    EndSignalWatch watch;
    Script script;
    SerialLink link{std::make_unique<test::ScriptedPort>(script)};
    KeyedDevice device;
    Console console{device};
};

// Once an end is asked for, a frame that the port does not take gets its grace, then it is
// given up (the write in flight too) and the run ends as asked: with the break typed meanwhile,
// or with the end signal.
TEST_F(RunLoopTest, AStuckFrameEndsAsTheEndAsks) {
    for (const bool by_break : {false, true}) {
        SCOPED_TRACE(by_break ? "the break" : "an end signal");
        clear_end_notes();
        Script stuck;
        stuck.stuck = true;
        SerialLink port{std::make_unique<test::ScriptedPort>(stuck)};
        if (by_break) {
            device.pieces = {"\x03"};
        } else {
            note_end_signal(15);
        }
        RunLoop run(port, &console);
        port.send_bytes(Bytes(4, 1));
        const auto start = Clock::now();
        EXPECT_EQ(run.deliver(), by_break ? RunEnd::broken : RunEnd::signalled);
        EXPECT_GE(Clock::now() - start, end_grace);
        EXPECT_EQ(stuck.cancels, 1);
        EXPECT_EQ(port.held(), 0u);
        run.finish(by_break ? RunEnd::broken : RunEnd::signalled);
        EXPECT_FALSE(port.is_open());
        EXPECT_EQ(stuck.released, Drain::complete) << "nothing was left to drain";
        EXPECT_TRUE(stuck.released_asked_to_end);
    }
}

// During the pause Ctrl+C is the break and ends it between two frames; any other key waits in
// order for the menu; redirected keys are not read at all (a byte 3 there is a menu's key).
TEST_F(RunLoopTest, KeysDuringThePause) {
    struct Case {
        const char* name;
        bool redirected;
        const char* typed;
        std::optional<RunEnd> end;
        const char* kept;
    };
    const Case cases[] = {
        {"Ctrl+C after a key", false, "a\x03", RunEnd::broken, ""},
        {"other keys", false, "ab", std::nullopt, "ab"},
        {"redirected keys", true, "\x03", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.redirected_input = c.redirected;
        device.pieces = {std::string(c.typed)};
        device.reads = 0;
        console.keys = {};
        RunLoop run(link, &console);
        link.send_bytes(Bytes{0, 1, 2, 3});
        EXPECT_EQ(run.deliver(), std::nullopt);
        const auto pause = Deadline::after(std::chrono::milliseconds(c.end ? 60'000 : 50));
        EXPECT_EQ(run.pause_until(pause), c.end);
        EXPECT_EQ(pause.passed(), !c.end) << "the break cuts the pause short";
        EXPECT_EQ(console.keys.waiting, c.kept);
        if (c.redirected) {
            EXPECT_EQ(device.reads, 0);
        }
    }
    EXPECT_EQ(script.sent.size(), 12u);
}

// The screen that a run changes reaches the terminal at once, and then at most every 100 ms,
// also while the run pauses; its end sends the rest and closes the link.
TEST_F(RunLoopTest, TheScreenIsSentWhenItsFlushIsDue) {
    RunLoop run(link, &console);
    clear_screen(console);
    put_text(console, "1");
    run.shown();
    const int first = device.writes;
    EXPECT_GT(first, 0) << "the first change goes at once";
    put_text(console, "2");
    run.shown();
    EXPECT_EQ(device.writes, first) << "the next one waits for its time";
    EXPECT_EQ(run.pause_until(Deadline::after(std::chrono::milliseconds(300))), std::nullopt);
    EXPECT_GT(device.writes, first) << "sent during the pause";
    put_text(console, "3");
    run.shown();
    EXPECT_EQ(run.finish(RunEnd::done), RunEnd::done);
    EXPECT_NE(device.written.find('3'), std::string::npos);
    EXPECT_FALSE(link.is_open());
}

}  // namespace
}  // namespace tick
