// parse_number over any bytes: it stops inside the text, fails only with Overflow or Type
// mismatch, and a value it gives is finite and survives being written and read again. The same
// bytes also test the number text's fast ways against its exact ones.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "digit_string.h"
#include "fuzz_support.h"
#include "nearest_single.h"
#include "number_text.h"
#include "run_time_error.h"

namespace tick::fuzz {
namespace {

bool same(const ParsedNumber& a, const ParsedNumber& b) {
    return std::bit_cast<std::uint32_t>(a.value) == std::bit_cast<std::uint32_t>(b.value) &&
           a.end == b.end && a.error == b.error;
}

bool is_number_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::size_t first_non_blank(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && is_number_blank(text[at])) ++at;
    return at;
}

// A whole number of at most 15 digits, blanks aside, is exact in a double, and converting that
// double to a single rounds once: the nearest single, worked out without the reader.
void check_short_whole_number(std::string_view number, float value) {
    std::string digits;
    bool negative = false;
    for (const char c : number) {
        if (is_number_blank(c)) continue;
        if ((c == '-' || c == '+') && digits.empty()) {
            negative = c == '-';
            continue;
        }
        if (c < '0' || c > '9') return;
        digits += c;
    }
    if (digits.empty() || digits.size() > 15) return;
    const double exact = std::stod(digits);
    const auto expected = static_cast<float>(negative ? -exact : exact);
    check(value == expected, "a short whole number reads as its nearest single");
}

// A decimal number of at most 18 significant digits (all of which take part), read by the C
// library in long double and rounded once more to a single. Rounding twice can only differ
// from rounding once within 2^-64 of a midpoint between two singles; no such case has come up.
std::optional<long double> library_value(std::string_view number) {
    std::string plain;
    int significant = 0;
    bool exponent = false;
    for (const char c : number) {
        if (is_number_blank(c)) continue;
        if (c >= '0' && c <= '9') {
            if (!exponent && (significant > 0 || c != '0')) ++significant;
        } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            if (exponent) return std::nullopt;
            exponent = true;
            plain += 'E';
            continue;
        } else if (c != '+' && c != '-' && c != '.') {
            return std::nullopt;  // a type mark or an integer form
        }
        plain += c;
    }
    if (significant > 18) return std::nullopt;
    // A letter without digits is exponent 0, which the library would not read.
    if (!plain.empty() && (plain.back() == 'E' || plain.back() == '+' || plain.back() == '-')) {
        plain += '0';
    }
    return std::strtold(plain.c_str(), nullptr);
}

void check_against_library(std::string_view number, const ParsedNumber& parsed) {
    const auto value = library_value(number);
    if (!value) return;
    const auto expected = static_cast<float>(*value);
    if (parsed.error == error::overflow) {
        check(std::isinf(expected), "Overflow only beyond the largest single");
    } else if (parsed.error == 0) {
        check(parsed.value == expected, "a decimal number reads as its nearest single");
    }
}

// The plain form's value: the first seven significant digits of the exact value, the eighth
// rounding half up, the rest not looked at. The C library prints the exact digits.
void check_plain_digits(float value, const std::string& plain) {
    std::array<char, 96> exact{};
    std::snprintf(exact.data(), exact.size(), "%.60e", static_cast<double>(value));
    const std::string_view printed(exact.data());
    const bool negative = printed.front() == '-';
    const std::string_view body = printed.substr(negative ? 1 : 0);
    const auto e = body.find('e');
    std::string digits(1, body[0]);
    digits += body.substr(2, 7);  // the first 8 digits
    int exponent = std::atoi(std::string(body.substr(e + 1)).c_str());
    const bool up = digits[7] >= '5';
    digits.resize(7);
    if (up) {
        int at = 6;
        while (at >= 0 && digits[at] == '9') digits[at--] = '0';
        if (at < 0) {
            digits.insert(digits.begin(), '1');
            digits.resize(7);
            ++exponent;
        } else {
            ++digits[at];
        }
    }
    std::string rounded = negative ? "-" : "";
    rounded += digits[0];
    rounded += '.';
    rounded += digits.substr(1);
    rounded += 'e';
    rounded += std::to_string(exponent);
    check(std::strtold(plain.c_str(), nullptr) == std::strtold(rounded.c_str(), nullptr),
          "the plain form holds the first seven digits, rounded at the eighth");
}

