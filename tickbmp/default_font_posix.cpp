#include "default_font.h"

namespace tick {

// Debian's console fonts; the smaller Cyrillic 8-pixel fonts there draw П, Г and Ф with
// box-drawing glyphs, this one with letters.
const std::string_view default_font_source = "Debian's package console-setup-linux brings";

std::string default_font_path() {
    return "/usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz";
}

}  // namespace tick
