#include "default_font.h"

#include "program_edge.h"

namespace tick {

// Windows has no console fonts of its own to borrow: the package carries the font, unpacked,
// beside the program.
const std::string_view default_font_source = "comes beside tickbmp.exe in the zip";

std::string default_font_path() {
    return program_folder() + "FullCyrSlav-VGA8.psf";
}

}  // namespace tick
