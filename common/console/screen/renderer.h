#pragma once
// Turns the screen model into terminal bytes (ECMA-48 / xterm), sending only what changed
// since the last flush (screen_changes.h chooses what). Pure: the bytes go to whoever calls it.
//
//   render         the bytes for the changes from `state` to a screen; cannot fail
//   render_finish  the bytes that give the shell its terminal back

#include <string>

#include "screen.h"
#include "screen_changes.h"

namespace tick {

// The bytes that bring the terminal from `state` to `screen`; updates `state`. Afterwards
// the terminal's cursor stands where the screen's cursor is.
std::string render(const Screen& screen, RenderState& state);

// The bytes that leave the terminal as the shell expects it: normal colours, the normal
// cursor shown. A constant, so that a signal handler that ends the program at once can send
// it too.
inline constexpr char terminal_restore[] = "\x1b[0m\x1b[0 q\x1b[?25h";
std::string render_finish();

}  // namespace tick
