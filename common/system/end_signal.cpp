#include "common/system/end_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace tick {

namespace {

// A signal handler can reach nothing but these. The note is a lock-free atomic, so a handler
// may set it and another thread may raise it too.
std::atomic<int> end_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
int wake_pipe[2] = {-1, -1};
std::atomic<bool> break_seen{false};

}  // namespace

EndSignalWatch::EndSignalWatch() {
    end_signal = 0;
    break_seen = false;
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
}

EndSignalWatch::~EndSignalWatch() {
    end_signal = 0;
    break_seen = false;
    for (int& fd : wake_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

int pending_end_signal() noexcept {
    return end_signal;
}

int end_signal_wake_fd() noexcept {
    return wake_pipe[0];
}

void note_break() noexcept {
    break_seen = true;
}

bool break_noted() noexcept {
    return break_seen;
}

void note_end_signal(int signal_number) noexcept {
    end_signal = signal_number;
    wake_waits();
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
