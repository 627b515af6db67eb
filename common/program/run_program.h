#pragma once
// Runs a program's body and turns every way it can end into its exit status.

#include <functional>
#include <string_view>

#include "console.h"

namespace tick {

// The one place that catches: a run-time error gives its fatal report, a break its key wait
// and status 130, a program end its status, a normal return 0. Every end closes what is open
// and leaves the terminal with its cursor shown.
int run_program(Console& console, std::string_view program_name, const std::function<void()>& body);

}  // namespace tick
