#include "line_picture.h"

#include <algorithm>
#include <string>

#include "bmp_header.h"
#include "bmp_layout.h"

namespace tick {

namespace {

constexpr std::size_t line_height = 8;

// The lightness of pixel i laid on white: a transparent pixel shows the white beneath it.
double lightness_on_white(const Picture& picture, std::size_t i) {
    const std::uint8_t* pixel = picture.rgba.data() + 4 * i;
    const double opacity = pixel[3] / 255.0;
    return lightness(pixel[0], pixel[1], pixel[2]) * opacity + 255 * (1 - opacity);
}

// Calls take(s, t, weight) for each source pixel s that falls on target pixel t, the weight
// the share of t that s covers. In units of 1 / (source * target) source pixel s spans
// [s * target, (s + 1) * target) and target pixel t spans [t * source, (t + 1) * source), so
// the shares are exact.
template <typename Take>
void area_weights(std::size_t source, std::size_t target, Take take) {
    for (std::size_t s = 0; s < source; ++s) {
        const std::size_t begin = s * target;
        const std::size_t end = begin + target;
        for (std::size_t t = begin / source; t * source < end; ++t) {
            const std::size_t overlap =
                std::min(end, (t + 1) * source) - std::max(begin, t * source);
            take(s, t, static_cast<double>(overlap) / static_cast<double>(source));
        }
    }
}

bool is_black(double grey, const LineShading& shading) {
    // The weights of the lightness and the shares of an average add up to 1 only nearly, so
    // white comes out a hair below 255 and an even mix a hair off the middle; a grey within a
    // millionth of the threshold is taken as at it, not below.
    constexpr double rounding = 1e-6;
    return (grey + rounding < shading.threshold / 100 * 255) != shading.invert;
}

PictureRefusal too_long(std::size_t columns) {
    return {"the line would be " + std::to_string(columns) + " columns long, more than the " +
            std::to_string(line_max_columns) + " that the graphics memory holds"};
}

}  // namespace

std::size_t line_width(std::size_t width, std::size_t height) {
    if (height <= line_height) return width;
    // width * 8 / height, rounded half up, and at least one column.
    return std::max<std::size_t>(1, (2 * line_height * width + height) / (2 * height));
}

LineGreys line_greys(const Picture& picture) {
    LineGreys greys;
    greys.rows = std::min(picture.height, line_height);
    greys.columns = line_width(picture.width, picture.height);
    // Down the columns first, so that only the line's few rows are kept at the source's width.
    std::vector<double> rows(greys.rows * picture.width);
    area_weights(picture.height, greys.rows, [&](std::size_t y, std::size_t row, double weight) {
        for (std::size_t x = 0; x < picture.width; ++x) {
            rows[row * picture.width + x] +=
                weight * lightness_on_white(picture, y * picture.width + x);
        }
    });
    greys.lightness.assign(greys.rows * greys.columns, 0);
    area_weights(picture.width, greys.columns,
                 [&](std::size_t x, std::size_t column, double weight) {
                     for (std::size_t row = 0; row < greys.rows; ++row) {
                         greys.lightness[row * greys.columns + column] +=
                             weight * rows[row * picture.width + x];
                     }
                 });
    return greys;
}

std::variant<std::vector<std::uint8_t>, PictureRefusal> line_columns(const Picture& picture,
                                                                     const LineShading& shading) {
    const std::size_t width = line_width(picture.width, picture.height);
    if (width > line_max_columns) return too_long(width);
    const LineGreys greys = line_greys(picture);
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

std::variant<std::vector<std::uint8_t>, PictureRefusal> as_is_columns(const Picture& picture,
                                                                      const LineShading& shading) {
    if (picture.width != line_height) {
        return PictureRefusal{"the picture is " + std::to_string(picture.width) +
                              " pixels wide; --as-is takes a bitmap already turned, 8 wide"};
    }
    if (picture.height > line_max_columns) return too_long(picture.height);
    std::vector<std::uint8_t> columns(picture.height);
    for (std::size_t row = 0; row < picture.height; ++row) {
        for (std::size_t x = 0; x < line_height; ++x) {
            // The rightmost pixel is the top LED, bit 0.
            if (is_black(lightness_on_white(picture, row * line_height + x), shading)) {
                columns[row] |= static_cast<std::uint8_t>(1U << (line_height - 1 - x));
            }
        }
    }
    return columns;
}

}  // namespace tick
