#pragma once
// A picture made into the running line's columns, each a byte with bit 0 the top LED and a 1
// bit lit (common/bitmap/bmp_layout.h).
//
//   LineGreysMaker the picture's rows, one at a time, as the line's rows of lightness: laid
//                  on white, scaled to 8 high when taller, its width in proportion
//   AsIsMaker      the rows of a bitmap already turned, one at a time, as the line's columns
//   line_greys     the same of a whole picture
//   line_columns   a picture as the line shows it, black (lit) where darker than the threshold
//   as_is_columns  a bitmap already in the loader's orientation: row k is column k, its
//                  rightmost pixel the top LED
//
// The last two refuse what the line cannot hold, with the reason (line_too_long). The makers
// keep only the line's few rows, never the picture.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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

PictureRefusal line_too_long(std::uint64_t columns);

// Why a picture of this size is no bitmap already turned that the line can hold, if it is not.
std::optional<PictureRefusal> as_is_refusal(std::size_t width, std::size_t height);

class LineGreysMaker final : public PictureRows {
  public:
    LineGreysMaker(std::size_t width, std::size_t height);
    void row(std::span<const std::uint8_t> rgba) override;
    // The greys once every row has come.
    LineGreys finish();

  private:
    std::size_t width_;
    std::size_t height_;
    std::size_t next_row_ = 0;
    LineGreys greys_;
    std::vector<double> rows_;  // the line's rows at the picture's width
};

// A line of the greys' columns, black (lit) where darker than the threshold.
std::vector<std::uint8_t> shaded_columns(const LineGreys& greys, const LineShading& shading);

// Refuses nothing: the caller has checked the width (8) and the height (at most the line).
class AsIsMaker final : public PictureRows {
  public:
    explicit AsIsMaker(const LineShading& shading) : shading_(shading) {}
    void row(std::span<const std::uint8_t> rgba) override;
    std::vector<std::uint8_t> columns;

  private:
    LineShading shading_;
};

LineGreys line_greys(const Picture& picture);

std::variant<std::vector<std::uint8_t>, PictureRefusal> line_columns(const Picture& picture,
                                                                     const LineShading& shading);

std::variant<std::vector<std::uint8_t>, PictureRefusal> as_is_columns(const Picture& picture,
                                                                      const LineShading& shading);

}  // namespace tick
