#include <windows.h>

#include "end_signal.h"
#include "script_signals.h"

namespace tick {

namespace {

// Windows ends the process about 5 s after a closed window's event; the handler keeps it alive
// this long for the main thread to deliver whole frames and end itself.
constexpr DWORD close_grace_ms = 4000;

// Runs on a thread of its own; it reaches only the end signal's note and wake.
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            note_end_signal(interrupt_signal);
            return TRUE;
        case CTRL_CLOSE_EVENT:
            note_end_signal(hangup_signal);
            ::Sleep(close_grace_ms);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

struct ScriptSignals::Saved {
    EndSignalWatch watch;  // before the handler is installed, after it is gone
};

ScriptSignals::ScriptSignals() : saved_(std::make_unique<Saved>()) {
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

ScriptSignals::~ScriptSignals() {
    ::SetConsoleCtrlHandler(on_console_event, FALSE);
}

}  // namespace tick
