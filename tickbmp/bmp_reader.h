#pragma once
// A BMP file's pixels, read by the project's own code over its headers (bmp_header.h): 1, 2, 4
// and 8 bits with a palette (8 and 4 bits also run-length compressed), 16, 24 and 32 bits,
// uncompressed or by bit fields, every information header (OS/2's 12 bytes to 124), rows
// stored bottom-up or top-down.
//
//   read_bmp_rows     the picture's rows, top row first, into `rows`; or why it is not read
//   read_bmp_picture  the same as a whole picture

#include <optional>
#include <span>
#include <variant>

#include "picture.h"

namespace tick {

// Why it is not read: a compression or a depth it does not know, a file that ends inside its
// pixels. A refusal comes before the first row.
std::optional<PictureRefusal> read_bmp_rows(std::span<const std::uint8_t> file, PictureRows& rows);

std::variant<Picture, PictureRefusal> read_bmp_picture(std::span<const std::uint8_t> file);

}  // namespace tick
