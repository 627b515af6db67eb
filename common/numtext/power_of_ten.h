#pragma once
// Powers of ten as 64-bit binary mantissas, truncated, and the wide product that scales by one:
// the fast ways of reading and showing a number work with these and a known error bound
// instead of the big integer.

#include <cstdint>

namespace tick {

// 10^power = (mantissa + f) * 2^exponent, with mantissa in [2^63, 2^64) and 0 <= f < 1; f is 0
// exactly when `exact`, which holds for 10^0 to 10^27.
struct PowerOfTen {
    std::uint64_t mantissa = 0;
    int exponent = 0;
    bool exact = false;
};

// Enough for every single: reading needs 10^-66 to 10^38, showing 10^-31 to 10^52.
constexpr int lowest_power_of_ten = -66;
constexpr int highest_power_of_ten = 52;

// Only for lowest_power_of_ten <= power <= highest_power_of_ten.
const PowerOfTen& power_of_ten(int power);

// The full 128-bit product of two 64-bit numbers.
struct WideProduct {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

WideProduct multiply_wide(std::uint64_t a, std::uint64_t b);

}  // namespace tick
