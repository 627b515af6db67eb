#pragma once
// The one place where a run-time error is reported and the program ends.

#include <string_view>

#include "console.h"
#include "run_time_error.h"

namespace tick {

// Writes the report of `failure` for the program `program_name` ("TICKSET2", "TICKGFXR")
// below what the program showed, closes whatever is still open, waits for a key when the
// console is the keyboard and the screen, leaves the terminal as the program's end does, and
// gives the exit status (the error's number).
int fatal_error(Console& console, const RunTimeError& failure, std::string_view program_name);

// "Hit any key to return to system" and its wait, when neither standard stream is redirected.
void wait_to_return(Console& console);

// The exit status of an end after a report: an end signal that came while the link drained or
// the key wait ran ends the program as it does everywhere else, with 128 + the signal.
int status_after_report(int status);

}  // namespace tick
