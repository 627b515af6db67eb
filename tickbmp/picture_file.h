#pragma once
// A picture file's bytes made into its pixels: a BMP by the project's own reader (stb_image
// reads some 1-bit variants wrongly), every other format (PNG, JPEG, GIF, ...) by stb_image.

#include <span>
#include <variant>

#include "picture.h"

namespace tick {

// The picture, or why the bytes are none that can be read.
std::variant<Picture, PictureRefusal> read_picture(std::span<const std::uint8_t> file);

}  // namespace tick
