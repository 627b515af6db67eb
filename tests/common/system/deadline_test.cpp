/*
 * Checks that a Deadline turns into wait times for poll(2) that are rounded up, and that
 * retry_interrupted repeats a call only while it fails with EINTR.
 */
#include "deadline.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include "retry.h"

namespace tick {
namespace {

using namespace std::chrono_literals;

TEST(Deadline, WaitTimesNeverEndEarly) {
    const Deadline never;
    EXPECT_FALSE(never.bounded());
    EXPECT_FALSE(never.passed());
    EXPECT_EQ(never.poll_timeout_ms(), -1);
    // A negative count for after_ms means no limit, unlike the negative duration given to after
    // below, which is a deadline already passed.
    EXPECT_FALSE(Deadline::after_ms(-1).bounded());

    // A part of a millisecond left is a whole millisecond for poll(2).
    const Deadline soon = Deadline::after(1500us);
    EXPECT_TRUE(soon.bounded());
    // 1.5 ms becomes 2; rounding down to 1 would wake the caller before the deadline.
    EXPECT_EQ(soon.poll_timeout_ms(), 2);
    const timespec left = soon.poll_timeout();
    EXPECT_EQ(left.tv_sec, 0);
    EXPECT_GT(left.tv_nsec, 1'000'000);
    EXPECT_LE(left.tv_nsec, 1'500'000);

    const Deadline later = Deadline::after(2500ms);
    EXPECT_EQ(later.poll_timeout().tv_sec, 2);

    const Deadline past = Deadline::after(-5ms);
    EXPECT_TRUE(past.passed());
    EXPECT_EQ(past.poll_timeout_ms(), 0);
    EXPECT_EQ(past.poll_timeout().tv_sec, 0);
    EXPECT_EQ(past.poll_timeout().tv_nsec, 0);
}

TEST(RetryInterrupted, RepeatsOnlyInterruptedCalls) {
    int calls = 0;
    const int result = retry_interrupted([&] {
        ++calls;
        // Fails twice with EINTR as a system call would, then gives 7 on the third call.
        errno = calls < 3 ? EINTR : 0;
        return calls < 3 ? -1 : 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(calls, 3);

    calls = 0;
    const long failed = retry_interrupted([&] {
        ++calls;
        errno = EIO;
        return -1L;
    });
    EXPECT_EQ(failed, -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tick
