#include <windows.h>

#include <algorithm>
#include <chrono>

#include "end_signal.h"
#include "waiter.h"
#include "windows_handle.h"

namespace tick {

namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// The timer of the waits of one thread: high-resolution where the system has it, so that a
// pause of a few microseconds a row is not stretched to the scheduler's tick.
class WaitTimer {
  public:
    WaitTimer()
        : timer_(::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS)) {
        if (timer_ == nullptr) timer_ = ::CreateWaitableTimerW(nullptr, FALSE, nullptr);
    }
    ~WaitTimer() {
        if (timer_ != nullptr) ::CloseHandle(timer_);
    }
    WaitTimer(const WaitTimer&) = delete;
    WaitTimer& operator=(const WaitTimer&) = delete;

    // Sets the timer to `until`; false when it cannot be set.
    bool set(const Deadline& until) {
        // Relative due times are negative, in units of 100 ns; rounded up, never early.
        using Ticks = std::chrono::duration<LONGLONG, std::ratio<1, 10000000>>;
        LARGE_INTEGER due{};
        due.QuadPart = -std::max<LONGLONG>(std::chrono::ceil<Ticks>(until.left()).count(), 1);
        return timer_ != nullptr && ::SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    }
    HANDLE handle() const { return timer_; }

  private:
    HANDLE timer_;
};

}  // namespace

Fired wait_for(const WaitSources& sources) noexcept {
    thread_local WaitTimer timer;
    // In the order of Fired, since WaitForMultipleObjects tells the first that is ready.
    HANDLE handles[4];
    Fired fired[4];
    DWORD count = 0;
    const auto add = [&](bool watched, NativeHandle handle, Fired kind) {
        if (!watched || handle == no_handle) return;
        handles[count] = windows_handle(handle);
        fired[count++] = kind;
    };
    add(sources.wake, end_signal_wake(), Fired::wake);
    add(true, sources.keys, Fired::keys);
    add(true, sources.device.handle, Fired::device);
    const DWORD watched = count;
    const Deadline& until = sources.until;
    // The timer may fire a moment early: the wait then goes on to the deadline.
    for (;;) {
        DWORD timeout = INFINITE;
        count = watched;
        if (until.bounded()) {
            if (until.passed()) return Fired::deadline;
            if (timer.set(until)) {
                handles[count] = timer.handle();
                fired[count++] = Fired::deadline;
            } else {
                timeout = static_cast<DWORD>(until.poll_timeout_ms());
            }
        }
        if (count == 0) {
            if (timeout == INFINITE) return Fired::deadline;
            ::Sleep(timeout);
            continue;
        }
        const DWORD ready = ::WaitForMultipleObjects(count, handles, FALSE, timeout);
        if (ready == WAIT_TIMEOUT) continue;
        if (ready >= WAIT_OBJECT_0 + count) return Fired::deadline;  // a handle gone away
        const Fired which = fired[ready - WAIT_OBJECT_0];
        if (which != Fired::deadline) return which;
    }
}

}  // namespace tick
