#pragma once
// The one place where a run-time error is reported and the program ends.

#include <string_view>

#include "common/errors/run_time_error.h"

namespace tick {

// Writes the report of `failure` for the program `program_name` ("TICKSET2", "TICKGFXR"),
// closes whatever is still open, and gives the exit status (the error's number).
int fatal_error(const RunTimeError& failure, std::string_view program_name);

}  // namespace tick
