#pragma once
// The menu's three entries, each below the menu after one empty line, in white.

#include "loader_settings.h"

namespace tick {

class Console;

// 'f': the bitmap's name, taken as typed.
void enter_file_name(Console& console, LoaderSettings& settings);

// 's': the pause factor; any number.
void enter_pause_factor(Console& console, LoaderSettings& settings);

// 'x': the load offset, asked for again while it is above 65536.
void enter_load_offset(Console& console, LoaderSettings& settings);

}  // namespace tick
