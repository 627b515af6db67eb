#pragma once
// The single nearest to an exact decimal value, rounded once (ties to even), so that reading a
// number never goes through a wider type and rounds twice.

#include <cstdint>
#include <optional>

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

// Scaled by a truncated power of ten: answers only where the error bound leaves a single
// possible result, and neither past the largest single nor near half the smallest subnormal
// and below.
std::optional<float> nearest_single_scaled(std::uint64_t digits, std::int64_t power, bool negative);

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
