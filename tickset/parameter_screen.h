#pragma once
// The parameter tool's one screen and its key loop.

#include <string>
#include <string_view>

#include "key_polling.h"
#include "parameter_set.h"

namespace tick {

class Console;

// The whole program: load the parameter set, then draw, poll and act until Esc saves or a run
// ends the program; tells how it ended.
RunEnd run_parameter_tool(Console& console);

void draw_parameter_screen(Console& console, const ParameterSet& set);

// The name that the screen gives parameter No `number` (1 to 18), in UTF-8: "Начало бег.
// строки" for No11; No1 to No10 are the delay positions.
std::string parameter_name(int number);

// Performs the action of a key of the table; not acted for any other key text (nothing done).
KeyAction act_on_key(Console& console, ParameterSet& set, std::string_view key);

}  // namespace tick
