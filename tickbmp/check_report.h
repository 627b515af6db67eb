#pragma once
// The report of `tickbmp check`, every line at most 80 characters:
//
//     FILE: sound: tickgfx sends exactly the picture.      (or "FILE: unsound: ...")
//     - each finding, wrapped, its further lines indented
//
//     the line as the board shows it (draw_line)
//     N columns, addresses A to B.
//     The load takes about T at pause factor F (R a row).
//
// A file that tickgfx sends nothing of gets a line that says so instead of the drawing.

#include <cstdint>
#include <span>
#include <string>

#include "check.h"
#include "options.h"

namespace tick {

struct CheckReport {
    bool sound = false;
    std::string text;
};

CheckReport check_report(const CheckOptions& options, const BmpFileView& file);

inline CheckReport check_report(const CheckOptions& options, std::span<const std::uint8_t> file) {
    return check_report(options, BmpFileView::whole(file));
}

// `text` wrapped at spaces into lines of at most `width` characters (a word longer than that
// is cut), the first line led by `first`, the others by `rest`.
std::string wrap_text(const std::string& text, const std::string& first, const std::string& rest,
                      std::size_t width = 80);

}  // namespace tick
