#pragma once
// The significant digits of a single as both number forms show them: at most seven, rounded on
// the eighth digit of the exact decimal value alone.

#include <string>

namespace tick {

// The magnitude is `digits` (1 to 7 digits, no trailing zero) times 10^`power`; zero is "0"
// with power 0 and never negative.
struct DigitString {
    std::string digits = "0";
    int power = 0;
    bool negative = false;
};

// Only for finite values.
DigitString digit_string(float value);

}  // namespace tick
