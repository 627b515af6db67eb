/*
 * Checks number formatting and parsing together, with the C library and plain digit arithmetic as
 * referees. One test writes and re-reads whole numbers and expects the same value back. Another
 * compares the formatted digits of random singles with digits rounded here from printf's output,
 * then compares the parser's reading of that text with strtof's. The last feeds generated decimal
 * texts to the parser and strtof alone. The random tests draw from fixed seeds, and the tests
 * limit how many failures they report.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "number_text.h"
#include "run_time_error.h"

// The C library serves as an independent oracle here: its printf writes the exact decimal
// value of a double, and its strtof rounds decimal text correctly.

namespace tick {
namespace {

// Comparing bits tells 0 from -0, which == on floats would treat as equal.
std::uint32_t bits_of(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

float random_finite(std::mt19937& random) {
    for (;;) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) return value;
    }
}

// The nearest single to a text, as the C library reads it; false when it lies beyond the range.
bool oracle_read(const std::string& text, float& value) {
    errno = 0;
    value = std::strtof(text.c_str(), nullptr);
    // Overflow comes back from strtof as an infinity. A text too small for a single gives zero or
    // a subnormal and still counts as in range.
    return !std::isinf(value);
}

// Significant digits and the power of the last one, read back from a plain form.
struct Digits {
    std::string digits;
    // The value is digits * 10^power.
    int power = 0;
    bool operator==(const Digits&) const = default;
};

// Reduces both the fixed and the exponent form to one shape, so equal values compare equal.
// ".000125" has six places after the point and gives "125" at -6; "1.5E-07" gives "15" at -7 - 1 =
// -8. Zeros before the first nonzero digit are not kept but still count as places.
Digits digits_of_plain(const std::string& text) {
    Digits result;
    int exponent = 0;
    int after_point = 0;
    bool point = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'E') {
            exponent = std::stoi(text.substr(i + 1));
            break;
        }
        if (c == '.') {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (point) ++after_point;
            if (!result.digits.empty() || c != '0') result.digits += c;
        }
    }
    if (result.digits.empty()) return Digits{"0", 0};
    result.power = exponent - after_point;
    while (result.digits.size() > 1 && result.digits.back() == '0') {
        result.digits.pop_back();
        ++result.power;
    }
    return result;
}

// The rule applied to the exact decimal value from printf: seven digits, the eighth decides.
Digits expected_digits(float value) {
    if (value == 0.0F) return Digits{"0", 0};
    char buffer[256];
    // A single's last binary place is at lowest 2^-149, so 150 decimals after the leading digit
    // hold it exactly. printf therefore rounds nothing, and the eighth digit is the true one.
    std::snprintf(buffer, sizeof buffer, "%.150e", std::fabs(static_cast<double>(value)));
    const std::string text = buffer;
    std::string all = text.substr(0, 1) + text.substr(2, 150);
    const int exponent = std::stoi(text.substr(text.find('e') + 1));
    std::string kept = all.substr(0, 7);
    // The seventh digit stands six places below the leading one.
    int power = exponent - 6;
    if (all[7] >= '5') {
        // The carry turns trailing nines into zeros. With 9999999 and an eighth digit of 5 or
        // more, i reaches -1 and the digits become 1000000 with the power one higher.
        int i = 6;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i < 0) {
            kept = '1' + kept.substr(0, 6);
            ++power;
        } else {
            ++kept[i];
        }
    }
    while (kept.size() > 1 && kept.back() == '0') {
        kept.pop_back();
        ++power;
    }
    return Digits{kept, power};
}

TEST(RoundTrip, EveryWholeNumberBelowTenToTheSeven) {
    int failures = 0;
    for (int n = -9999999; n <= 9999999 && failures < 10; ++n) {
        const float value = static_cast<float>(n);
        const std::string text = format_plain(value);
        const ParsedNumber back = parse_number(text);
        if (back.value != value || back.error != 0 || back.end != text.size() ||
            text.find('E') != std::string::npos) {
            ADD_FAILURE() << n << " was written as " << text << " and read as " << back.value;
            ++failures;
        }
    }
}

// Random bit patterns cover every exponent, subnormals included.
TEST(RoundTrip, RandomSinglesAgreeWithTheOracle) {
    std::mt19937 random(20240611);
    int failures = 0;
    for (int i = 0; i < 3000000 && failures < 10; ++i) {
        const float value = random_finite(random);
        const std::string plain = format_plain(value);
        const std::string display = format_display(value);

        const bool negative = plain[0] == '-';
        const std::string unsigned_part = negative ? plain.substr(1) : plain;
        const std::string expected_display = (negative ? "-" : " ") + unsigned_part + " ";
        const Digits expected = expected_digits(value);
        // The parsed value is held against strtof's reading of the same text, not against the
        // original single, because seven digits do not always identify a single.
        float oracle = 0.0F;
        const bool in_range = oracle_read(plain, oracle);
        const ParsedNumber back = parse_number(plain);

        const bool ok = display == expected_display && digits_of_plain(plain) == expected &&
                        in_range && back.error == 0 && back.end == plain.size() &&
                        bits_of(back.value) == bits_of(oracle) &&
                        negative == (std::signbit(value) && value != 0.0F);
        if (!ok) {
            ADD_FAILURE() << std::hexfloat << value << ": plain \"" << plain << "\" display \""
                          << display << "\" expected digits " << expected.digits << " at "
                          << expected.power << ", read " << back.value << " error " << back.error
                          << ", oracle " << oracle;
            ++failures;
        }
    }
}

// 18-digit texts just beside the half-way point between two neighbouring singles, where a
// second rounding would go wrong, and random short decimals over the whole range.
TEST(RoundTrip, DecimalTextsReadAsTheNearestSingle) {
    std::mt19937 random(7);
    int failures = 0;
    auto check = [&](const std::string& text) {
        float oracle = 0.0F;
        const bool in_range = oracle_read(text, oracle);
        const ParsedNumber got = parse_number(text);
        const bool ok = in_range ? got.error == 0 && (bits_of(got.value) == bits_of(oracle) ||
                                                      (oracle == 0.0F && got.value == 0.0F))
                                 : got.error == error::overflow;
        if (!ok && failures++ < 10) {
            ADD_FAILURE() << text << " read as " << got.value << " error " << got.error
                          << ", oracle " << oracle;
        }
    };
    char buffer[64];
    for (int i = 0; i < 1000000; ++i) {
        const float low = std::fabs(random_finite(random));
        const float high = std::nextafter(low, INFINITY);
        // The midpoint needs at most 25 significant bits, so a double holds it exactly; only
        // printing it to 18 digits can move the text off the tie.
        const double half_way = (static_cast<double>(low) + static_cast<double>(high)) / 2;
        std::snprintf(buffer, sizeof buffer, "%.17e", half_way);
        check(buffer);

        const auto mantissa =
            std::uniform_int_distribution<std::uint64_t>(1, 999999999999999999)(random);
        // With up to 18 digits in front, these exponents reach past both ends:
        // 999999999999999999E22 overflows and 1E-65 reads as zero.
        const int exponent = std::uniform_int_distribution<int>(-65, 22)(random);
        std::snprintf(buffer, sizeof buffer, "%lluE%d", static_cast<unsigned long long>(mantissa),
                      exponent);
        check(buffer);
    }
}

}  // namespace
}  // namespace tick
