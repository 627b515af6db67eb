#pragma once
// Where the font of `tickbmp text` is when none is named: an 8-pixel console font with the
// Russian and Latin letters, found where the system keeps it.

#include <string>

namespace tick {

std::string default_font_path();

}  // namespace tick
