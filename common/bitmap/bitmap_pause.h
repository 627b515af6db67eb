#pragma once
// The pause after each graphics frame, which gives the controller time to write its graphics
// memory. It is counted in passes: the pause factor times 1000, rounded down, plus one; none
// for a negative factor. One pass lasts a microsecond of the monotonic clock.

#include <chrono>
#include <cstdint>

namespace tick {

// A counter held in single precision stops growing here, so longer pauses end here too
// (about 17 s).
inline constexpr std::uint32_t most_pause_passes = std::uint32_t{1} << 24;

// The passes of the pause for `pause_factor`.
std::uint32_t pause_passes(float pause_factor);

inline std::chrono::microseconds pause_length(std::uint32_t passes) {
    return std::chrono::microseconds(passes);
}

}  // namespace tick
