#include "line_pace.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tick {
namespace {

using namespace std::chrono_literals;
using Clock = LinePace::Clock;

// Takes what is due of `unread` bytes at `now`, as the reader does.
std::size_t take_due(LinePace& pace, Clock::time_point now, std::size_t unread) {
    const std::size_t due = bytes_due(pace, now, unread);
    take_bytes(pace, due, unread - due);
    return due;
}

TEST(LinePace, ABytePerTenBitTimes) {
    const Clock::time_point start = Clock::now();
    LinePace pace;
    // Bytes that find the line idle start it: none has been carried yet.
    EXPECT_EQ(take_due(pace, start, 5000), 0U);
    EXPECT_EQ(next_due(pace) - start, 1041667ns);
    EXPECT_EQ(take_due(pace, start + 1041666ns, 5000), 0U);
    EXPECT_EQ(take_due(pace, start + 1041667ns, 5000), 1U);
    EXPECT_EQ(take_due(pace, start + 1s, 5000), 959U);
    // Never more than there is to read.
    EXPECT_EQ(take_due(pace, start + 2s, 100), 100U);
}

TEST(LinePace, ALateWakeUpTakesWhatCameMeanwhileWithoutDrift) {
    const Clock::time_point start = Clock::now();
    LinePace pace;
    take_due(pace, start, 100000);
    std::size_t taken = 0;
    // Wake-ups at odd intervals, some of them late: the count follows the clock, not the wakes.
    Clock::time_point now = start;
    for (int i = 0; i < 400; ++i) {
        now += i % 7 == 0 ? 23ms : 3333us;
        taken += take_due(pace, now, 100000);
    }
    const double seconds = std::chrono::duration<double>(now - start).count();
    EXPECT_EQ(taken, static_cast<std::size_t>(seconds * 960));
}

TEST(LinePace, RestartsWhenTheLineStoodIdle) {
    const Clock::time_point start = Clock::now();
    LinePace pace;
    take_due(pace, start, 10);
    EXPECT_EQ(take_due(pace, start + 1s, 10), 10U);
    EXPECT_EQ(take_due(pace, start + 1s, 0), 0U);  // nothing unread: the line stands idle
    // New bytes a second later are not due at once: the wire starts with them.
    const Clock::time_point later = start + 2s;
    EXPECT_EQ(take_due(pace, later, 10), 0U);
    EXPECT_EQ(take_due(pace, later + 5 * 1041667ns, 10), 5U);

    // A take that reads the line empty leaves it idle too, without a look at an empty line:
    // frames that come 50 ms apart each start the wire anew.
    EXPECT_EQ(take_due(pace, later + 10 * 1041667ns, 5), 5U);
    for (int frame = 1; frame <= 3; ++frame) {
        const Clock::time_point arrival = later + frame * 50ms;
        EXPECT_EQ(take_due(pace, arrival, 4), 0U);
        EXPECT_EQ(next_due(pace) - arrival, 1041667ns);
        EXPECT_EQ(take_due(pace, arrival + 4 * 1041667ns, 4), 4U);
    }
}

TEST(LinePace, KeepsItsTimeWhileBytesKeepComing) {
    const Clock::time_point later = Clock::now();
    LinePace pace;
    take_due(pace, later, 10);
    EXPECT_EQ(take_due(pace, later + 5 * 1041667ns, 10), 5U);
    // Bytes that keep coming while some are unread keep the line's time: no restart.
    EXPECT_EQ(take_due(pace, later + 10 * 1041667ns, 7), 5U);
    EXPECT_EQ(take_due(pace, later + 12 * 1041667ns, 50), 2U);
}

TEST(LinePace, LooksOnceTheWireHasCarriedWhatWaitsOrALookIntervalOn) {
    const Clock::time_point start = Clock::now();
    LinePace pace;
    take_due(pace, start, 4);
    // A frame of 4 bytes: one look when its last byte has been carried, the moment at which a
    // later byte could find the line idle.
    EXPECT_EQ(next_look(pace, start, 4) - start, 4166667ns);
    // A long queue: a look interval's worth at a time.
    EXPECT_EQ(next_look(pace, start, 5000) - start, look_interval);
    // Never before the next byte is due, whatever the time of the look.
    take_due(pace, start + 2 * 1041667ns, 5000);
    EXPECT_EQ(next_look(pace, start - 1s, 5000), next_due(pace));
}

}  // namespace

}  // namespace tick
