#pragma once
// The decoder of each format by its library (the Linux build): libpng's classic row API,
// libjpeg-turbo and giflib. Each gives the rows of `frame` as decode_picture does
// (picture_decoder.h), and refuses a file whose decoded size differs from the declared one.

#include <optional>
#include <span>

#include "picture.h"
#include "picture_header.h"

namespace tick {

std::optional<PictureRefusal> decode_png(std::span<const std::uint8_t> file,
                                         const PictureFrame& frame, PictureRows& rows);
std::optional<PictureRefusal> decode_jpeg(std::span<const std::uint8_t> file,
                                          const PictureFrame& frame, PictureRows& rows);
std::optional<PictureRefusal> decode_gif(std::span<const std::uint8_t> file,
                                         const PictureFrame& frame, PictureRows& rows);

}  // namespace tick
