/*
 * Makes outside text fit to print, taking one character at a time from read_utf8 and putting a
 * number in place of control characters and bytes that are not UTF-8.
 */
#include "shown_text.h"

#include <array>
#include <cstdio>

#include "utf8.h"

namespace tick {

bool is_control_character(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

std::string shown_text(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char character = read_utf8(text, at);
        std::array<char, 16> number{};
        if (!is_character(character)) {
            std::snprintf(number.data(), number.size(), "<0x%02X>",
                          static_cast<unsigned char>(text[at]));
            shown += number.data();
            // Only one byte is passed over, so a good character right after a bad byte is still
            // found.
            ++at;
            continue;
        }
        if (is_control_character(character.code)) {
            std::snprintf(number.data(), number.size(), "<U+%04X>",
                          static_cast<unsigned>(character.code));
            shown += number.data();
        } else {
            shown.append(text.substr(at, character.length));
        }
        at += character.length;
    }
    return shown;
}

}  // namespace tick
