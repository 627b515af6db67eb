#pragma once
// The single nearest to an exact decimal value, rounded once (ties to even), so that reading a
// number never goes through a wider type and rounds twice.

#include <cstdint>

namespace tick {

struct NearestSingle {
    float value = 0.0F;
    bool overflow = false;  // the nearest single lies beyond the largest finite one
};

// The value digits * 10^power; a result below the smallest subnormal half-way point is 0.
NearestSingle nearest_single(std::uint64_t digits, std::int64_t power, bool negative);

}  // namespace tick
