#pragma once
// The parameter tool's one screen and its key loop.

#include <string_view>

#include "key_polling.h"
#include "parameter_set.h"

namespace tick {

class Console;

// The whole program: load the parameter set, then draw, poll and act until Esc saves or a run
// ends the program; tells how it ended.
RunEnd run_parameter_tool(Console& console);

void draw_parameter_screen(Console& console, const ParameterSet& set);

// Performs the action of a key of the table; not acted for any other key text (nothing done).
KeyAction act_on_key(Console& console, ParameterSet& set, std::string_view key);

}  // namespace tick