void check_value(std::string_view text, const ParsedNumber& number) {
    check(std::isfinite(number.value), "a value read is finite");

    // The plain form reads whole, to a value within its seven digits. That value may differ
    // from the one written, and even show another form (the single nearest to 1E+28 shows as
    // 9.999999E+27): seven digits do not hold every single. From then on a value read from its
    // plain form writes the same form and reads back bit for bit.
    const std::string plain = format_plain(number.value);
    check_plain_digits(number.value, plain);
    const ParsedNumber back = parse_number(plain);
    check(back.error == 0 && back.end == plain.size(), "the plain form reads whole");
    check(std::fabs(back.value - number.value) <= std::fabs(number.value) * 1e-6F,
          "the plain form reads back within its seven digits");
    const std::string plain_again = format_plain(back.value);
    const ParsedNumber again = parse_number(plain_again);
    check(same(again, ParsedNumber{.value = back.value, .error = 0, .end = plain_again.size()}) &&
              format_plain(again.value) == plain_again,
          "a value read from its plain form writes that form and reads back bit for bit");
    if (std::fabs(number.value) < 1e7F && number.value == std::trunc(number.value)) {
        check(back.value == number.value, "a whole number below 10^7 comes back unchanged");
    }

    const std::size_t start = first_non_blank(text);
    const std::string_view number_text = text.substr(start, number.end - start);
    check_short_whole_number(number_text, number.value);
    if (!number_text.empty() && number_text.back() == '%') {
        check(number.value == std::trunc(number.value) && number.value >= -32768 &&
                  number.value <= 32767,
              "a number marked % is a whole number of 16 bits");
    }

    // A minus before a decimal number gives the same magnitude, exactly.
    const char first = start < text.size() ? text[start] : '\0';
    if ((first >= '0' && first <= '9') || first == '.') {
        std::string minus = "-";
        minus += text.substr(start);
        const ParsedNumber negated = parse_number(minus);
        check(negated.error == 0 && negated.end == number.end - start + 1 &&
                  negated.value == -number.value,
              "a minus sign only negates");
    }
}

// The input's first bytes also stand for any single and for any decimal digits * 10^power:
// the fast ways of showing and reading agree with the exact ones wherever they answer, and the
// plain form of any single holds its first seven digits.
void check_fast_ways(FuzzInput input) {
    if (input.bytes.size() < 13) return;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t{take_byte(input)} << (8 * i);
    const auto value = std::bit_cast<float>(bits);
    if (std::isfinite(value)) {
        const auto fast = digit_string_fast(value);
        const DigitString exact = digit_string_exact(value);
        check(!fast || (fast->digits == exact.digits && fast->power == exact.power &&
                        fast->negative == exact.negative),
              "the fast digits of a single are its exact digits");
        check_plain_digits(value, format_plain(value));
    }
    std::uint64_t digits = 0;
    for (int i = 0; i < 8; ++i) digits |= std::uint64_t{take_byte(input)} << (8 * i);
    const unsigned char last = take_byte(input);
    const int power = last % 105 - 66;  // -66 to 38, where reading does arithmetic
    const bool negative = last >= 128;
    const auto fast = nearest_single_fast(digits, power, negative);
    const NearestSingle exact = nearest_single_exact(digits, power, negative);
    check(!fast || (!exact.overflow && std::bit_cast<std::uint32_t>(*fast) ==
                                           std::bit_cast<std::uint32_t>(exact.value)),
          "the fast reading of digits and a power is the exact one");
}

}  // namespace
}  // namespace tick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tick;
    using namespace tick::fuzz;
    check_fast_ways(input_of(data, size));
    const std::string_view text = input_of(data, size).bytes;
    const ParsedNumber number = parse_number(text);
    check(number.end <= text.size(), "the number ends inside the text");
    // The number is decided by its own bytes: what follows it changes nothing.
    check(same(parse_number(text.substr(0, number.end)), number),
          "the bytes of the number alone read the same");
    const std::size_t start = first_non_blank(text);
    if (start < number.end && text[start] != '&') {
        check_against_library(text.substr(start, number.end - start), number);
    }
    if (number.error != 0) {
        check(number.error == error::overflow || number.error == error::type_mismatch,
              "the only failures are Overflow and Type mismatch");
        return 0;
    }
    check_value(text, number);
    return 0;
}
