#include <windows.h>

#include <atomic>

#include "end_signal.h"

namespace tick {

namespace {

// The console's control handler runs on a thread of its own: it notes the end and sets this
// event, which every wait of the program watches beside its own handles. The handler may still
// run while the watch ends, so the event is made once and never closed: a late handler then
// sets an event that nobody waits for, never a closed handle.
std::atomic<HANDLE> wake_event{nullptr};
static_assert(std::atomic<HANDLE>::is_always_lock_free);

// Whether a watch is held: without one the waits watch no wake, as on other systems.
std::atomic<bool> watching{false};

}  // namespace

EndSignalWatch::EndSignalWatch() {
    clear_end_notes();
    if (wake_event.load() == nullptr) {
        // Manual reset: it stays set until the waiter has looked at what woke it (take_wakes).
        wake_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    if (const HANDLE event = wake_event) ::ResetEvent(event);
    watching = true;
}

EndSignalWatch::~EndSignalWatch() {
    watching = false;
    clear_end_notes();
    if (const HANDLE event = wake_event) ::ResetEvent(event);
}

NativeHandle end_signal_wake() noexcept {
    const HANDLE event = wake_event;
    if (!watching || event == nullptr) return no_handle;
    return reinterpret_cast<NativeHandle>(event);
}

void wake_waits() noexcept {
    if (const HANDLE event = wake_event) ::SetEvent(event);
}

void take_wakes() noexcept {
    if (const HANDLE event = wake_event) ::ResetEvent(event);
}

}  // namespace tick
