#include "number_text.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "digit_string.h"

namespace tick {

namespace {

constexpr int widest_fixed = 7;  // digits before the point, and places after it

// A text laid out in place. The longest form, "-1.234567E+38 ", has 14 bytes, so the text is
// made without a growing string and becomes one std::string at the end, short enough that the
// string keeps it without allocating.
struct ShortText {
    std::array<char, 16> bytes{};
    std::size_t size = 0;
};

void put(ShortText& text, char c) {
    text.bytes[text.size++] = c;
}

void put_zeros(ShortText& text, int count) {
    for (int i = 0; i < count; ++i) put(text, '0');
}

// The `count` decimal digits of `digits`, most significant first: written from the last one
// back, as division gives them.
void put_digits(ShortText& text, std::uint32_t digits, int count) {
    for (int i = count - 1; i >= 0; --i) {
        text.bytes[text.size + i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    text.size += count;
}

int digit_count(std::uint32_t digits) {
    int count = 1;
    for (std::uint32_t bound = 10; count < 10 && digits >= bound; bound *= 10) ++count;
    return count;
}

// The number without its sign position: fixed form inside the range, exponent form outside.
void put_layout(ShortText& text, const DigitString& number) {
    const int count = digit_count(number.digits);
    const int power = number.power;
    const int before_point = count + power;

    if (power < -widest_fixed || power > widest_fixed || before_point > widest_fixed) {
        std::uint32_t divisor = 1;
        for (int i = 1; i < count; ++i) divisor *= 10;
        put_digits(text, number.digits / divisor, 1);
        if (count > 1) {
            put(text, '.');
            put_digits(text, number.digits % divisor, count - 1);
        }
        // A single's decimal exponent lies between -45 and 38: always two digits.
        const int exponent = before_point - 1;
        put(text, 'E');
        put(text, exponent < 0 ? '-' : '+');
        put_digits(text, static_cast<std::uint32_t>(std::abs(exponent)), 2);
        return;
    }
    if (before_point > 0) {
        if (power >= 0) {
            put_digits(text, number.digits, count);
            put_zeros(text, power);
            return;
        }
        std::uint32_t divisor = 1;
        for (int i = 0; i < -power; ++i) divisor *= 10;
        put_digits(text, number.digits / divisor, before_point);
        put(text, '.');
        put_digits(text, number.digits % divisor, -power);
        return;
    }
    put(text, '.');
    put_zeros(text, -before_point);
    put_digits(text, number.digits, count);
}

// The sign position: a minus, or in the screen's form a blank.
void put_sign(ShortText& text, bool negative, bool display) {
    if (negative) {
        put(text, '-');
    } else if (display) {
        put(text, ' ');
    }
}

void put_number(ShortText& text, float value, bool display) {
    if (!std::isfinite(value)) {
        // Numbers the programs hold are always finite; these texts only keep the forms total.
        put_sign(text, value < 0, display);  // false for NAN
        for (const char c : std::string_view(std::isnan(value) ? "NAN" : "INF")) put(text, c);
    } else {
        const DigitString number = digit_string(value);
        put_sign(text, number.negative, display);
        put_layout(text, number);
    }
    if (display) put(text, ' ');
}

}  // namespace

std::string format_display(float value) {
    ShortText text;
    put_number(text, value, true);
    return std::string(text.bytes.data(), text.size);
}

std::string format_plain(float value) {
    ShortText text;
    put_number(text, value, false);
    return std::string(text.bytes.data(), text.size);
}

}  // namespace tick
