#include <windows.h>

#include <csignal>
#include <mutex>
#include <string>

#include "end_signal.h"
#include "program_end.h"
#include "save_cleanup.h"
#include "windows_file.h"

namespace tick {

namespace {

// The console's control handler runs on a thread of its own; this lock keeps it from a save's
// step (a SaveStepHold holds it) and guards the name.
std::recursive_mutex guard;
std::wstring held_path;  // empty: nothing held

BOOL WINAPI on_console_event(DWORD event) {
    int signal_number = 0;
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            signal_number = SIGINT;  // the break
            break;
        case CTRL_CLOSE_EVENT:
            signal_number = hangup_signal;
            break;
        default:
            return FALSE;
    }
    const std::lock_guard lock(guard);
    // The file is open for writing with its deletion shared: it goes when the process's end
    // closes it.
    if (!held_path.empty()) ::DeleteFileW(held_path.c_str());
    ::ExitProcess(static_cast<UINT>(signal_status(signal_number)));
}

}  // namespace

SaveCleanup::SaveCleanup() {
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

SaveCleanup::~SaveCleanup() {
    ::SetConsoleCtrlHandler(on_console_event, FALSE);
}

SaveStepHold::SaveStepHold() {
    guard.lock();
}

SaveStepHold::~SaveStepHold() {
    guard.unlock();
}

void hold_temporary(std::string_view path) noexcept {
    const std::lock_guard lock(guard);
    try {
        held_path = wide_name(path).value_or(std::wstring());
    } catch (...) {
        // Without memory for the name, it is left to the save's own removal.
        held_path.clear();
    }
}

void forget_temporary(std::string_view path) noexcept {
    const std::lock_guard lock(guard);
    try {
        if (wide_name(path) == held_path) held_path.clear();
    } catch (...) {
        held_path.clear();
    }
}

}  // namespace tick
