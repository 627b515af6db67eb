#pragma once
// Outside text in tickbmp's messages: a file name or a command-line argument may hold anything,
// and shown as it is a control character (Esc, a C1 code) would act on the terminal instead of
// being seen. Each control character is shown as its number, <U+001B>, as a character of a text
// is named; a byte that is no part of UTF-8 as <0xFF>. Everything else stays as it is.

#include <string>
#include <string_view>

namespace tick {

std::string shown_text(std::string_view text);

// C0, DEL and C1: the characters that a terminal acts on.
bool is_control_character(char32_t code);

}  // namespace tick
