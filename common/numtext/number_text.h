#pragma once
// How the programs show, write and read numbers: every value is an IEEE single, shown with at
// most seven significant digits.

#include <cstddef>
#include <string>
#include <string_view>

namespace tick {

// The screen's form: a blank or minus, the digits, one trailing blank (" 100 ", "-.5 ").
std::string format_display(float value);

// The settings files' form: the display form without its leading blank and trailing blank.
std::string format_plain(float value);

// One number read from the start of a text. `end` is just past the last byte of the number (its
// last digit, exponent part or type mark): blanks inside a number are skipped, blanks after it
// are left to the caller, so "12  " and "12 abc" both end at 2.
// The fields in this order fill 16 bytes, which a call returns in two registers.
struct ParsedNumber {
    float value = 0.0F;
    int error = 0;        // 0, error::overflow or error::type_mismatch
    std::size_t end = 0;  // where the number stopped: the first byte that cannot continue it
};

ParsedNumber parse_number(std::string_view text);

}  // namespace tick
