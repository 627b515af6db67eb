#pragma once
// How long tickgfx takes to load a bitmap, as tickbmp check and the scripted load tell it. Each
// row is one 4-byte frame, which takes 4 x 10 bits at 9600 bit/s on the line; the pause after it
// starts when the driver has taken the frame, so a row lasts the longer of the two.
//
//   row_seconds    one row at a pause factor
//   load_seconds   a whole load
//   duration_text  a length of time for the report: "42 ms", "4.2 s", "3 min 20 s"

#include <cstdint>
#include <string>

namespace tick {

inline constexpr double frame_wire_seconds = 4.0 * 10.0 / 9600.0;

double row_seconds(double pause_factor);
double load_seconds(std::uint64_t rows, double pause_factor);
std::string duration_text(double seconds);

}  // namespace tick
