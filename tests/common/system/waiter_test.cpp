// The waiter on POSIX: which source it tells, in which order, and that a deadline is never cut
// short.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "end_signal.h"
#include "waiter.h"

namespace tick {
namespace {

// A pipe whose read end becomes ready once a byte is put in.
struct Pipe {
    // When no pipe can be made both ends are -1, which close turns down with EBADF.
    Pipe() {
        if (::pipe(fds) != 0) fds[0] = fds[1] = -1;
    }
    ~Pipe() {
        for (const int fd : fds) ::close(fd);
    }
    // A copy would close the same two descriptors a second time.
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void put() const { [[maybe_unused]] const auto n = ::write(fds[1], "x", 1); }
    int fds[2] = {-1, -1};
};

TEST(Waiter, TellsTheFirstReadySourceInItsOrder) {
    EndSignalWatch watch;
    Pipe device;
    Pipe keys;
    const NativeHandle watched_keys = keys.fds[0];
    // Each call makes a new deadline 20 ms ahead; a single shared one would have passed after the
    // first wait.
    const auto soon = [] { return Deadline::after(std::chrono::milliseconds(20)); };
    const WaitSources all{{device.fds[0], false}, watched_keys, true, soon()};
    EXPECT_EQ(wait_for(all), Fired::deadline);
    // Nothing reads the pipes, so a source stays ready once it is filled. Each step adds one that
    // ranks higher: the device, then the keys, then the wake.
    device.put();
    EXPECT_EQ(wait_for({{device.fds[0], false}, watched_keys, true, soon()}), Fired::device);
    keys.put();
    EXPECT_EQ(wait_for({{device.fds[0], false}, watched_keys, true, soon()}), Fired::keys);
    EXPECT_EQ(wait_for({{device.fds[0], false}, no_handle, true, soon()}), Fired::device)
        << "keys not asked for are not watched";
    wake_waits();
    EXPECT_EQ(wait_for({{device.fds[0], false}, watched_keys, true, soon()}), Fired::wake);
    EXPECT_EQ(wait_for({{device.fds[0], false}, watched_keys, false, soon()}), Fired::keys)
        << "a wake not asked for is not watched";
    take_wakes();
    // The write end is watched for output here. The deadline has no limit, so this returns only
    // because the pipe has room.
    EXPECT_EQ(wait_for({{device.fds[1], true}, no_handle, false, {}}), Fired::device)
        << "a pipe with room is ready for output";
}

TEST(Waiter, ADeadlineIsNeverCutShort) {
    const auto until = Deadline::after(std::chrono::milliseconds(30));
    EXPECT_EQ(wait_for({{}, no_handle, false, until}), Fired::deadline);
    // A wait that came back early would still report a deadline, but this would be false.
    EXPECT_TRUE(until.passed());
}

}  // namespace
}  // namespace tick
