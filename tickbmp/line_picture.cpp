#include "line_picture.h"

#include <algorithm>
#include <string>

#include "bmp_header.h"
#include "bmp_layout.h"

namespace tick {

namespace {

constexpr std::size_t line_height = 8;

// The lightness of a pixel laid on white: a transparent pixel shows the white beneath it.
double lightness_on_white(const std::uint8_t* pixel) {
    const double opacity = pixel[3] / 255.0;
    return lightness(pixel[0], pixel[1], pixel[2]) * opacity + 255 * (1 - opacity);
}

// Calls take(t, weight) for each target pixel t that source pixel s falls on, the weight the
// share of t that s covers. In units of 1 / (source * target) source pixel s spans
// [s * target, (s + 1) * target) and target pixel t spans [t * source, (t + 1) * source), so
// the shares are exact.
template <typename Take>
void area_weights_of(std::size_t s, std::size_t source, std::size_t target, Take take) {
    const std::size_t begin = s * target;
    const std::size_t end = begin + target;
    for (std::size_t t = begin / source; t * source < end; ++t) {
        const std::size_t overlap = std::min(end, (t + 1) * source) - std::max(begin, t * source);
        take(t, static_cast<double>(overlap) / static_cast<double>(source));
    }
}

bool is_black(double grey, const LineShading& shading) {
    // The weights of the lightness and the shares of an average add up to 1 only nearly, so
    // white comes out a hair below 255 and an even mix a hair off the middle; a grey within a
    // millionth of the threshold is taken as at it, not below.
    constexpr double rounding = 1e-6;
    return (grey + rounding < shading.threshold / 100 * 255) != shading.invert;
}

void feed(PictureRows& rows, const Picture& picture) {
    const std::size_t stride = 4 * picture.width;
    for (std::size_t y = 0; y < picture.height; ++y) {
        rows.row(std::span(picture.rgba).subspan(y * stride, stride));
    }
}

}  // namespace

PictureRefusal line_too_long(std::uint64_t columns) {
    return {"the line would be " + std::to_string(columns) + " columns long, more than the " +
                std::to_string(line_max_columns) + " that the graphics memory holds",
            true};
}

std::optional<PictureRefusal> as_is_refusal(std::size_t width, std::size_t height) {
    if (width != line_height) {
        return PictureRefusal{"the picture is " + std::to_string(width) +
                                  " pixels wide; --as-is takes a bitmap already turned, 8 wide",
                              true};
    }
    if (height > line_max_columns) return line_too_long(height);
    return std::nullopt;
}

std::size_t line_width(std::size_t width, std::size_t height) {
    if (height <= line_height) return width;
    // width * 8 / height, rounded half up, and at least one column.
    return std::max<std::size_t>(1, (2 * line_height * width + height) / (2 * height));
}

LineGreysMaker::LineGreysMaker(std::size_t width, std::size_t height)
    : width_(width), height_(height) {
    greys_.rows = std::min(height, line_height);
    greys_.columns = line_width(width, height);
    // Down the columns first, so that only the line's few rows are kept at the source's width.
    rows_.assign(greys_.rows * width, 0);
}

void LineGreysMaker::row(std::span<const std::uint8_t> rgba) {
    if (next_row_ >= height_ || rgba.size() < 4 * width_) return;
    area_weights_of(next_row_++, height_, greys_.rows, [&](std::size_t row, double weight) {
        double* out = rows_.data() + row * width_;
        for (std::size_t x = 0; x < width_; ++x)
            out[x] += weight * lightness_on_white(&rgba[4 * x]);
    });
}

LineGreys LineGreysMaker::finish() {
    greys_.lightness.assign(greys_.rows * greys_.columns, 0);
    for (std::size_t x = 0; x < width_; ++x) {
        area_weights_of(x, width_, greys_.columns, [&](std::size_t column, double weight) {
            for (std::size_t row = 0; row < greys_.rows; ++row) {
                greys_.lightness[row * greys_.columns + column] += weight * rows_[row * width_ + x];
            }
        });
    }
    return std::move(greys_);
}

std::vector<std::uint8_t> shaded_columns(const LineGreys& greys, const LineShading& shading) {
    std::vector<std::uint8_t> columns(greys.columns);
    for (std::size_t row = 0; row < greys.rows; ++row) {
        for (std::size_t column = 0; column < greys.columns; ++column) {
            if (is_black(greys.lightness[row * greys.columns + column], shading)) {
                columns[column] |= static_cast<std::uint8_t>(1U << row);
            }
        }
    }
    return columns;
}

void AsIsMaker::row(std::span<const std::uint8_t> rgba) {
    std::uint8_t column = 0;
    for (std::size_t x = 0; x < line_height && 4 * x + 3 < rgba.size(); ++x) {
        // The rightmost pixel is the top LED, bit 0.
        if (is_black(lightness_on_white(&rgba[4 * x]), shading_)) {
            column |= static_cast<std::uint8_t>(1U << (line_height - 1 - x));
        }
    }
    columns.push_back(column);
}

LineGreys line_greys(const Picture& picture) {
    LineGreysMaker maker(picture.width, picture.height);
    feed(maker, picture);
    return maker.finish();
}

std::variant<std::vector<std::uint8_t>, PictureRefusal> line_columns(const Picture& picture,
                                                                     const LineShading& shading) {
    const std::size_t width = line_width(picture.width, picture.height);
    if (width > line_max_columns) return line_too_long(width);
    return shaded_columns(line_greys(picture), shading);
}

std::variant<std::vector<std::uint8_t>, PictureRefusal> as_is_columns(const Picture& picture,
                                                                      const LineShading& shading) {
    if (auto refusal = as_is_refusal(picture.width, picture.height)) return *refusal;
    AsIsMaker maker(shading);
    feed(maker, picture);
    return std::move(maker.columns);
}

}  // namespace tick
