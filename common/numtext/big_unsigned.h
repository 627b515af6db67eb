#pragma once
// A small unsigned big integer of fixed capacity: enough for the exact decimal value of any
// single and for the exact quotients that reading a number needs, without heap or library help.

#include <array>
#include <cstdint>
#include <string>

namespace tick {

// Little-endian 32-bit limbs; `size` limbs are in use and the top one is never zero.
struct BigUnsigned {
    static constexpr int capacity = 16;  // 512 bits: the largest need is m * 5^149, 370 bits
    std::array<std::uint32_t, capacity> limbs{};
    int size = 0;
};

BigUnsigned big_from(std::uint64_t value);
bool is_zero(const BigUnsigned& a);
int bit_length(const BigUnsigned& a);
int compare(const BigUnsigned& a, const BigUnsigned& b);  // -1, 0 or 1

void multiply_small(BigUnsigned& a, std::uint32_t factor);
void multiply_by_power_of_five(BigUnsigned& a, int exponent);
void shift_left(BigUnsigned& a, int bits);
void subtract(BigUnsigned& a, const BigUnsigned& b);                // needs a >= b
std::uint32_t divide_small(BigUnsigned& a, std::uint32_t divisor);  // returns the remainder

// The quotient numerator / denominator, which must be below 2^quotient_bits (at most 64);
// the numerator is left holding the remainder.
std::uint64_t divide(BigUnsigned& numerator, const BigUnsigned& denominator, int quotient_bits);

// All decimal digits, most significant first; "0" for zero.
std::string decimal_digits(BigUnsigned a);

}  // namespace tick
