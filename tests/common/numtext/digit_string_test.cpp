#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "digit_string.h"

// The fast way must give what the big-integer way gives, bit for bit, wherever it answers; it
// may decline, and then the big integer answers.

namespace tick {
namespace {

// Holds the fast digit string against the exact one; returns whether the fast one answered.
bool shows_alike(float value, int& failures) {
    const auto fast = digit_string_fast(value);
    if (!fast) return false;
    const DigitString exact = digit_string_exact(value);
    if ((fast->digits != exact.digits || fast->power != exact.power ||
         fast->negative != exact.negative) &&
        failures++ < 10) {
        ADD_FAILURE() << std::hexfloat << value << ": fast " << fast->digits << " at "
                      << fast->power << ", exact " << exact.digits << " at " << exact.power;
    }
    return true;
}

// Every finite single within `width` steps of `middle` on the positive side.
void show_around(std::uint32_t middle, std::uint32_t width, int& failures) {
    const std::uint32_t first = middle > width ? middle - width : 0;
    for (std::uint32_t bits = first; bits <= middle + width; ++bits) {
        const float value = std::bit_cast<float>(bits);
        if (std::isfinite(value)) shows_alike(value, failures);
    }
}

TEST(FastDigits, AgreeWithTheExactWayOnRandomSingles) {
    std::mt19937 random(21);
    int failures = 0;
    int answered = 0;
    int finite = 0;
    for (int i = 0; i < 2000000 && failures < 10; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        ++finite;
        if (shows_alike(value, failures)) ++answered;
    }
    EXPECT_GT(answered, finite - finite / 10000) << "of " << finite;
}

// Where the digits are short or the eighth digit is a boundary: singles beside every power of
// ten (where the number of digits changes, and the carry out of 9999999 lands), whole numbers
// with trailing zeros, whose exact quotient by a power of ten the truncated one falls just
// short of, every whole number from 10^7 to 2^24 with an exact eighth digit 5 or 4, and
// subnormals.
TEST(FastDigits, AgreeWithTheExactWayAtBoundaries) {
    std::mt19937 random(22);
    int failures = 0;
    for (int exponent = -45; exponent <= 38 && failures < 10; ++exponent) {
        const float near = std::pow(10.0F, static_cast<float>(exponent));
        show_around(std::bit_cast<std::uint32_t>(near), 3000, failures);
        // Just below 10^exponent with digits 9999999 and an eighth digit 5: rounds up to 1.
        const auto carried = static_cast<float>(99999995.0 * std::pow(10.0, exponent - 8));
        show_around(std::bit_cast<std::uint32_t>(carried), 50, failures);
    }
    for (int i = 0; i < 300000 && failures < 10; ++i) {
        // factor * 5^p * 2^e is a whole number with p trailing zeros once e >= p.
        const int p = std::uniform_int_distribution<int>(1, 10)(random);
        std::uint32_t five = 1;
        for (int j = 0; j < p; ++j) five *= 5;
        const std::uint32_t factor = 1 + random() % ((1U << 24) / five);
        const int e = std::uniform_int_distribution<int>(0, 104)(random);
        shows_alike(std::ldexp(static_cast<float>(factor * five), e), failures);
    }
    for (std::uint32_t whole = 10000000; whole <= (1U << 24) && failures < 10; ++whole) {
        if (whole % 10 == 5 || whole % 10 == 4) shows_alike(static_cast<float>(whole), failures);
    }
    for (int i = 0; i < 100000 && failures < 10; ++i) {
        const auto subnormal = static_cast<std::uint32_t>(random() % (1U << 23));
        shows_alike(std::bit_cast<float>(subnormal), failures);
        shows_alike(std::bit_cast<float>((1U << 31) | subnormal), failures);
    }
}

}  // namespace
}  // namespace tick
