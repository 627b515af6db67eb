#pragma once
// The loader's bitmap as a file, and the running line that it makes.
//
// The controller keeps one byte per column of the line: bit 0 is the top LED, bit 7 the bottom
// one, and a 1 bit lights its LED. The loader sends bitmap row k (from the top) to address
// load offset + k, each byte inverted. A sound bitmap is therefore the picture of the line
// turned a quarter turn clockwise: colour 0 black, so that a black pixel lights its LED, and
// the rightmost pixel of a row is the top LED.
//
//   sound_bmp       the sound file of a line's columns (62 + 4 x H bytes)
//   loader_columns  what the loader sends from any file, as the line's columns (its rows
//                   by the loader's rule, loader_rows.h)
//   flip_column     a column mirrored top to bottom, for a board with bit 7 on top (and
//                   flip_columns, a whole line)
//
// None of them fails; sound_bmp takes at most bmp_max_rows columns.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tick {

// The file header (14), the information header (40) and a palette of two colours (8).
inline constexpr std::size_t bmp_sound_header_size = 62;
inline constexpr std::size_t bmp_info_header_size = 40;
// The loader sends at most this many rows, and a column address has 16 bits.
inline constexpr std::size_t bmp_max_rows = 65536;
inline constexpr std::size_t line_max_columns = 65536;

// The bitmap whose row k, counted from the top, lights the LEDs of columns[k].
std::string sound_bmp(std::span<const std::uint8_t> columns);

// The data bytes that the loader sends from `file`, in the order of their addresses from the
// load offset: the byte of each of its rows (loader_rows.h), inverted.
std::vector<std::uint8_t> loader_columns(std::span<const std::uint8_t> file);

// The column with its top and bottom LEDs swapped (bit 0 with bit 7, and so on).
std::uint8_t flip_column(std::uint8_t column);

// Every column of the line flipped in place.
void flip_columns(std::span<std::uint8_t> columns);

}  // namespace tick
