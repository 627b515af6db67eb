#include "end_signal.h"

#include <atomic>

namespace tick {

namespace {

// A signal handler can reach nothing but these. The note is a lock-free atomic, so a handler
// may set it and another thread (a console's control handler) may raise it too.
std::atomic<int> end_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

void clear_end_notes() noexcept {
    end_signal = 0;
}

int pending_end_signal() noexcept {
    return end_signal;
}

void note_end_signal(int signal_number) noexcept {
    end_signal = signal_number;
    wake_waits();
}

}  // namespace tick
