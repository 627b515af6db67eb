#pragma once
// Runs a program's body and turns every way it can end into its exit status.

#include <functional>
#include <string_view>

#include "console.h"
#include "program_end.h"

namespace tick {

// The one place that picks the exit status: from how the body's key loop ended (done 0, the
// break's key wait and 130, an end signal 128 + its number), or from the error that unwound
// it (its fatal report and number); the ends that deep key calls still unwind with end the
// same way. Every end closes what is open and leaves the terminal with its cursor shown.
int run_program(Console& console, std::string_view program_name,
                const std::function<RunEnd()>& body);

}  // namespace tick
