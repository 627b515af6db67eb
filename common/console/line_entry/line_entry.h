#pragma once
// Line entry: a prompt, one edited line, one item read from it; a line that does not hold
// exactly one item is asked for again after "Redo from start".

#include <optional>
#include <string>
#include <string_view>

#include "console.h"

namespace tick {

// Shows `prompt` at the cursor and returns the number typed after it. Ctrl+C ends the
// program with the break report.
float enter_number(Console& console, std::string_view prompt);

// The same for a text item.
std::string enter_text(Console& console, std::string_view prompt);

// The number item of an entered line: accepted with its value, or rejected, with the
// conversion error (Overflow, Type mismatch) when there was one.
struct NumberItem {
    bool accepted = false;
    float value = 0.0F;
    int error = 0;
};
NumberItem read_number_item(std::string_view line);

// The text item of an entered line; std::nullopt when the line is rejected.
std::optional<std::string> read_text_item(std::string_view line);

}  // namespace tick
