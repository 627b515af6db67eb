#include <algorithm>
#include <cstdint>

#include "nearest_single.h"
#include "number_text.h"
#include "run_time_error.h"

namespace tick {

namespace {

constexpr std::int64_t exponent_limit = 32767;

// Blanks of either kind and line ends may stand anywhere inside a decimal number. They are
// skipped only on the way to a byte that continues the number, so `end` never covers
// trailing ones.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::size_t skip_blanks(std::string_view text, std::size_t at) {
    while (at < text.size() && is_blank(text[at])) ++at;
    return at;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The value of c as a digit of `base` (8 or 16), or -1.
int digit_value(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    return value < base ? value : -1;
}

char byte_at(std::string_view text, std::size_t at) {
    return at < text.size() ? text[at] : '\0';
}

ParsedNumber success(float value, std::size_t end) {
    return ParsedNumber{.value = value, .error = 0, .end = end};
}

ParsedNumber failure(std::size_t end, int error) {
    return ParsedNumber{.value = 0.0F, .error = error, .end = end};
}

// &H hex, &O octal or & directly followed by octal digits; no blanks inside.
ParsedNumber parse_integer_form(std::string_view text, std::size_t ampersand) {
    std::size_t end = ampersand + 1;
    int base = 8;
    const char letter = byte_at(text, end);
    const bool lettered = letter == 'H' || letter == 'h' || letter == 'O' || letter == 'o';
    if (lettered) {
        if (letter == 'H' || letter == 'h') base = 16;
        ++end;
    } else if (digit_value(letter, 8) < 0) {
        return success(0.0F, end);
    }
    bool negative = false;
    const char sign = byte_at(text, end);
    if (lettered && (sign == '+' || sign == '-')) {
        negative = sign == '-';
        ++end;
    }

    constexpr std::uint64_t widest = 0xFFFFFFFF;
    std::uint64_t magnitude = 0;
    bool too_wide = false;
    for (int digit = digit_value(byte_at(text, end), base); digit >= 0;
         digit = digit_value(byte_at(text, end), base)) {
        magnitude = magnitude * base + digit;
        if (magnitude > widest) {
            too_wide = true;
            magnitude = widest + 1;  // keeps reading the digits without wrapping
        }
        ++end;
    }
    if (too_wide) return failure(end, error::overflow);

    // 0..FFFF is a 16-bit two's-complement number, anything else a 32-bit one.
    std::int64_t number =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (number >= 0 && number <= 0xFFFF) {
        number = static_cast<std::int16_t>(number);
    } else if (number > 0) {
        number = static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
    } else if (number < INT32_MIN) {
        return failure(end, error::overflow);
    }
    const auto size = static_cast<std::uint64_t>(number < 0 ? -number : number);
    return success(nearest_single(size, 0, number < 0).value, end);
}

// Whether a whole number written as digits * 10^power fits the range of its type mark.
bool fits(std::uint64_t digits, std::int64_t power, bool negative, std::uint64_t largest) {
    if (digits == 0) return true;
    if (power > 0) return false;  // more than 18 digits
    return digits <= (negative ? largest + 1 : largest);
}

// Blanks are taken only on the way to a byte that continues the number: the position of that
// byte, or `at` when what follows the blanks does not continue it.
template <typename Continues>
std::size_t past_blanks_if(std::string_view text, std::size_t at, Continues continues) {
    if (at == text.size() || !is_blank(text[at])) return at;  // the common case: no blank
    const std::size_t next = skip_blanks(text, at);
    return next < text.size() && continues(text[next]) ? next : at;
}

// The digits of a decimal number read so far: its value is digits * 10^power.
struct Mantissa {
    std::uint64_t digits = 0;
    std::int64_t power = 0;
    std::size_t written = 0;  // digits read, leading zeros included
    bool point = false;
};

constexpr std::size_t significant_limit = 18;

// Only the first 18 significant digits are taken. `digits` holds fewer than 18 of them exactly
// while it is below 10^17 (leading zeros leave it at 0). A digit not taken before the point
// still counts toward the magnitude; after the point it is dropped.
Mantissa taken_by_rule(std::string_view run, Mantissa mantissa) {
    constexpr std::uint64_t takes_one_more = 100000000000000000;  // 10^17
    for (const char c : run) {
        if (mantissa.digits < takes_one_more) {
            mantissa.digits = mantissa.digits * 10 + static_cast<unsigned char>(c - '0');
            if (mantissa.point) --mantissa.power;
        } else if (!mantissa.point) {
            ++mantissa.power;
        }
    }
    return mantissa;
}

// A run of digits without blanks: the bulk of every number, so one tight loop. While the
// number has at most 18 digits in all, leading zeros included, each one is taken; only a
// longer one needs the rule, digit by digit.
std::size_t take_digits(std::string_view text, std::size_t at, Mantissa& mantissa) {
    const std::size_t first = at;
    std::uint64_t digits = mantissa.digits;  // a local, so that it stays in a register
    for (; at < text.size() && is_digit(text[at]); ++at) {
        digits = digits * 10 + static_cast<unsigned char>(text[at] - '0');
    }
    const std::size_t count = at - first;
    mantissa.written += count;
    if (mantissa.written <= significant_limit) {
        mantissa.digits = digits;
        if (mantissa.point) mantissa.power -= static_cast<std::int64_t>(count);
    } else {
        mantissa = taken_by_rule(text.substr(first, count), mantissa);
    }
    return at;
}

// Digits with at most one point, blanks allowed between them; returns the end of the last
// digit or point taken.
std::size_t take_mantissa(std::string_view text, std::size_t at, Mantissa& mantissa) {
    for (;;) {
        at = take_digits(text, at, mantissa);
        if (at == text.size()) return at;
        if (text[at] == '.' && !mantissa.point) {
            mantissa.point = true;  // a second point ends the number
            ++at;
            continue;
        }
        const bool point = mantissa.point;
        const std::size_t next = past_blanks_if(
            text, at, [point](char c) { return is_digit(c) || (c == '.' && !point); });
        if (next == at) return at;
        at = next;
    }
}

bool is_exponent_letter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// The exponent part after its letter: a sign and digits, blanks allowed between them. Returns
// the end of what it took and adds the exponent to `power`; the exponent saturates, so that a
// huge one never wraps into an ordinary value.
std::size_t take_exponent(std::string_view text, std::size_t end, std::int64_t& power) {
    std::size_t at = skip_blanks(text, end);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        end = at + 1;
    }
    std::int64_t exponent = 0;
    for (at = end;;) {
        for (; at < text.size() && is_digit(text[at]); ++at) {
            exponent = std::min(exponent * 10 + (text[at] - '0'), exponent_limit);
        }
        const std::size_t next = past_blanks_if(text, at, is_digit);
        if (next == at) break;
        at = next;
    }
    power += negative ? -exponent : exponent;
    return at;
}

bool is_mark(char c) {
    return c == '!' || c == '#' || c == '%' || c == '&';
}

ParsedNumber parse_decimal(std::string_view text, std::size_t start) {
    std::size_t end = 0;  // just past the last byte that belongs to the number
    bool negative = false;
    if (byte_at(text, start) == '+' || byte_at(text, start) == '-') {
        negative = text[start] == '-';
        end = start + 1;
    }
    Mantissa mantissa;
    end = take_mantissa(text, end, mantissa);
    if (mantissa.written == 0) return success(0.0F, end);

    // An exponent part and a mark may follow, each after blanks.
    bool whole = !mantissa.point;
    std::size_t at = skip_blanks(text, end);
    if (at < text.size() && is_exponent_letter(text[at])) {
        whole = false;
        end = take_exponent(text, at + 1, mantissa.power);
        at = skip_blanks(text, end);
    }
    char mark = '\0';
    if (at < text.size() && is_mark(text[at])) {
        mark = text[at];
        end = at + 1;
    }

    const NearestSingle nearest = nearest_single(mantissa.digits, mantissa.power, negative);
    if (nearest.overflow) return failure(end, error::overflow);
    if (mark == '%' && !(whole && fits(mantissa.digits, mantissa.power, negative, 32767))) {
        return failure(end, error::type_mismatch);
    }
    if (mark == '&' && !(whole && fits(mantissa.digits, mantissa.power, negative, 2147483647))) {
        return failure(end, error::type_mismatch);
    }
    return success(nearest.value, end);
}

}  // namespace

ParsedNumber parse_number(std::string_view text) {
    const std::size_t start = skip_blanks(text, 0);
    if (byte_at(text, start) == '&') return parse_integer_form(text, start);
    return parse_decimal(text, start);
}

}  // namespace tick
