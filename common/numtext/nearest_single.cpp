#include "nearest_single.h"

#include <algorithm>
#include <cmath>

#include "big_unsigned.h"

namespace tick {

namespace {

constexpr int smallest_ulp_exponent = -149;
constexpr int largest_ulp_exponent = 104;  // the largest single is (2^24 - 1) * 2^104

}  // namespace

NearestSingle nearest_single_exact(std::uint64_t digits, std::int64_t power, bool negative) {
    if (digits == 0 || power < zero_below) return NearestSingle{};
    if (power >= overflow_from) return NearestSingle{0.0F, true};

    // value = numerator / denominator * 2^power, with 10^power split into 5^power * 2^power.
    BigUnsigned numerator = big_from(digits);
    BigUnsigned denominator = big_from(1);
    const int decimal_power = static_cast<int>(power);
    if (decimal_power >= 0) {
        multiply_by_power_of_five(numerator, decimal_power);
    } else {
        multiply_by_power_of_five(denominator, -decimal_power);
    }

    // Scale by 2^shift so that the quotient has 26 or 27 bits: 24 for the single, the rest
    // and the remainder decide the rounding.
    const int shift = 26 - (bit_length(numerator) - bit_length(denominator));
    if (shift > 0) {
        shift_left(numerator, shift);
    } else {
        shift_left(denominator, -shift);
    }
    const std::uint64_t quotient = divide(numerator, denominator, 28);
    const bool sticky = !is_zero(numerator);
    const int binary_power = decimal_power - shift;  // value = (quotient + rest) * 2^binary_power

    const int length = std::bit_width(quotient);
    const int ulp_exponent = std::max(binary_power + length - 24, smallest_ulp_exponent);
    const int dropped = ulp_exponent - binary_power;
    if (dropped > length) return NearestSingle{};  // below half the smallest subnormal

    std::uint64_t mantissa = quotient >> dropped;
    const std::uint64_t rest = quotient & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    if (rest > half || (rest == half && (sticky || (mantissa & 1) != 0))) ++mantissa;
    int exponent = ulp_exponent;
    if (mantissa == (std::uint64_t{1} << 24)) {
        mantissa >>= 1;
        ++exponent;
    }
    if (exponent > largest_ulp_exponent) return NearestSingle{0.0F, true};

    // mantissa * 2^exponent is a single exactly, so this scaling does not round.
    const float magnitude = std::ldexp(static_cast<float>(mantissa), exponent);
    return NearestSingle{negative ? -magnitude : magnitude, false};
}

}  // namespace tick
