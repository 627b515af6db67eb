#pragma once
// Where the font of `tickbmp text` is when none is named: an 8-pixel console font with the
// Russian and Latin letters, found where the system keeps it.

#include <string>
#include <string_view>

namespace tick {

std::string default_font_path();

// Where the default font comes from, for the message when it is missing ("the default font,
// which ...").
extern const std::string_view default_font_source;

}  // namespace tick
