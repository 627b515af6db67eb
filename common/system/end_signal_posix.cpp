#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "end_signal.h"

namespace tick {

static_assert(SIGHUP == hangup_signal);

namespace {

// Besides the notes, a signal handler reaches only the wake pipe.
int wake_pipe[2] = {-1, -1};

}  // namespace

EndSignalWatch::EndSignalWatch() {
    clear_end_notes();
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
}

EndSignalWatch::~EndSignalWatch() {
    clear_end_notes();
    for (int& fd : wake_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

NativeHandle end_signal_wake() noexcept {
    return wake_pipe[0];
}

void wake_waits() noexcept {
    if (wake_pipe[1] < 0) return;
    // The interrupted code may be about to read errno; a full pipe must not change it.
    const int saved_errno = errno;
    const char byte = 0;
    [[maybe_unused]] const auto n = ::write(wake_pipe[1], &byte, 1);
    errno = saved_errno;
}

void take_wakes() noexcept {
    if (wake_pipe[0] < 0) return;
    char bytes[64];
    while (::read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace tick
