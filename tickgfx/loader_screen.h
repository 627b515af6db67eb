#pragma once
// The graphics loader's menu and its key loop.

#include <string_view>

#include "key_polling.h"
#include "loader_settings.h"

namespace tick {

class Console;

// The whole program: load the settings, then draw, poll and act until Esc saves or a run ends
// the program; tells how it ended.
RunEnd run_graphics_loader(Console& console);

void draw_loader_menu(Console& console, const LoaderSettings& settings);

// Draws the menu, then polls and acts on the keys of the table until one ends the loop (Esc
// saves; a run ended by the break or an end signal).
RunEnd loader_key_loop(Console& console, LoaderSettings& settings);

// Performs the action of a key of the table; not acted for any other key text (nothing done).
KeyAction act_on_loader_key(Console& console, LoaderSettings& settings, std::string_view key);

}  // namespace tick
