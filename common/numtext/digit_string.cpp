#include "digit_string.h"

#include <bit>
#include <cstdint>
#include <string>

#include "big_unsigned.h"
#include "power_of_ten.h"

namespace tick {

namespace {

constexpr int kept_digits = 7;
constexpr std::uint64_t seven_digits = 10000000;   // the smallest number of eight digits
constexpr std::uint64_t eight_digits = 100000000;  // the smallest number of nine digits

// A single is mantissa * 2^exponent exactly.
struct Binary {
    std::uint32_t mantissa = 0;
    int exponent = 0;
    bool negative = false;
};

Binary binary_of(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    Binary binary{bits & 0x7FFFFF, -149, (bits >> 31) != 0};
    if (biased != 0) {
        binary.mantissa |= 0x800000;
        binary.exponent = biased - 150;
    }
    return binary;
}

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

// floor(mantissa * 2^exponent / 10^power), where it is certain and fits in 64 bits.
std::optional<std::uint64_t> scaled_down(const Binary& binary, int power) {
    if (-power < lowest_power_of_ten || -power > highest_power_of_ten) return std::nullopt;
    // value / 10^power = mantissa * (ten.mantissa + f) * 2^(exponent + ten.exponent), and the
    // error mantissa * f stays below mantissa.
    const PowerOfTen& ten = power_of_ten(-power);
    const WideProduct product = multiply_wide(binary.mantissa, ten.mantissa);
    const int shift = -(binary.exponent + ten.exponent);
    if (shift < 1 || shift > 127) return std::nullopt;
    std::uint64_t whole = 0;
    bool certain = ten.exact;
    if (shift >= 64) {
        whole = product.high >> (shift - 64);
        const std::uint64_t rest_high = product.high & ((std::uint64_t{1} << (shift - 64)) - 1);
        // The fraction is certain unless it lies within the error below the next whole number.
        certain = certain || rest_high != (std::uint64_t{1} << (shift - 64)) - 1 ||
                  product.low <= ~std::uint64_t{binary.mantissa};
    } else {
        if ((product.high >> shift) != 0) return std::nullopt;
        whole = (product.high << (64 - shift)) | (product.low >> shift);
        const std::uint64_t rest = product.low & ((std::uint64_t{1} << shift) - 1);
        certain = certain || rest + binary.mantissa < (std::uint64_t{1} << shift);
    }
    if (certain) return whole;

    // Near a whole number, the quotient may be that whole number exactly: then 5^power divides
    // the mantissa (so power is at most 10), and the quotient needs no power of ten at all.
    if (power < 1 || power > 10) return std::nullopt;
    std::uint32_t five_to_power = 1;
    for (int i = 0; i < power; ++i) five_to_power *= 5;
    if (binary.mantissa % five_to_power != 0) return std::nullopt;
    const std::uint64_t odd_part = binary.mantissa / five_to_power;
    const int twos = binary.exponent - power;
    if (twos >= 0) return twos < 32 ? std::optional<std::uint64_t>{odd_part << twos} : std::nullopt;
    return -twos < 64 ? odd_part >> -twos : 0;
}

}  // namespace

DigitString digit_string(float value) {
    if (const auto fast = digit_string_fast(value)) return *fast;
    return digit_string_exact(value);
}

std::optional<DigitString> digit_string_fast(float value) {
    const Binary binary = binary_of(value);
    if (binary.mantissa == 0) return DigitString{};

    // 10^decimal <= value < 10^(decimal + 2) from the binary exponent (log10 2 is about
    // 1233 / 4096), so value / 10^(decimal - 7) has eight or nine digits; a wrong estimate only
    // costs another step.
    const int binary_exponent = std::bit_width(binary.mantissa) - 1 + binary.exponent;
    int power = ((binary_exponent * 1233) >> 12) - kept_digits;
    std::optional<std::uint64_t> eight = scaled_down(binary, power);
    if (eight && *eight < seven_digits) eight = scaled_down(binary, --power);
    if (!eight || *eight < seven_digits) return std::nullopt;
    // floor(floor(x) / 10) = floor(x / 10), so dropping digits stays exact.
    for (; *eight >= eight_digits; ++power) *eight /= 10;

    // Seven digits, rounded on the eighth alone; a carry out of the seventh gives 10^7.
    std::uint64_t kept = *eight / 10;
    ++power;
    if (*eight % 10 >= 5) ++kept;
    while (kept % 10 == 0) {
        kept /= 10;
        ++power;
    }
    return DigitString{static_cast<std::uint32_t>(kept), power, binary.negative};
}

DigitString digit_string_exact(float value) {
    const Binary binary = binary_of(value);
    if (binary.mantissa == 0) return DigitString{};

    // A single is mantissa * 2^exponent exactly; with a negative exponent that is
    // mantissa * 5^-exponent tenths to the power -exponent, a whole number of decimal digits.
    BigUnsigned whole = big_from(binary.mantissa);
    int power = 0;
    if (binary.exponent >= 0) {
        shift_left(whole, binary.exponent);
    } else {
        multiply_by_power_of_five(whole, -binary.exponent);
        power = binary.exponent;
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
    return DigitString{static_cast<std::uint32_t>(std::stoul(digits)), power, binary.negative};
}

}  // namespace tick
