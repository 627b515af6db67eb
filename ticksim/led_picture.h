#pragma once
// The running line as a picture of the board: one column of 8 LEDs per address, left to right
// from the lowest address, lit LEDs amber and dark ones dim on a dark board; a column that was
// not written has no LEDs drawn. The top row is bit 0, or bit 7 on a flipped board.
//
//   led_picture  the picture, as red, green and blue bytes
//   png_file     its PNG file; running out of memory is a SimulatorFailure

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "line_drawing.h"

namespace tick {

inline constexpr std::uint32_t led_size = 4;   // pixels across one LED
inline constexpr std::uint32_t led_pitch = 5;  // an LED and the dark line beside it

using Colour = std::array<std::uint8_t, 3>;

namespace led_colour {
inline constexpr Colour board = {16, 12, 8};
inline constexpr Colour dark = {64, 36, 8};
inline constexpr Colour lit = {255, 176, 0};
}  // namespace led_colour

struct RgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // three bytes a pixel, row after row from the top

    Colour at(std::uint32_t x, std::uint32_t y) const;
};

// Without columns, an empty board one column wide, since a PNG has at least one pixel.
RgbImage led_picture(const LineView& line);

std::string png_file(const RgbImage& image);

}  // namespace tick
