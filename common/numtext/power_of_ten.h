#pragma once
// Powers of ten as 64-bit binary mantissas, truncated, and the wide product that scales by one:
// the fast ways of reading and showing a number work with these and a known error bound
// instead of the big integer.

#include <array>
#include <cassert>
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

using PowersOfTen = std::array<PowerOfTen, highest_power_of_ten - lowest_power_of_ten + 1>;

// The table, lowest power first. It is written out, so that it is there before any code runs
// and reading it needs no guard of a first use; a test works out every row again with the big
// integer.
extern const PowersOfTen powers_of_ten;

// Only for lowest_power_of_ten <= power <= highest_power_of_ten.
inline const PowerOfTen& power_of_ten(int power) {
    assert(power >= lowest_power_of_ten && power <= highest_power_of_ten);
    return powers_of_ten[power - lowest_power_of_ten];
}

// The full 128-bit product of two 64-bit numbers.
struct WideProduct {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

// From four 32-bit partial products, for a compiler without a 128-bit type.
WideProduct multiply_wide_by_halves(std::uint64_t a, std::uint64_t b);

inline WideProduct multiply_wide(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
    // GCC and Clang have the 128-bit type: one multiply instruction instead of four.
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(a) * b;
    return WideProduct{static_cast<std::uint64_t>(product >> 64),
                       static_cast<std::uint64_t>(product)};
#else
    return multiply_wide_by_halves(a, b);
#endif
}

}  // namespace tick
