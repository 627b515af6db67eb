/*
 * Sizes the image from a count of bands, fills it with background, then paints only the LED
 * squares, so gaps and dividing lines are simply pixels left unpainted. Counting and painting must
 * treat after_gap alike, or squares would run past the pixel buffer.
 */
#include "tools/ticksim/led_picture.h"

#include <algorithm>

namespace tick {

IndexedImage led_picture(std::span<const LedRow> rows) {
    std::uint32_t bands = 0;  // rows of LEDs and gaps, each one LED pitch high
    for (const LedRow& row : rows) bands += row.after_gap ? 2 : 1;
    IndexedImage image;
    image.width = 8 * led_pitch + 1;
    image.height = std::max<std::uint32_t>(bands, 1) * led_pitch + 1;
    image.palette = {{16, 12, 8}, {64, 36, 8}, {255, 176, 0}};
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height,
                        led_colour::background);

    std::uint32_t top = 1;
    for (const LedRow& row : rows) {
        // Two rows with a gap between them make 3 bands and height 16; the second row's squares
        // cover y 11 to 14.
        if (row.after_gap) top += led_pitch;
        for (std::uint32_t led = 0; led < 8; ++led) {
            const bool lit = (row.data >> (7 - led) & 1) != 0;
            const std::uint32_t left = 1 + led * led_pitch;
            for (std::uint32_t y = top; y < top + led_size; ++y) {
                for (std::uint32_t x = left; x < left + led_size; ++x) {
                    image.pixels[static_cast<std::size_t>(y) * image.width + x] =
                        lit ? led_colour::lit : led_colour::dark;
                }
            }
        }
        top += led_pitch;
    }
    return image;
}

}  // namespace tick
