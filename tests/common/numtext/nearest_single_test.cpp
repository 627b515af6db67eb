#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "nearest_single.h"

// The fast way must give what the big-integer way gives, bit for bit, wherever it answers; it
// may decline, and then the big integer answers.

namespace tick {
namespace {

struct Decimal {
    std::uint64_t digits = 0;
    std::int64_t power = 0;
    bool negative = false;
};

// Holds the fast reading against the exact one; returns whether the fast one answered.
bool reads_alike(const Decimal& d, int& failures) {
    const auto fast = nearest_single_fast(d.digits, d.power, d.negative);
    if (!fast) return false;
    const NearestSingle exact = nearest_single_exact(d.digits, d.power, d.negative);
    if ((exact.overflow ||
         std::bit_cast<std::uint32_t>(*fast) != std::bit_cast<std::uint32_t>(exact.value)) &&
        failures++ < 10) {
        ADD_FAILURE() << (d.negative ? "-" : "") << d.digits << "E" << d.power << ": fast "
                      << std::hexfloat << *fast << ", exact " << exact.value
                      << (exact.overflow ? " (overflow)" : "");
    }
    return true;
}

// A random number of 1 to 18 digits, so that short and long digit strings are both common.
std::uint64_t random_digits(std::mt19937_64& random) {
    const int count = std::uniform_int_distribution<int>(1, 18)(random);
    std::uint64_t low = 1;
    for (int i = 1; i < count; ++i) low *= 10;
    return std::uniform_int_distribution<std::uint64_t>(low, low * 10 - 1)(random);
}

TEST(FastReading, AgreesWithTheExactWayOnRandomDecimals) {
    std::mt19937_64 random(11);
    int failures = 0;
    int answered = 0;
    int declined = 0;
    for (int i = 0; i < 1500000 && failures < 10; ++i) {
        const Decimal d{random_digits(random), std::uniform_int_distribution<int>(-70, 40)(random),
                        (random() & 1) != 0};
        if (reads_alike(d, failures)) {
            ++answered;
        } else {
            const NearestSingle exact = nearest_single_exact(d.digits, d.power, false);
            if (!exact.overflow && exact.value > std::numeric_limits<float>::denorm_min()) {
                ++declined;
            }
        }
    }
    // Declining a result between the smallest subnormal and the largest single is only for the
    // rare value within the error bound of a half-way point.
    EXPECT_LT(declined, (answered + declined) / 10000) << "answered " << answered;
}

// Whole numbers up to 2^24 are singles exactly and take a way of their own; past 2^24 they
// round. Both sides of that seam, and the smallest ones.
TEST(FastReading, AgreesWithTheExactWayOnWholeNumbers) {
    int failures = 0;
    for (std::uint64_t step = 0; step <= 4096 && failures < 10; ++step) {
        for (const std::uint64_t digits : {step + 1, (std::uint64_t{1} << 24) - 2048 + step}) {
            EXPECT_TRUE(reads_alike(Decimal{digits, 0, false}, failures)) << digits;
            EXPECT_TRUE(reads_alike(Decimal{digits, 0, true}, failures)) << digits;
        }
    }
}

// Half-way points between neighbouring singles and the decimals just beside them, where a
// result of the wrong side or a tie broken the wrong way would show. A half-way point is
// (2m + 1) * 2^k: for k >= 0 a whole number, for k < 0 the digits (2m + 1) * 5^-k at 10^k.
TEST(FastReading, AgreesWithTheExactWayAtHalfWayPoints) {
    std::mt19937_64 random(12);
    int failures = 0;
    auto check_beside = [&](std::uint64_t digits, std::int64_t power) {
        for (const std::uint64_t d : {digits - 1, digits, digits + 1}) {
            reads_alike(Decimal{d, power, false}, failures);
            reads_alike(Decimal{d, power, true}, failures);
        }
    };
    for (int i = 0; i < 100000 && failures < 10; ++i) {
        const std::uint64_t odd = 2 * (random() % (1U << 24) | (1U << 23)) + 1;  // 25 bits
        const int k = std::uniform_int_distribution<int>(-14, 34)(random);
        if (k >= 0) {
            std::uint64_t whole = odd << k;  // below 2^59, so at most 18 digits
            check_beside(whole, 0);
            std::int64_t power = 0;
            while (whole % 10 == 0) {
                whole /= 10;
                ++power;
            }
            check_beside(whole, power);
        } else {
            std::uint64_t digits = odd;
            for (int j = 0; j < -k; ++j) digits *= 5;
            check_beside(digits, k);
        }
    }
    // The 18-digit decimals nearest to half-way points over the whole range of singles, and
    // as many again among the subnormals, which keep fewer bits.
    char buffer[64];
    for (int i = 0; i < 200000 && failures < 10; ++i) {
        const std::uint32_t below = i % 2 == 0 ? 0x7F7FFFFF : 0x800000;
        const float low = std::bit_cast<float>(static_cast<std::uint32_t>(random() % below));
        const double half_way =
            (static_cast<double>(low) + static_cast<double>(std::nextafter(low, INFINITY))) / 2;
        std::snprintf(buffer, sizeof buffer, "%.17e", half_way);
        const std::string text = buffer;
        const std::uint64_t digits = std::stoull(text.substr(0, 1) + text.substr(2, 17));
        const int exponent = std::stoi(text.substr(text.find('e') + 1));
        check_beside(digits, exponent - 17);
    }
}

// Near the ends of the range the fast way must answer alike or decline: at the seam of the
// subnormals below 2^-126, at the smallest subnormal, and at the overflow above the largest
// single.
TEST(FastReading, AgreesWithTheExactWayAtTheRangeEnds) {
    std::mt19937_64 random(13);
    int failures = 0;
    const Decimal edges[] = {
        {1175494350822287508, -56, false},  // 2^-126 = 1.17549435082228750797E-38
        {1175494280757364291, -56, false},  // the half-way point below it
        {3402823466385288598, 20, false},   // the largest single
        {3402823567797336616, 20, false},   // half-way from it to 2^128
        {1401298464324817071, -63, false},  // the smallest subnormal
    };
    for (const auto& edge : edges) {
        for (std::uint64_t step = 0; step < 2000000 && failures < 10; step += 1 + random() % 9973) {
            reads_alike(Decimal{edge.digits + step, edge.power, false}, failures);
            reads_alike(Decimal{edge.digits - step, edge.power, true}, failures);
            // The same points with fewer digits.
            reads_alike(Decimal{(edge.digits + step) / 100000000000, edge.power + 11}, failures);
        }
    }
}

}  // namespace
}  // namespace tick
