#include "text_line.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "bmp_layout.h"
#include "tool_failure.h"
#include "utf8.h"

namespace tick {

namespace {

// The shortest form is the only valid one, and surrogates are no characters.
bool is_valid(const Utf8Char& character) {
    const char32_t code = character.code;
    static constexpr std::array<char32_t, 5> lowest = {0, 0, 0x80, 0x800, 0x10000};
    return character.length != 0 && character.complete && code >= lowest[character.length] &&
           code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// 'Ж' (U+0416); a control character by its number alone, so that the message stays one line.
std::string character_name(char32_t code) {
    std::array<char, 16> number{};
    std::snprintf(number.data(), number.size(), "U+%04X", static_cast<unsigned>(code));
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return number.data();
    std::string name = "'";
    append_utf8(name, code);
    return name + "' (" + number.data() + ")";
}

std::uint8_t glyph_column(const PsfFont& font, std::size_t glyph, int x) {
    unsigned column = 0;
    for (int y = 0; y < font.height; ++y) {
        if (glyph_pixel(font, glyph, x, y)) column |= 1U << y;
    }
    return static_cast<std::uint8_t>(column);
}

}  // namespace

std::u32string text_characters(std::string_view text) {
    if (text.empty()) throw BitmapToolFailure(bitmap_status::usage, "the text is empty");
    std::u32string characters;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char character = read_utf8(text, at);
        if (!is_valid(character)) {
            throw BitmapToolFailure(bitmap_status::usage, "the text is not UTF-8 (at byte " +
                                                              std::to_string(at + 1) + ")");
        }
        characters += character.code;
        at += character.length;
    }
    return characters;
}

std::vector<std::uint8_t> text_line(std::u32string_view characters, const PsfFont& font,
                                    const TextLayout& layout) {
    // Every character is looked up first: a missing one matters more than the line's length.
    std::vector<std::size_t> glyphs;
    for (const char32_t character : characters) {
        const auto found = font.glyph_of.find(character);
        if (found == font.glyph_of.end()) {
            throw BitmapToolFailure(bitmap_status::cannot_draw,
                                    character_name(character) + " is not in the font " + font.name);
        }
        glyphs.push_back(found->second);
    }

    const int gap = layout.gap.value_or(layout.proportional ? 1 : 0);
    std::vector<std::uint8_t> line;
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(font.width));
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (i > 0) line.insert(line.end(), static_cast<std::size_t>(gap), 0);
        for (int x = 0; x < font.width; ++x) {
            cell[static_cast<std::size_t>(x)] = glyph_column(font, glyphs[i], x);
        }
        auto first = cell.begin();
        auto end = cell.end();
        if (layout.proportional) {
            first = std::find_if(cell.begin(), cell.end(), [](std::uint8_t c) { return c != 0; });
            end = std::find_if(cell.rbegin(), cell.rend(), [](std::uint8_t c) {
                      return c != 0;
                  }).base();
        }
        if (first < end) {
            line.insert(line.end(), first, end);
        } else {
            line.insert(line.end(), proportional_blank_width, 0);
        }
        if (line.size() > line_max_columns) {
            throw BitmapToolFailure(bitmap_status::cannot_draw,
                                    "the text makes a line longer than the " +
                                        std::to_string(line_max_columns) +
                                        " columns of the graphics memory");
        }
    }
    if (layout.flip) flip_columns(line);
    return line;
}

}  // namespace tick
