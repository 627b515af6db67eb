#pragma once
// A BMP file's pixels, read by the project's own code over its headers (bmp_header.h): 1, 2, 4
// and 8 bits with a palette, 16, 24 and 32 bits, uncompressed or by bit fields, every
// information header (OS/2's 12 bytes to 124), rows stored bottom-up or top-down.

#include <span>
#include <variant>

#include "picture.h"

namespace tick {

// The picture, or why it is not read (a compressed file, a depth it does not know, a file that
// ends inside its pixels).
std::variant<Picture, PictureRefusal> read_bmp_picture(std::span<const std::uint8_t> file);

}  // namespace tick
