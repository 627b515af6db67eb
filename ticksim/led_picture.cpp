/*
 * Draws a line of LED columns into an RGB image and encodes such an image as PNG in memory.
 * led_picture paints the whole board first and then sets squares on it with fill. png_file hands
 * libpng the callbacks append and fail through a PngTarget, which carries both the output string
 * and the place to jump back to on an error.
 */
#include "led_picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

#include "failure.h"

namespace tick {

namespace {

// Paints a square of led_size pixels a side. `left` and `top` are in pixels, and the whole square
// must lie inside the image, as nothing is clipped.
void fill(RgbImage& image, std::uint32_t left, std::uint32_t top, const Colour& colour) {
    for (std::uint32_t y = top; y < top + led_size; ++y) {
        auto pixel =
            image.pixels.begin() + 3 * (static_cast<std::ptrdiff_t>(y) * image.width + left);
        for (std::uint32_t x = 0; x < led_size; ++x)
            pixel = std::copy(colour.begin(), colour.end(), pixel);
    }
}

// libpng reports a failure (only running out of memory, here) by a long jump, which lands in
// write_png, where no object needs destroying.
struct PngTarget {
    std::string* png = nullptr;
    std::jmp_buf jump{};
};

// libpng requires that an error handler never returns, so this one leaves by the jump.
[[noreturn]] void fail(png_structp png, png_const_charp /*message*/) {
    std::longjmp(static_cast<PngTarget*>(png_get_error_ptr(png))->jump, 1);
}

void append(png_structp png, png_bytep data, png_size_t size) {
    static_cast<PngTarget*>(png_get_io_ptr(png))
        ->png->append(reinterpret_cast<const char*>(data), size);
}

// The data goes to a string in memory, so there is nothing to flush.
void flush(png_structp /*png*/) {}

bool write_png(PngTarget& target, png_structp png, png_infop info, const RgbImage& image) {
    // The first return is 0 and the writing goes on; a jump from fail returns here a second time
    // with 1. The jump is valid only while this function runs.
    if (setjmp(target.jump) != 0) return false;
    png_set_write_fn(png, &target, append, flush);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        png_write_row(png, image.pixels.data() + std::size_t{3} * image.width * y);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

// x and y must be below the width and the height.
Colour RgbImage::at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * width + x);
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

RgbImage led_picture(const LineView& line) {
    RgbImage image;
    const auto columns = static_cast<std::uint32_t>(std::max<std::size_t>(line.columns.size(), 1));
    // The extra pixel is the dark line before the first LED: two columns make 2 x 5 + 1 = 11
    // pixels, and the height is 41.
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
            // The value 1 lights the top LED, or the bottom one when flipped.
            const std::uint32_t bit = line.flip ? 7 - row : row;
            // Column 2 starts at 1 + 2 x 5 = 11 and covers pixels 11 to 14; pixel 15 stays board.
            fill(image, 1 + i * led_pitch, 1 + row * led_pitch,
                 (*column >> bit & 1) != 0 ? led_colour::lit : led_colour::dark);
        }
    }
    return image;
}

std::string png_file(const RgbImage& image) {
    std::string png;
    PngTarget target{&png};
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, fail, nullptr);
    png_infop info = writer != nullptr ? png_create_info_struct(writer) : nullptr;
    const bool written = info != nullptr && write_png(target, writer, info, image);
    // Done before the throw, so that the structs are freed on failure too.
    png_destroy_write_struct(&writer, &info);
    if (!written) throw SimulatorFailure("cannot make the PNG picture: out of memory");
    return png;
}

}  // namespace tick
