#pragma once
// A BMP file's headers as the file holds them, read by the project's own code (the loader
// never reads them; `check` and the readers of `picture` do). Every variant of the information
// header is taken: OS/2's 12 bytes, 40, and the larger 52 to 124 of later systems.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tick {

struct BmpColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

inline constexpr std::uint32_t bmp_os2_info_size = 12;
inline constexpr std::uint32_t bmp_file_header_size = 14;

struct BmpHeader {
    std::uint32_t file_size = 0;    // as the file header says
    std::uint32_t data_offset = 0;  // where the pixel rows start
    std::uint32_t info_size = 0;    // the information header's own length
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: the rows are stored top row first
    std::uint16_t planes = 0;
    std::uint16_t bit_count = 0;
    std::uint32_t compression = 0;   // 0: none
    std::uint32_t colours_used = 0;  // 0: all that the depth allows
    // The palette entries between the headers and the pixel rows (3 bytes each for OS/2, 4
    // otherwise), at most as many as the depth allows.
    std::vector<BmpColour> palette;
};

// Nothing when the file does not begin with "BM" or ends inside its headers.
std::optional<BmpHeader> read_bmp_header(std::span<const std::uint8_t> file);

// The picture's rows, however they are stored.
std::uint64_t bmp_row_count(const BmpHeader& header);

// The bytes of one stored pixel row: its pixels, padded to a multiple of 4.
std::uint64_t bmp_row_size(const BmpHeader& header);

// The lightness of a colour on 0 to 255 (0.2126 R + 0.7152 G + 0.0722 B).
double lightness(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace tick
