#pragma once
// UTF-8, the terminal's and the file system's encoding: one decoder and one encoder for the
// whole program.

#include <cstddef>
#include <string>
#include <string_view>

namespace tick {

// A UTF-8 character from `at` on: its length (0 when the byte there cannot begin one or its
// next byte is no continuation), whether all of it has come, and its code point.
struct Utf8Char {
    std::size_t length = 0;
    bool complete = false;
    char32_t code = 0;
};

Utf8Char read_utf8(std::string_view input, std::size_t at);

// Whether what read_utf8 found is a character: all of it, in its shortest form, no surrogate.
bool is_character(const Utf8Char& character);

// The characters of a UTF-8 text, for laying it out in columns: each byte that is no
// continuation byte begins one.
std::size_t utf8_characters(std::string_view text);

// Appends the UTF-8 form of one character.
void append_utf8(std::string& out, char32_t character);

// Appends the UTF-16 form of one character (a pair above U+FFFF), as Windows takes text.
void append_utf16(std::u16string& out, char32_t character);

// A UTF-8 text as UTF-16, as a Windows console shows it; a broken sequence becomes the
// replacement character.
std::u16string utf16_from_utf8(std::string_view text);

}  // namespace tick
