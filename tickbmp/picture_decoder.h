#pragma once
// The decoders of the pictures that are not BMP (PNG, JPEG, GIF): on Linux the maintained
// libraries of each format, on Windows the system's own decoders, one file per library or
// system behind this header. On every system: samples scaled to 8 bits, no gamma or colour
// profile applied, transparency kept as alpha, and a decoder's warning taken as a refusal.
//
//   decode_picture  the rows of `header.frame` (the whole picture but for a GIF's first
//                   frame), top row first, `header.frame.width` pixels each, into `rows`; or
//                   why the file is not read
//
// The header has been read and its size checked (picture_header.h) before the decoder opens
// the file, so a decoder never meets a size larger than the line can use.

#include <optional>
#include <span>

#include "picture.h"
#include "picture_header.h"

namespace tick {

std::optional<PictureRefusal> decode_picture(std::span<const std::uint8_t> file,
                                             const PictureHeader& header, PictureRows& rows);

}  // namespace tick
