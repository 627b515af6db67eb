#include "common/numtext/power_of_ten.h"

#include "common/numtext/big_unsigned.h"

namespace tick {

namespace {

// 10^power = 5^power * 2^power: the mantissa is the 64-bit quotient of the power of five (or
// one over it) scaled by 2^shift, cut off and never rounded up, so that the error bounds of
// its users hold in one direction only.
PowerOfTen compute_power_of_ten(int power) {
    BigUnsigned numerator = big_from(1);
    BigUnsigned denominator = big_from(1);
    if (power >= 0) {
        multiply_by_power_of_five(numerator, power);
    } else {
        multiply_by_power_of_five(denominator, -power);
    }
    // numerator / denominator * 2^shift lies in [2^62, 2^64); one more bit when below 2^63.
    int shift = 63 - (bit_length(numerator) - bit_length(denominator));
    for (;;) {
        BigUnsigned scaled = numerator;
        BigUnsigned divisor = denominator;
        if (shift > 0) {
            shift_left(scaled, shift);
        } else {
            shift_left(divisor, -shift);
        }
        const std::uint64_t quotient = divide(scaled, divisor, 64);
        if ((quotient >> 63) != 0) return PowerOfTen{quotient, power - shift, is_zero(scaled)};
        ++shift;
    }
}

}  // namespace

PowersOfTen compute_powers_of_ten() {
    PowersOfTen table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = compute_power_of_ten(lowest_power_of_ten + static_cast<int>(i));
    }
    return table;
}

WideProduct multiply_wide_by_halves(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a_low = a & 0xFFFFFFFF;
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_low = b & 0xFFFFFFFF;
    const std::uint64_t b_high = b >> 32;
    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t high_high = a_high * b_high;
    const std::uint64_t middle =
        (low_low >> 32) + (low_high & 0xFFFFFFFF) + (high_low & 0xFFFFFFFF);
    return WideProduct{high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
                       (middle << 32) | (low_low & 0xFFFFFFFF)};
}

}  // namespace tick
