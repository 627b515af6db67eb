#include "fallback_font.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tick {

namespace {

// One block a glyph: a line with its code point, the character itself and its name, then its
// 8 rows from the top, '#' lit and '.' dark. As in the default font, capitals and digits
// stand on row 6 with row 7 below the baseline, upright and slanting strokes are 2 pixels wide
// and level ones 1, and the ink keeps to columns 0 to 6 (only … needs all 8), so that a blank
// column parts two cells.
constexpr std::string_view glyph_table = R"(
U+20BD ₽ rouble sign
.#####..
.##..##.
.##..##.
######..
.##.....
####....
.##.....
........

U+20AC € euro sign
..####..
.##..##.
#####...
.##.....
#####...
.##..##.
..####..
........

U+2026 … ellipsis
........
........
........
........
........
##.##.##
##.##.##
........

U+00B0 ° degree sign
.####...
##..##..
##..##..
.####...
........
........
........
........

U+00B1 ± plus-minus sign
...##...
...##...
.######.
...##...
...##...
........
.######.
........

U+00D7 × multiplication sign
........
.##..##.
..####..
...##...
..####..
.##..##.
........
........

U+00F7 ÷ division sign
...##...
...##...
........
.######.
........
...##...
...##...
........

U+2190 ← leftwards arrow
...##...
..##....
.##.....
#######.
.##.....
..##....
...##...
........

U+2192 → rightwards arrow
...##...
....##..
.....##.
#######.
.....##.
....##..
...##...
........

U+2191 ↑ upwards arrow
...##...
..####..
.######.
...##...
...##...
...##...
...##...
........

U+2193 ↓ downwards arrow
...##...
...##...
...##...
...##...
.######.
..####..
...##...
........

U+2665 ♥ heart
........
.##.##..
#######.
#######.
.#####..
..###...
...#....
........

U+2605 ★ star
...#....
..###...
#######.
.#####..
..###...
.##.##..
##...##.
........

U+202F   narrow no-break space, blank
........
........
........
........
........
........
........
........
)";

constexpr int glyph_size = 8;

struct TableGlyph {
    char32_t code = 0;
    std::array<std::uint8_t, glyph_size> rows{};
};

// The table is read while the program is compiled; a call of this, which is no constant
// expression, stops the build there and shows what is wrong.
void table_fault(const char* /*what*/) {}

// The table's lines one at a time, blank lines skipped.
struct TableLines {
    std::string_view rest;

    consteval std::string_view next() {
        for (;;) {
            if (rest.empty()) return {};
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            if (!line.empty()) return line;
        }
    }
};

consteval std::size_t table_glyph_count(std::string_view table) {
    std::size_t count = 0;
    for (TableLines lines{table}; !lines.rest.empty();) {
        if (lines.next().starts_with("U+")) ++count;
    }
    return count;
}

consteval int hex_digit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    table_fault("a code point is upper-case hexadecimal");
    return 0;
}

// The one UTF-8 character that `text` holds (the table's own text is well formed).
consteval char32_t only_character(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (text.size() != length) table_fault("a glyph's line shows its one character");
    char32_t code = length == 1 ? lead : lead & (0xFFU >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        code = code << 6 | (static_cast<unsigned char>(text[i]) & 0x3FU);
    }
    return code;
}

// "U+20BD ₽ rouble sign": the code point, which the character beside it must be.
consteval char32_t glyph_code(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (!line.starts_with("U+") || space < 6 || space > 8) {
        table_fault("a glyph begins with its code point, U+ and 4 to 6 digits");
    }
    char32_t code = 0;
    for (const char digit : line.substr(2, space - 2)) {
        code = code << 4 | static_cast<char32_t>(hex_digit(digit));
    }
    const std::string_view shown = line.substr(space + 1);
    if (only_character(shown.substr(0, shown.find(' '))) != code) {
        table_fault("the character shown is not the code point's");
    }
    return code;
}

consteval std::uint8_t glyph_row(std::string_view line) {
    if (line.size() != glyph_size) table_fault("a glyph's row is 8 pixels");
    unsigned bits = 0;
    for (std::size_t x = 0; x < line.size(); ++x) {
        if (line[x] == '#') {
            bits |= 0x80U >> x;
        } else if (line[x] != '.') {
            table_fault("a pixel is '#' or '.'");
        }
    }
    return static_cast<std::uint8_t>(bits);
}

template <std::size_t count>
consteval std::array<TableGlyph, count> read_table(std::string_view table) {
    std::array<TableGlyph, count> glyphs{};
    TableLines lines{table};
    for (std::size_t g = 0; g < count; ++g) {
        glyphs[g].code = glyph_code(lines.next());
        for (std::size_t k = 0; k < g; ++k) {
            if (glyphs[k].code == glyphs[g].code) table_fault("a character has one glyph");
        }
        for (std::uint8_t& row : glyphs[g].rows) row = glyph_row(lines.next());
    }
    if (!lines.next().empty()) table_fault("a glyph has 8 rows");
    return glyphs;
}

constexpr auto glyphs = read_table<table_glyph_count(glyph_table)>(glyph_table);

PsfFont table_font() {
    PsfFont font;
    font.name = "tickbmp's own font";
    font.width = glyph_size;
    font.height = glyph_size;
    font.glyph_count = glyphs.size();
    for (const TableGlyph& glyph : glyphs) {
        font.glyph_of.emplace(glyph.code, font.pixels.size() / glyph_size);
        font.pixels.insert(font.pixels.end(), glyph.rows.begin(), glyph.rows.end());
    }
    return font;
}

}  // namespace

const PsfFont& fallback_font() {
    static const PsfFont font = table_font();
    return font;
}

}  // namespace tick
