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

// The value digits * 10^power; a result below the smallest subnormal half-way point is 0.
NearestSingle nearest_single(std::uint64_t digits, std::int64_t power, bool negative);

// The two ways that nearest_single chooses between, apart so that the tests can hold one
// against the other. The fast one scales by a truncated power of ten and answers only where
// the error bound leaves a single possible result, and only for a normal single; the exact
// one divides big integers and always answers.
std::optional<float> nearest_single_fast(std::uint64_t digits, std::int64_t power, bool negative);
NearestSingle nearest_single_exact(std::uint64_t digits, std::int64_t power, bool negative);

}  // namespace tick
