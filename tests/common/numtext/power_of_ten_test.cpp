#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "big_unsigned.h"
#include "power_of_ten.h"

namespace tick {
namespace {

// 10^power = 5^power * 2^power: the quotient of the power of five (or one over it) scaled by
// 2^shift into [2^63, 2^64), cut off; exact when nothing remains.
PowerOfTen worked_out(int power) {
    BigUnsigned numerator = big_from(1);
    BigUnsigned denominator = big_from(1);
    if (power >= 0) {
        multiply_by_power_of_five(numerator, power);
    } else {
        multiply_by_power_of_five(denominator, -power);
    }
    for (int shift = 63 - (bit_length(numerator) - bit_length(denominator));; ++shift) {
        BigUnsigned scaled = numerator;
        BigUnsigned divisor = denominator;
        if (shift > 0) {
            shift_left(scaled, shift);
        } else {
            shift_left(divisor, -shift);
        }
        const std::uint64_t quotient = divide(scaled, divisor, 64);
        if ((quotient >> 63) != 0) return PowerOfTen{quotient, power - shift, is_zero(scaled)};
    }
}

// The written-out table holds exactly what the big integer works out, row by row.
TEST(PowerOfTen, EveryRowIsWhatTheBigIntegerWorksOut) {
    for (int power = lowest_power_of_ten; power <= highest_power_of_ten; ++power) {
        const PowerOfTen expected = worked_out(power);
        const PowerOfTen& row = power_of_ten(power);
        EXPECT_EQ(row.mantissa, expected.mantissa) << power;
        EXPECT_EQ(row.exponent, expected.exponent) << power;
        EXPECT_EQ(row.exact, expected.exact) << power;
    }
}

// 10^0 to 10^27 are exact in 64 bits (5^27 < 2^63), the others cut off, never rounded up.
TEST(PowerOfTen, ExactUpToTenToTheTwentySevenAndCutOffBeyond) {
    std::uint64_t exact = 1;
    for (int power = 0; power <= 19; ++power, exact *= 10) {
        const PowerOfTen& ten = power_of_ten(power);
        const int lead = std::countl_zero(exact);
        EXPECT_EQ(ten.mantissa, exact << lead) << power;
        EXPECT_EQ(ten.exponent, -lead) << power;
    }
    for (int power = lowest_power_of_ten; power <= highest_power_of_ten; ++power) {
        EXPECT_EQ(power_of_ten(power).exact, power >= 0 && power <= 27) << power;
        EXPECT_NE(power_of_ten(power).mantissa >> 63, 0U) << power;
    }
    // mantissa * 10^n <= 2^-exponent < (mantissa + 1) * 10^n for 10^-n, n up to 19.
    std::uint64_t ten_to_n = 10;
    for (int n = 1; n <= 19; ++n, ten_to_n *= 10) {
        const PowerOfTen& ten = power_of_ten(-n);
        const WideProduct below = multiply_wide(ten.mantissa, ten_to_n);
        const int bit = -ten.exponent;  // 2^bit, with bit from 67 to 127
        ASSERT_GE(bit, 64) << n;
        ASSERT_LE(bit, 127) << n;
        const std::uint64_t power_high = std::uint64_t{1} << (bit - 64);
        EXPECT_LT(below.high, power_high) << n;
        const std::uint64_t above_low = below.low + ten_to_n;
        const std::uint64_t above_high = below.high + (above_low < below.low ? 1 : 0);
        EXPECT_TRUE(above_high > power_high || (above_high == power_high && above_low > 0)) << n;
    }
}

TEST(PowerOfTen, WideProductIsTheFullProduct) {
    struct Case {
        std::uint64_t a, b, high, low;
    };
    const Case cases[] = {
        {0, 0xFFFFFFFFFFFFFFFF, 0, 0},
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE, 1},
        {0x100000000, 0x100000000, 1, 0},
        {0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFE00000001},
        {0x8000000000000000, 2, 1, 0},
        {0x123456789ABCDEF0, 0x0FEDCBA987654321, 0x0121FA00AD77D742, 0x2236D88FE5618CF0},
    };
    // The compiler's 128-bit product where it has one, and the one from 32-bit halves.
    for (const auto multiply : {multiply_wide, multiply_wide_by_halves}) {
        for (const auto& c : cases) {
            const WideProduct product = multiply(c.a, c.b);
            EXPECT_EQ(product.high, c.high) << std::hex << c.a << " * " << c.b;
            EXPECT_EQ(product.low, c.low) << std::hex << c.a << " * " << c.b;
        }
    }
}

}  // namespace
}  // namespace tick
