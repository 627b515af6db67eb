#pragma once
// The single nearest to an exact decimal value, rounded once (ties to even), so that reading a
// number never goes through a wider type and rounds twice.

#include <bit>
#include <cstdint>
#include <optional>

#include "power_of_ten.h"

namespace tick {

struct NearestSingle {
    float value = 0.0F;
    bool overflow = false;  // the nearest single lies beyond the largest finite one
};

// A whole number up to 2^24 is a single exactly, so nothing rounds. Most settings are such
// numbers; inline, so that reading one needs no call at all.
inline std::optional<float> exact_whole_single(std::uint64_t digits, std::int64_t power,
                                               bool negative) {
    if (power != 0 || digits > (std::uint64_t{1} << 24)) return std::nullopt;
    const auto magnitude = static_cast<float>(digits);
    return negative && digits != 0 ? -magnitude : magnitude;  // zero never carries a sign
}

// Beyond these powers the answer is known without arithmetic: digits has at most 20 decimal
// digits, 10^39 is past the largest single and 10^-46 is below half the smallest subnormal.
inline constexpr std::int64_t zero_below = -66;
inline constexpr std::int64_t overflow_from = 39;
static_assert(zero_below >= lowest_power_of_ten && overflow_from - 1 <= highest_power_of_ten);

// Scaled by a truncated power of ten: answers only where the error bound leaves a single
// possible result, and neither past the largest single nor near half the smallest subnormal
// and below. Inline, so that reading a number pays no call for it.
inline std::optional<float> nearest_single_scaled(std::uint64_t digits, std::int64_t power,
                                                  bool negative) {
    constexpr int smallest_normal = -126;  // the exponents of the normal singles
    constexpr int largest_normal = 127;
    constexpr std::uint32_t infinity = 0x7F800000;  // as bits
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
    const int exponent = top + binary_power;                     // of the value's leading bit
    if (exponent > largest_normal) return std::nullopt;          // overflow: the exact way says
    const bool subnormal = exponent < smallest_normal;
    const int dropped = top - 23 + (subnormal ? smallest_normal - exponent : 0);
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
        subnormal ? 0 : static_cast<std::uint32_t>(exponent - smallest_normal) << 23;
    const std::uint32_t magnitude = field + static_cast<std::uint32_t>(mantissa);
    if (magnitude >= infinity) return std::nullopt;  // rounded past the largest single
    const std::uint32_t bits = (negative ? std::uint32_t{1} << 31 : 0) | magnitude;
    return std::bit_cast<float>(bits);
}

// The two ways that nearest_single chooses between, apart so that the tests can hold one
// against the other. The fast one takes a whole number as it is and scales anything else; the
// exact one divides big integers and always answers.
inline std::optional<float> nearest_single_fast(std::uint64_t digits, std::int64_t power,
                                                bool negative) {
    if (const auto whole = exact_whole_single(digits, power, negative)) return whole;
    return nearest_single_scaled(digits, power, negative);
}
NearestSingle nearest_single_exact(std::uint64_t digits, std::int64_t power, bool negative);

// The value digits * 10^power; a result below the smallest subnormal half-way point is 0.
inline NearestSingle nearest_single(std::uint64_t digits, std::int64_t power, bool negative) {
    // The fast way's two steps one by one: the optional between them costs more than they do.
    if (const auto whole = exact_whole_single(digits, power, negative)) return {*whole, false};
    if (const auto scaled = nearest_single_scaled(digits, power, negative)) return {*scaled, false};
    return nearest_single_exact(digits, power, negative);
}

}  // namespace tick
