/*
 * Does exact arithmetic on unsigned integers held as 32-bit limbs, lowest first, in a
 * fixed-capacity array. The operations work in place and keep one rule: the top limb in use is not
 * zero, so zero has size 0. Comparison and bit length rely on that rule. Long division is built
 * from shift, compare and subtract, and decimal output from repeated division by a small number.
 */
#include "big_unsigned.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace tick {

namespace {

void trim(BigUnsigned& a) {
    while (a.size > 0 && a.limbs[a.size - 1] == 0) --a.size;
}

}  // namespace

BigUnsigned big_from(std::uint64_t value) {
    BigUnsigned a;
    a.limbs[0] = static_cast<std::uint32_t>(value);
    a.limbs[1] = static_cast<std::uint32_t>(value >> 32);
    a.size = 2;
    trim(a);
    return a;
}

bool is_zero(const BigUnsigned& a) {
    return a.size == 0;
}

int bit_length(const BigUnsigned& a) {
    if (a.size == 0) return 0;
    // For 2^32 the size is 2 and the top limb 1, which gives 32 + (32 - 31) = 33.
    return (a.size - 1) * 32 + (32 - std::countl_zero(a.limbs[a.size - 1]));
}

int compare(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.size != b.size) return a.size < b.size ? -1 : 1;
    for (int i = a.size - 1; i >= 0; --i) {
        if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
    }
    return 0;
}

void multiply_small(BigUnsigned& a, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < a.size; ++i) {
        // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 is still below 2^64.
        const std::uint64_t product = std::uint64_t{a.limbs[i]} * factor + carry;
        a.limbs[i] = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        assert(a.size < BigUnsigned::capacity);
        a.limbs[a.size++] = static_cast<std::uint32_t>(carry);
    }
    // A zero factor leaves only zero limbs, which must not count as in use.
    if (factor == 0) a.size = 0;
}

void multiply_by_power_of_five(BigUnsigned& a, int exponent) {
    constexpr std::uint32_t five_to_13 = 1220703125;  // the largest power of five in 32 bits
    // An exponent of 30 takes two rounds here and leaves 5^4 = 625 for the last multiplication.
    for (; exponent >= 13; exponent -= 13) multiply_small(a, five_to_13);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    multiply_small(a, rest);
}

void shift_left(BigUnsigned& a, int bits) {
    if (a.size == 0 || bits <= 0) return;
    const int whole = bits / 32;
    const int part = bits % 32;
    const int new_size = a.size + whole + (part != 0 ? 1 : 0);
    assert(new_size <= BigUnsigned::capacity);
    // From the top down, because each limb is built from limbs at or below its own place, which
    // must still be unshifted.
    for (int i = new_size - 1; i >= 0; --i) {
        const int from = i - whole;
        std::uint32_t limb = 0;
        if (from >= 0 && from < a.size) limb = a.limbs[from] << part;
        // Without the test of part, a shift by whole limbs would shift a 32-bit value by 32, which
        // is undefined.
        if (part != 0 && from - 1 >= 0 && from - 1 < a.size) {
            limb |= a.limbs[from - 1] >> (32 - part);
        }
        a.limbs[i] = limb;
    }
    a.size = new_size;
    trim(a);
}

// Needs a >= b; a borrow left at the end would mean a negative result.
void subtract(BigUnsigned& a, const BigUnsigned& b) {
    std::int64_t borrow = 0;
    for (int i = 0; i < a.size; ++i) {
        std::int64_t difference =
            std::int64_t{a.limbs[i]} - (i < b.size ? std::int64_t{b.limbs[i]} : 0) - borrow;
        borrow = difference < 0 ? 1 : 0;
        if (difference < 0) difference += std::int64_t{1} << 32;
        a.limbs[i] = static_cast<std::uint32_t>(difference);
    }
    assert(borrow == 0);
    trim(a);
}

std::uint32_t divide_small(BigUnsigned& a, std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = a.size - 1; i >= 0; --i) {
        // The remainder is below the divisor, so each quotient limb fits in 32 bits.
        const std::uint64_t current = (remainder << 32) | a.limbs[i];
        a.limbs[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    trim(a);
    return static_cast<std::uint32_t>(remainder);
}

// Leaves the remainder in numerator. The quotient must fit in quotient_bits, and the shifted
// denominator in the capacity. 13 / 3 with 3 bits takes off 12 at bit 2, then neither 6 nor 3
// fits: quotient 4, remainder 1.
std::uint64_t divide(BigUnsigned& numerator, const BigUnsigned& denominator, int quotient_bits) {
    assert(quotient_bits >= 1 && quotient_bits <= 64);
    std::uint64_t quotient = 0;
    for (int bit = quotient_bits - 1; bit >= 0; --bit) {
        BigUnsigned part = denominator;
        shift_left(part, bit);
        if (compare(numerator, part) >= 0) {
            subtract(numerator, part);
            quotient |= std::uint64_t{1} << bit;
        }
    }
    return quotient;
}

std::string decimal_digits(BigUnsigned a) {
    if (is_zero(a)) return "0";
    std::string reversed;
    while (!is_zero(a)) {
        std::uint32_t chunk = divide_small(a, 1000000000);
        const bool last = is_zero(a);
        // Lower chunks keep their zeros up to nine digits; only the last one stops early.
        // 1000000005 gives chunk 5, written as 500000000, then chunk 1, and reversing restores the
        // order.
        for (int i = 0; i < 9 && !(last && chunk == 0); ++i) {
            reversed.push_back(static_cast<char>('0' + chunk % 10));
            chunk /= 10;
        }
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

}  // namespace tick
