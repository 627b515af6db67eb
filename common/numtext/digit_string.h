#pragma once
// The significant digits of a single as both number forms show them: at most seven, rounded on
// the eighth digit of the exact decimal value alone.

#include <cstdint>
#include <optional>

namespace tick {

// The magnitude is `digits` (a number of 1 to 7 decimal digits, no trailing zero) times
// 10^`power`; zero is 0 with power 0 and never negative. The digits are held as a number, so
// that nothing is allocated or copied until the text is laid out.
struct DigitString {
    std::uint32_t digits = 0;
    int power = 0;
    bool negative = false;
};

// Only for finite values.
DigitString digit_string(float value);

// The two ways that digit_string chooses between, apart so that the tests can hold one against
// the other. The fast one finds the first eight digits by one product with a truncated power of
// ten and answers only where the error bound leaves them certain; the exact one writes out the
// whole exact decimal value with the big integer and always answers.
std::optional<DigitString> digit_string_fast(float value);
DigitString digit_string_exact(float value);

}  // namespace tick
