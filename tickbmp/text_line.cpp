#include "text_line.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "bmp_layout.h"
#include "shown_text.h"
#include "text_composition.h"
#include "tool_failure.h"
#include "utf8.h"

namespace tick {

namespace {

// 'Ж' (U+0416); a control character by its number alone, so that the message stays one line.
std::string character_name(char32_t code) {
    std::array<char, 16> number{};
    std::snprintf(number.data(), number.size(), "U+%04X", static_cast<unsigned>(code));
    if (is_control_character(code)) return number.data();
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

// A character's glyph, from the chosen font or, where it has none, from the fallback font.
struct FoundGlyph {
    const PsfFont* font = nullptr;
    std::size_t glyph = 0;
};

FoundGlyph find_glyph(char32_t character, const PsfFont& font, const PsfFont* fallback) {
    if (const auto found = font.glyph_of.find(character); found != font.glyph_of.end()) {
        return {&font, found->second};
    }
    if (fallback == nullptr) {
        throw BitmapToolFailure(bitmap_status::cannot_draw,
                                character_name(character) + " is not in the font " + font.name);
    }
    if (const auto found = fallback->glyph_of.find(character); found != fallback->glyph_of.end()) {
        return {fallback, found->second};
    }
    throw BitmapToolFailure(bitmap_status::cannot_draw, character_name(character) +
                                                            " is not in the font " + font.name +
                                                            " nor in " + fallback->name);
}

// A fallback glyph in a cell of the chosen font's width: its own cell centred in a wider one,
// its ink centred in a narrower one; ink is never cut, so a cell too narrow for it grows.
std::vector<std::uint8_t> fitted_cell(const std::vector<std::uint8_t>& columns, int width) {
    const auto inked = [](std::uint8_t c) { return c != 0; };
    auto first = columns.begin();
    auto end = columns.end();
    if (static_cast<std::size_t>(width) < columns.size()) {
        first = std::find_if(columns.begin(), columns.end(), inked);
        end = std::find_if(columns.rbegin(), columns.rend(), inked).base();
        if (first >= end) end = first;
    }
    const auto ink = static_cast<int>(end - first);
    const int left = std::max(0, (width - ink) / 2);
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(left), 0);
    cell.insert(cell.end(), first, end);
    cell.resize(std::max(cell.size(), static_cast<std::size_t>(width)), 0);
    return cell;
}

// The glyph of the characters from `at` on: the chosen font's longest sequence that they begin
// with, else the one character's glyph, from the chosen font or the fallback. Gives how many
// characters it took.
std::size_t glyph_at(std::u32string_view characters, std::size_t at, const PsfFont& font,
                     const PsfFont* fallback, std::vector<FoundGlyph>& glyphs) {
    const std::size_t longest = std::min(font.longest_sequence, characters.size() - at);
    for (std::size_t length = longest; length >= 2; --length) {
        const auto found =
            font.glyph_of_sequence.find(std::u32string(characters.substr(at, length)));
        if (found != font.glyph_of_sequence.end()) {
            glyphs.push_back({&font, found->second});
            return length;
        }
    }
    glyphs.push_back(find_glyph(characters[at], font, fallback));
    return 1;
}

}  // namespace

std::u32string text_characters(std::string_view text) {
    if (text.empty()) throw BitmapToolFailure(bitmap_status::usage, "the text is empty");
    std::u32string characters;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char character = read_utf8(text, at);
        if (!is_character(character)) {
            throw BitmapToolFailure(bitmap_status::usage, "the text is not UTF-8 (at byte " +
                                                              std::to_string(at + 1) + ")");
        }
        characters += character.code;
        at += character.length;
    }
    return composed_text(characters);
}

std::string text_of_file(std::string_view content) {
    // Editors on Windows start a UTF-8 file with one; it is no character of the text.
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    if (content.ends_with("\r\n")) {
        content.remove_suffix(2);
    } else if (content.ends_with('\n')) {
        content.remove_suffix(1);
    }
    if (const auto end = content.find_first_of("\r\n"); end != std::string_view::npos) {
        throw BitmapToolFailure(bitmap_status::cannot_draw,
                                "the text has a line end inside it (at byte " +
                                    std::to_string(end + 1) + "): the line is one line");
    }
    return std::string(content);
}

namespace {

std::vector<std::uint8_t> line_of(std::u32string_view characters, const PsfFont& font,
                                  const PsfFont* fallback, const TextLayout& layout) {
    // Every character is looked up first: a missing one matters more than the line's length.
    std::vector<FoundGlyph> glyphs;
    for (std::size_t at = 0; at < characters.size();) {
        at += glyph_at(characters, at, font, fallback, glyphs);
    }

    const int gap = layout.gap.value_or(layout.proportional ? 1 : 0);
    std::vector<std::uint8_t> line;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (i > 0) line.insert(line.end(), static_cast<std::size_t>(gap), 0);
        const PsfFont& drawn = *glyphs[i].font;
        std::vector<std::uint8_t> cell(static_cast<std::size_t>(drawn.width));
        for (int x = 0; x < drawn.width; ++x) {
            cell[static_cast<std::size_t>(x)] = glyph_column(drawn, glyphs[i].glyph, x);
        }
        if (&drawn != &font) cell = fitted_cell(cell, font.width);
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

}  // namespace

std::vector<std::uint8_t> text_line(std::u32string_view characters, const PsfFont& font,
                                    const TextLayout& layout) {
    return line_of(characters, font, nullptr, layout);
}

std::vector<std::uint8_t> text_line(std::u32string_view characters, const PsfFont& font,
                                    const PsfFont& fallback, const TextLayout& layout) {
    return line_of(characters, font, &fallback, layout);
}

}  // namespace tick
