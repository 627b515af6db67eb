#include "led_picture.h"

#include <stb_image_write.h>

#include <algorithm>

#include "failure.h"

namespace tick {

namespace {

void fill(RgbImage& image, std::uint32_t left, std::uint32_t top, const Colour& colour) {
    for (std::uint32_t y = top; y < top + led_size; ++y) {
        auto pixel =
            image.pixels.begin() + 3 * (static_cast<std::ptrdiff_t>(y) * image.width + left);
        for (std::uint32_t x = 0; x < led_size; ++x)
            pixel = std::copy(colour.begin(), colour.end(), pixel);
    }
}

void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

}  // namespace

Colour RgbImage::at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * width + x);
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

RgbImage led_picture(const LineView& line) {
    RgbImage image;
    const auto columns = static_cast<std::uint32_t>(std::max<std::size_t>(line.columns.size(), 1));
    image.width = columns * led_pitch + 1;
    image.height = 8 * led_pitch + 1;
    image.pixels.resize(3 * static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        std::copy(led_colour::board.begin(), led_colour::board.end(),
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (std::uint32_t i = 0; i < line.columns.size(); ++i) {
        const auto& column = line.columns[i];
        if (!column) continue;
        for (std::uint32_t row = 0; row < 8; ++row) {
            const std::uint32_t bit = line.flip ? 7 - row : row;
            fill(image, 1 + i * led_pitch, 1 + row * led_pitch,
                 (*column >> bit & 1) != 0 ? led_colour::lit : led_colour::dark);
        }
    }
    return image;
}

std::string png_file(const RgbImage& image) {
    std::string png;
    const int stride = static_cast<int>(3 * image.width);
    if (stbi_write_png_to_func(append, &png, static_cast<int>(image.width),
                               static_cast<int>(image.height), 3, image.pixels.data(),
                               stride) == 0) {
        throw SimulatorFailure("cannot make the PNG picture: out of memory");
    }
    return png;
}

}  // namespace tick
