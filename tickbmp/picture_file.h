#pragma once
// A picture file's bytes made into its rows: a BMP by the project's own reader, a PNG, JPEG or
// GIF by the system's decoders (picture_decoder.h), after its header has been read
// (picture_header.h). A GIF's first frame is laid on its screen, transparent around it.

#include <optional>
#include <span>

#include "picture.h"
#include "picture_header.h"

namespace tick {

// The rows of the whole picture that `header` describes into `rows`, top row first; or why the
// bytes are none that can be read.
std::optional<PictureRefusal> read_picture(std::span<const std::uint8_t> file,
                                           const PictureHeader& header, PictureRows& rows);

}  // namespace tick
