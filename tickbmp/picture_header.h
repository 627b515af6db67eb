#pragma once
// What a picture file declares, read by the project's own code before any decoder sees the
// bytes, so that a file whose header promises more than the line can use costs nothing:
//
//   read_picture_header  the format and the declared size; for a PNG every chunk's checksum,
//                        for a GIF its first frame's place on the screen, for a JPEG its
//                        scans, counted; or why the file is refused
//   size_refusal         whether a picture of that size is more than the line can use
//
// Neither allocates more than a few bytes, whatever the input.

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "picture.h"

namespace tick {

enum class PictureFormat { bmp, png, jpeg, gif };

// The rectangle of the picture that the decoder gives: the whole picture, except for a GIF,
// whose first frame may cover only part of its screen.
struct PictureFrame {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct PictureHeader {
    PictureFormat format = PictureFormat::bmp;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PictureFrame frame;
};

// The most pixels read (a 65536 by 256 picture), and the most scans of a JPEG.
inline constexpr std::uint64_t picture_max_pixels = std::uint64_t{1} << 24;
inline constexpr unsigned jpeg_max_scans = 100;

std::variant<PictureHeader, PictureRefusal> read_picture_header(std::span<const std::uint8_t> file);

// A refusal (cannot_draw set) when the picture has more than picture_max_pixels or would make
// more than the line's columns: as the line scaled to 8 high, or `as_is`, one column a row.
std::optional<PictureRefusal> size_refusal(const PictureHeader& header, bool as_is);

}  // namespace tick
