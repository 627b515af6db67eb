/*
 * Decodes and encodes UTF-8, six bits to a continuation byte, and encodes UTF-16. read_utf8 checks
 * only the pattern of the bytes; is_character takes its result and adds the checks on the code
 * point. utf16_from_utf8 runs read_utf8 and append_utf16 over a whole text.
 */
#include "utf8.h"

namespace tick {

namespace {

// The length of a UTF-8 character from its first byte; 0 for a byte that cannot begin one.
std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could begin only overlong forms, and leads above F4 only code points past
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::size_t utf8_characters(std::string_view text) {
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

// The position must lie inside the input: the first byte is read without a check.
Utf8Char read_utf8(std::string_view input, std::size_t at) {
    const auto lead = static_cast<unsigned char>(input[at]);
    const auto length = utf8_length(lead);
    if (length == 0) return {};
    if (length == 1) return {1, true, lead};
    // Keeps the lead's payload bits: for D0 90 the mask is 1F, leaving 10 hex, and the next byte
    // makes it 410 hex, the letter А.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        // This length is what the lead announces and reaches past the input, so it is no step to
        // advance by.
        if (at + i >= input.size()) return {length, false, 0};
        const auto c = static_cast<unsigned char>(input[at + i]);
        if ((c & 0xC0) != 0x80) return {};  // not a continuation byte: the lead is alone
        code = (code << 6) | (c & 0x3F);
    }
    return {length, true, code};
}

bool is_character(const Utf8Char& character) {
    // Indexed by length: E0 80 AF decodes to 2F hex, below the 800 hex of three bytes, and is
    // refused.
    static constexpr char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    const char32_t code = character.code;
    return character.length != 0 && character.complete && code >= lowest[character.length] &&
           code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void append_utf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
        return;
    }
    // U+1F600 leaves F600 hex: its upper ten bits give D83D, its lower ten DE00.
    const char32_t above = c - 0x10000;
    out += static_cast<char16_t>(0xD800 + (above >> 10));
    out += static_cast<char16_t>(0xDC00 + (above & 0x3FF));
}

std::u16string utf16_from_utf8(std::string_view text) {
    std::u16string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = read_utf8(text, at);
        const bool whole = c.length != 0 && c.complete;
        append_utf16(out, whole ? c.code : U'\xFFFD');
        // A broken sequence costs one byte, so in D0 41 the A is still read.
        at += whole ? c.length : 1;
    }
    return out;
}

}  // namespace tick
