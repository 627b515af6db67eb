#include "common/numtext/number_text.h"

#include <cmath>

#include "common/numtext/digit_string.h"

namespace tick {

namespace {

constexpr int widest_fixed = 7;  // digits before the point, and places after it

// The number without its sign position: fixed form inside the range, exponent form outside.
// The texts are built by appending to one string.
std::string layout(const DigitString& number) {
    const std::string& digits = number.digits;
    const int count = static_cast<int>(digits.size());
    const int power = number.power;
    const int before_point = count + power;
    std::string text;
    text.reserve(digits.size() + widest_fixed + 2);

    if (power < -widest_fixed || power > widest_fixed || before_point > widest_fixed) {
        text += digits[0];
        if (count > 1) {
            text += '.';
            text.append(digits, 1);
        }
        const int exponent = before_point - 1;
        const int magnitude = std::abs(exponent);
        text += exponent < 0 ? "E-" : "E+";
        if (magnitude < 10) text += '0';
        text += std::to_string(magnitude);
        return text;
    }
    if (before_point > 0) {
        if (power >= 0) {
            text += digits;
            text.append(static_cast<std::size_t>(power), '0');
            return text;
        }
        text.append(digits, 0, static_cast<std::size_t>(before_point));
        text += '.';
        text.append(digits, static_cast<std::size_t>(before_point));
        return text;
    }
    text += '.';
    text.append(static_cast<std::size_t>(-before_point), '0');
    text += digits;
    return text;
}

// Numbers the programs hold are always finite; these texts only keep the forms total.
std::string layout_of(float value, bool& negative) {
    if (std::isnan(value)) {
        negative = false;
        return "NAN";
    }
    if (std::isinf(value)) {
        negative = value < 0;
        return "INF";
    }
    const DigitString number = digit_string(value);
    negative = number.negative;
    return layout(number);
}

}  // namespace

std::string format_display(float value) {
    bool negative = false;
    const std::string body = layout_of(value, negative);
    std::string text;
    text.reserve(body.size() + 2);
    text += negative ? '-' : ' ';
    text += body;
    text += ' ';
    return text;
}

std::string format_plain(float value) {
    bool negative = false;
    std::string body = layout_of(value, negative);
    if (!negative) return body;
    std::string text;
    text.reserve(body.size() + 1);
    text += '-';
    text += body;
    return text;
}

}  // namespace tick
