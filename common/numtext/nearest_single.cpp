#include "common/numtext/nearest_single.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/numtext/big_unsigned.h"
#include "common/numtext/power_of_ten.h"

namespace tick {

namespace {

// Beyond these powers the answer is known without arithmetic: digits has at most 20 decimal
// digits, 10^39 is past the largest single and 10^-46 is below half the smallest subnormal.
constexpr std::int64_t zero_below = -66;
constexpr std::int64_t overflow_from = 39;

static_assert(zero_below >= lowest_power_of_ten && overflow_from - 1 <= highest_power_of_ten);

constexpr int smallest_ulp_exponent = -149;
constexpr int largest_ulp_exponent = 104;  // the largest single is (2^24 - 1) * 2^104

constexpr int smallest_normal_exponent = -126;
constexpr int largest_normal_exponent = 127;
constexpr std::uint32_t infinity_bits = 0x7F800000;

}  // namespace

std::optional<float> nearest_single_scaled(std::uint64_t digits, std::int64_t power,
                                           bool negative) {
    if (digits == 0 || power < zero_below || power >= overflow_from) return std::nullopt;

    // value = digits * (mantissa + f) * 2^exponent = (product + error) * 2^binary_power, with
    // 0 <= error < normalised when the power is cut off and error = 0 when it is exact.
    const PowerOfTen& ten = power_of_ten(static_cast<int>(power));
    const int lead = std::countl_zero(digits);
    const std::uint64_t normalised = digits << lead;
    const WideProduct product = multiply_wide(normalised, ten.mantissa);
    const int binary_power = ten.exponent - lead;

    // The product has its top bit at 127 or 126; a normal single keeps the 24 bits from
    // there. Below 2^-126 the singles keep their spacing of 2^-149, so a subnormal keeps fewer.
    // The bits below those kept, all of `low` among them, decide the rounding.
    const int top = 126 + static_cast<int>(product.high >> 63);  // without a branch
    const int exponent = top + binary_power;                      // of the value's leading bit
    if (exponent > largest_normal_exponent) return std::nullopt;  // overflow: the exact way says
    const bool subnormal = exponent < smallest_normal_exponent;
    const int dropped = top - 23 + (subnormal ? smallest_normal_exponent - exponent : 0);
    const int dropped_high = dropped - 64;       // dropped bits that lie in `high`
    if (dropped_high > 63) return std::nullopt;  // about half the smallest subnormal, or less
    std::uint64_t mantissa = product.high >> dropped_high;
    const std::uint64_t rest = product.high & ((std::uint64_t{1} << dropped_high) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped_high - 1);
    const bool at_or_above_half = rest >= half;
    bool up = false;
    if (ten.exact) {
        // The product is the value: ties go to even.
        const bool above = rest > half || (rest == half && product.low != 0);
        const bool tie = rest == half && product.low == 0;
        up = above || (tie && (mantissa & 1) != 0);
    } else if (at_or_above_half) {
        // The value lies above the half-way point: it rounds up, and if the error carries it
        // into the next mantissa, that one is the nearest too (the error is far below half).
        up = true;
    } else if (rest + 1 == half && product.low > ~normalised) {
        // Below the half-way point by less than the error bound: the value may lie on either
        // side of it, so only the exact way can tell.
        return std::nullopt;
    }
    if (up) ++mantissa;

    // The mantissa, its leading bit included, is added to the exponent field one below the
    // value's, so that a carry out of the mantissa (2^24, or 2^23 for the largest subnormal)
    // moves into the exponent by itself; a subnormal has exponent field 0 and no leading bit.
    const std::uint32_t field =
        subnormal ? 0 : static_cast<std::uint32_t>(exponent - smallest_normal_exponent) << 23;
    const std::uint32_t magnitude = field + static_cast<std::uint32_t>(mantissa);
    if (magnitude >= infinity_bits) return std::nullopt;  // rounded past the largest single
    const std::uint32_t bits = (negative ? std::uint32_t{1} << 31 : 0) | magnitude;
    return std::bit_cast<float>(bits);
}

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
