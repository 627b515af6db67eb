#include "common/numtext/number_text.h"

#include <cmath>

#include "common/numtext/digit_string.h"

namespace tick {

namespace {

constexpr int widest_fixed = 7;  // digits before the point, and places after it

// The number without its sign position: fixed form inside the range, exponent form outside.
std::string layout(const DigitString& number) {
    const std::string& digits = number.digits;
    const int count = static_cast<int>(digits.size());
    const int power = number.power;
    const int before_point = count + power;

    if (power < -widest_fixed || power > widest_fixed || before_point > widest_fixed) {
        std::string text(1, digits[0]);
        if (count > 1) text += "." + digits.substr(1);
        const int exponent = before_point - 1;
        const int magnitude = std::abs(exponent);
        text += exponent < 0 ? "E-" : "E+";
        if (magnitude < 10) text += '0';
        text += std::to_string(magnitude);
        return text;
    }
    if (before_point > 0) {
        if (power >= 0) return digits + std::string(power, '0');
        return digits.substr(0, before_point) + "." + digits.substr(before_point);
    }
    return "." + std::string(-before_point, '0') + digits;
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
    return (negative ? "-" : " ") + body + " ";
}

std::string format_plain(float value) {
    bool negative = false;
    const std::string body = layout_of(value, negative);
    return negative ? "-" + body : body;
}

}  // namespace tick
