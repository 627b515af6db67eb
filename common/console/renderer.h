#pragma once
// Turns the screen model into terminal bytes (ECMA-48 / xterm), sending only what changed
// since the last flush. Pure: the bytes go to whoever calls it.

#include <string>

#include "common/console/screen.h"

namespace tick {

// What the terminal shows now, as far as the renderer has drawn it.
struct RenderState {
    Screen shown{};
    bool painted = false;  // false: the next render erases the terminal and paints every cell
    int terminal_rows = screen_rows;
    int terminal_columns = screen_columns;
    // The terminal's current colour, cursor shape and visibility (-1 / unknown at start).
    int foreground = -1;
    int background = -1;
    bool shape_known = false;
    unsigned bells_sent = 0;
};

// The bytes that bring the terminal from `state` to `screen`; updates `state`. Afterwards
// the terminal's cursor stands where the screen's cursor is.
std::string render(const Screen& screen, RenderState& state);

// Forget what the terminal shows (a resize): the next render repaints everything.
void force_repaint(RenderState& state, int terminal_rows, int terminal_columns);

// The bytes that leave the terminal as the shell expects it: normal colours, the normal
// cursor shown.
std::string render_finish();

}  // namespace tick
