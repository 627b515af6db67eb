#include <windows.h>

#include "common/system/end_signal.h"

namespace tick {

namespace {

// The console's control handler runs on a thread of its own: it notes the end and sets this
// event, which every wait of the program watches beside its own handles.
HANDLE wake_event = nullptr;

}  // namespace

EndSignalWatch::EndSignalWatch() {
    clear_end_notes();
    // Manual reset: it stays set until the waiter has looked at what woke it (take_wakes).
    wake_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

EndSignalWatch::~EndSignalWatch() {
    clear_end_notes();
    if (wake_event != nullptr) ::CloseHandle(wake_event);
    wake_event = nullptr;
}

NativeHandle end_signal_wake() noexcept {
    return wake_event == nullptr ? no_handle : reinterpret_cast<NativeHandle>(wake_event);
}

void wake_waits() noexcept {
    if (wake_event != nullptr) ::SetEvent(wake_event);
}

void take_wakes() noexcept {
    if (wake_event != nullptr) ::ResetEvent(wake_event);
}

}  // namespace tick
