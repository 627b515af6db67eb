#pragma once
// The graphics rows of a run as a picture of the board's LEDs: one row of 8 LEDs per address,
// top to bottom in address order, lit LEDs amber, dark ones dim, and a band of background
// where the addresses jump.

#include <span>

#include "tools/ticksim/led_rows.h"
#include "tools/ticksim/png_writer.h"

namespace tick {

inline constexpr std::uint32_t led_size = 4;   // pixels across one LED
inline constexpr std::uint32_t led_pitch = 5;  // an LED and the dark line beside it

// Palette indexes of the picture.
namespace led_colour {
inline constexpr std::uint8_t background = 0;
inline constexpr std::uint8_t dark = 1;
inline constexpr std::uint8_t lit = 2;
}  // namespace led_colour

// Without rows, one empty band, since a PNG has at least one pixel row.
IndexedImage led_picture(std::span<const LedRow> rows);

}  // namespace tick
