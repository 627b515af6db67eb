#pragma once
// How tickbmp ends: its exit statuses, the same for every subcommand, and the failure that
// carries a one-line message (naming the file or the character) to the one place in main that
// reports it.

#include <stdexcept>
#include <string>

namespace tick {

namespace bitmap_status {
inline constexpr int done = 0;         // for check: the bitmap is sound
inline constexpr int unsound = 1;      // check found it unsound
inline constexpr int usage = 2;        // a bad option, an empty text, text that is not UTF-8
inline constexpr int file = 3;         // a file that cannot be read or written
inline constexpr int cannot_draw = 4;  // a character the font lacks, a font taller than 8, ...
}  // namespace bitmap_status

struct BitmapToolFailure : std::runtime_error {
    BitmapToolFailure(int status, const std::string& message)
        : std::runtime_error(message), status(status) {}
    int status;
};

}  // namespace tick
