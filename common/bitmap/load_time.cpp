/*
 * Turns a row count and pause factor into seconds, and seconds into report text whose unit grows
 * with the length.
 */
#include "load_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bitmap_pause.h"

namespace tick {

double row_seconds(double pause_factor) {
    // The loader holds its pause factor in single precision.
    const std::uint32_t passes = pause_passes(static_cast<float>(pause_factor));
    // With a factor of 1 the pause is 1001 passes, about 1.0 ms, so the frame's 4.17 ms on the
    // wire decides.
    return std::max(frame_wire_seconds, static_cast<double>(passes) * 1e-6);
}

double load_seconds(std::uint64_t rows, double pause_factor) {
    return static_cast<double>(rows) * row_seconds(pause_factor);
}

std::string duration_text(double seconds) {
    char text[40];
    // Each limit lies where rounding would spill into the next form: 59.96 s would print as "60.0
    // s", so it goes on to the minutes branch and gives "1 min 0 s".
    if (seconds < 0.00995) {
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
    } else if (seconds < 0.9995) {
        std::snprintf(text, sizeof text, "%.0f ms", seconds * 1000);
    } else if (seconds < 59.95) {
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    } else if (seconds < 3599.5) {
        const auto whole = static_cast<long>(std::lround(seconds));
        std::snprintf(text, sizeof text, "%ld min %ld s", whole / 60, whole % 60);
    } else {
        const auto minutes = static_cast<long>(std::lround(seconds / 60));
        std::snprintf(text, sizeof text, "%ld h %ld min", minutes / 60, minutes % 60);
    }
    return text;
}

}  // namespace tick
