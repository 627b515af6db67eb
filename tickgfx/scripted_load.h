#pragma once
// `tickgfx --load`: Enter's load without the menu and without the screen, for scripts. The
// same row loop sends the same frames in the same order with the same pause after each row, and
// the link drains at the end; what the load would fail on part-way is refused before the first
// byte.

#include "script_line.h"

namespace tick {

// The load that the line asks for; gives the exit status (scripted_run.h).
int run_scripted_load(const ScriptLine& line);

}  // namespace tick
