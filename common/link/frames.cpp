#include "frames.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "run_time_error.h"

namespace tick {

namespace {

// Nearest integer, halves to the even neighbour (the default rounding mode is never changed).
double round_half_even(double x) {
    return std::nearbyint(x);
}

// A frame on a link that is not open fails at its first byte, as sending it byte by byte
// would; its parts have been split by then.
void check_open(const FrameSink& link) {
    if (!link.is_open()) raise_error(error::bad_file_name_or_number);
}

}  // namespace

std::pair<std::int32_t, std::int32_t> split_word(double x) {
    const double r = round_half_even(x);
    // Written so that NaN fails too.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) raise_error(error::overflow);
    const std::int32_t high = static_cast<std::int32_t>(r) / 256;
    // Exact in double: the difference is below 256.5 in magnitude and x lies near 256 * high.
    const double low = round_half_even(x - 256.0 * high);
    return {high, static_cast<std::int32_t>(low)};
}

std::uint8_t strict_byte(double x) {
    // Held as single precision first; beyond its range the value cannot fit 16 bits anyway.
    if (!(std::fabs(x) <= FLT_MAX)) raise_error(error::overflow);
    const double n = round_half_even(static_cast<float>(x));
    if (!(n >= -32768.0 && n <= 32767.0)) raise_error(error::overflow);
    if (n < 0.0 || n > 255.0) raise_error(error::illegal_function_call);
    return static_cast<std::uint8_t>(n);
}

std::uint8_t wrapping_byte(std::int32_t part) {
    const auto n = static_cast<std::int16_t>(static_cast<std::uint16_t>(part & 0xFFFF));
    if (n < 0 || n > 255) raise_error(error::illegal_function_call);
    return static_cast<std::uint8_t>(n);
}

void send_parameter_frame(FrameSink& link, int command, float value) {
    const auto [high, low] = split_word(value);
    check_open(link);
    const std::array<std::uint8_t, 3> frame{strict_byte(command), strict_byte(high),
                                            strict_byte(low)};
    link.send_bytes(frame);
}

void send_store_frame(FrameSink& link) {
    check_open(link);
    const std::array<std::uint8_t, 3> frame{strict_byte(19), strict_byte(0), strict_byte(0)};
    link.send_bytes(frame);
}

void send_graphics_frame(FrameSink& link, double address, int bitmap_byte) {
    const auto [high, low] = split_word(address);
    check_open(link);
    const std::array<std::uint8_t, 4> frame{strict_byte(0), wrapping_byte(high), wrapping_byte(low),
                                            strict_byte(bitmap_byte ^ 255)};
    link.send_bytes(frame);
}

}  // namespace tick
