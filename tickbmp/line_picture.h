#pragma once
// A picture made into the running line's columns, each a byte with bit 0 the top LED and a 1
// bit lit (common/bitmap/bmp_layout.h).
//
//   line_greys     the picture as the line's rows of lightness: laid on white, scaled to 8
//                  high when taller, its width in proportion
//   line_columns   a picture as the line shows it, black (lit) where darker than the threshold
//   as_is_columns  a bitmap already in the loader's orientation: row k is column k, its
//                  rightmost pixel the top LED
//
// The last two refuse what the line cannot hold, with the reason.

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "picture.h"

namespace tick {

// Which pixels are black, the lit LEDs.
struct LineShading {
    double threshold = 50;  // per cent of full lightness: a darker pixel is black
    bool invert = false;    // black and white swapped
};

struct LineGreys {
    std::size_t rows = 0;     // 8, or fewer for a lower picture (the top rows of the line)
    std::size_t columns = 0;  // the columns of the line
    // The lightness on 0 to 255 of row y, column x at y * columns + x.
    std::vector<double> lightness;
};

// The number of the line's columns that a picture of this size takes.
std::size_t line_width(std::size_t width, std::size_t height);

LineGreys line_greys(const Picture& picture);

std::variant<std::vector<std::uint8_t>, PictureRefusal> line_columns(const Picture& picture,
                                                                     const LineShading& shading);

std::variant<std::vector<std::uint8_t>, PictureRefusal> as_is_columns(const Picture& picture,
                                                                      const LineShading& shading);

}  // namespace tick
