#include "common/numtext/digit_string.h"

#include <bit>
#include <cstdint>

#include "common/numtext/big_unsigned.h"

namespace tick {

namespace {

constexpr int kept_digits = 7;

// Adds one to the last digit, carrying; a carry out of the first digit gives one more digit,
// which the caller balances by raising the power.
bool round_up(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

}  // namespace

DigitString digit_string(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    std::uint32_t mantissa = bits & 0x7FFFFF;
    int exponent = -149;
    if (biased != 0) {
        mantissa |= 0x800000;
        exponent = biased - 150;
    }
    if (mantissa == 0) return DigitString{};

    // A single is mantissa * 2^exponent exactly; with a negative exponent that is
    // mantissa * 5^-exponent tenths to the power -exponent, a whole number of decimal digits.
    BigUnsigned whole = big_from(mantissa);
    int power = 0;
    if (exponent >= 0) {
        shift_left(whole, exponent);
    } else {
        multiply_by_power_of_five(whole, -exponent);
        power = exponent;
    }
    std::string digits = decimal_digits(whole);

    if (digits.size() > kept_digits) {
        const bool up = digits[kept_digits] >= '5';
        power += static_cast<int>(digits.size()) - kept_digits;
        digits.resize(kept_digits);
        if (up && round_up(digits)) {
            digits.pop_back();
            ++power;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++power;
    }
    return DigitString{digits, power, negative};
}

}  // namespace tick
