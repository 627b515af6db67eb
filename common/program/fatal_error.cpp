#include "fatal_error.h"

#include <chrono>
#include <string>

#include "deadline.h"
#include "end_signal.h"
#include "open_resources.h"
#include "program_end.h"

namespace tick {

namespace {

// Long enough that a key pressed with the failing one is not taken as the answer.
constexpr auto return_pause = std::chrono::milliseconds(500);

}  // namespace

void wait_to_return(Console& console) {
    ConsoleDevice& device = console.device;
    if (device.redirected().input || device.redirected().output) return;
    write_plain(console, "\r\nHit any key to return to system");
    // The pause: whatever is typed during it is waiting and is discarded with it, an Esc still
    // inside its wait when the pause ends included.
    const auto pause = Deadline::after(return_pause);
    while (pending_end_signal() == 0 && !pause.passed()) {
        if (!device.read_keys(pause)) break;
    }
    device.discard_keys();
    // Any key will do, one that gives no key text too.
    while (pending_end_signal() == 0) {
        flush(console);  // a resize repaints while waiting
        const auto key = device.read_keys(Deadline());
        if (!key || !key->empty() || device.take_key_press()) break;
    }
    write_plain(console, "\r\n");
}

int status_after_report(int status) {
    const int signal = pending_end_signal();
    return signal != 0 ? signal_status(signal) : status;
}

int fatal_error(Console& console, const RunTimeError& failure, std::string_view program_name) {
    // The entry or output in progress is abandoned: its cursor is no longer shown.
    set_cursor_shape(console, CursorShape::hidden);
    std::string report = "\r\n";
    report += error_message(failure.number());
    report += " in module ";
    report += program_name;
    report += " at address ";
    report += format_address(failure.place());
    report += "\r\n";
    write_plain(console, report);
    close_open_resources();
    wait_to_return(console);
    finish_console(console);
    return status_after_report(failure.number());
}

}  // namespace tick
