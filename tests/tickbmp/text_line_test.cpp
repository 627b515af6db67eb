#include "text_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tool_failure.h"

namespace tick {
namespace {

using Columns = std::vector<std::uint8_t>;

// A font 5 wide and 6 high, as a read font record: each glyph one text row per pixel row.
PsfFont small_font() {
    const std::vector<std::pair<char32_t, std::vector<std::string>>> glyphs = {
        {U' ', {".....", ".....", ".....", ".....", ".....", "....."}},
        {U'I', {"..#..", "..#..", "..#..", "..#..", "..#..", "....."}},
        {U'.', {".....", ".....", ".....", ".....", "..#..", "....."}},
        {U'"', {".#.#.", ".#.#.", ".....", ".....", ".....", "....."}},
        {U'L', {"#....", "#....", "#....", "#....", "####.", "....."}},
    };
    PsfFont font;
    font.name = "small.psf";
    font.width = 5;
    font.height = 6;
    font.glyph_count = glyphs.size();
    for (const auto& [code, rows] : glyphs) {
        font.glyph_of[code] = font.pixels.size() / 6;
        for (const std::string& row : rows) {
            unsigned bits = 0;
            for (std::size_t x = 0; x < row.size(); ++x) {
                if (row[x] == '#') bits |= 0x80U >> x;
            }
            font.pixels.push_back(static_cast<std::uint8_t>(bits));
        }
    }
    return font;
}

// The failure that `action` threw: its status and message.
std::pair<int, std::string> failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const BitmapToolFailure& failure) {
        return {failure.status, failure.what()};
    }
    return {0, ""};
}

TEST(TextLine, EachCharacterIsItsWholeCellWithTheGapBetween) {
    const PsfFont font = small_font();
    // The font is 6 high: it sits at the top of the line, bits 6 and 7 stay dark.
    EXPECT_EQ(text_line(U"I.L", font, {}),
              (Columns{0, 0, 0x1F, 0, 0, 0, 0, 0x10, 0, 0, 0x1F, 0x10, 0x10, 0x10, 0}));
    EXPECT_EQ(text_line(U"I.", font, {.gap = 2}),
              (Columns{0, 0, 0x1F, 0, 0, 0, 0, 0, 0, 0x10, 0, 0}));
    EXPECT_EQ(text_line(U" ", font, {.gap = 3}), Columns(5, 0));
}

TEST(TextLine, ProportionalTakesTheInkedColumnsAndABlankOfThree) {
    const PsfFont font = small_font();
    // The quote keeps the blank column inside its ink; the space becomes 3 blank columns.
    EXPECT_EQ(text_line(U"I\" L", font, {.gap = std::nullopt, .proportional = true}),
              (Columns{0x1F, 0, 0x03, 0, 0x03, 0, 0, 0, 0, 0, 0x1F, 0x10, 0x10, 0x10}));
    EXPECT_EQ(text_line(U"I\" L", font, {.gap = 0, .proportional = true}),
              (Columns{0x1F, 0x03, 0, 0x03, 0, 0, 0, 0x1F, 0x10, 0x10, 0x10}));
    EXPECT_EQ(text_line(U"  ", font, {.gap = 2, .proportional = true}), Columns(8, 0));
}

TEST(TextLine, FlipMirrorsEachColumnTopToBottom) {
    const PsfFont font = small_font();
    EXPECT_EQ(text_line(U"L", font, {.gap = std::nullopt, .flip = true}),
              (Columns{0xF8, 0x08, 0x08, 0x08, 0}));
    EXPECT_EQ(text_line(U"I.", font, {.gap = std::nullopt, .proportional = true, .flip = true}),
              (Columns{0xF8, 0, 0x08}));
}

TEST(TextLine, ACharacterTheFontLacksIsNamed) {
    const PsfFont font = small_font();
    const std::vector<std::pair<std::u32string, std::string>> cases = {
        {U"IЖL", "'Ж' (U+0416) is not in the font small.psf"},
        {U"I\tL", "U+0009 is not in the font small.psf"},
        {U"\U0001F600", "'\U0001F600' (U+1F600) is not in the font small.psf"},
        // Missing beats too long: the owner can mend it at once.
        {std::u32string(70000, U'I') + U"Ж", "'Ж' (U+0416) is not in the font small.psf"},
    };
    for (const auto& [text, message] : cases) {
        const std::u32string& drawn = text;  // a lambda cannot take a structured binding
        EXPECT_EQ(failure_of([&] { text_line(drawn, font, {}); }),
                  std::make_pair(bitmap_status::cannot_draw, message));
    }
}

TEST(TextLine, ASequenceThatTheFontNamesTakesItsGlyph) {
    PsfFont font = small_font();
    // "I" with a dot above (as given: text_line takes characters already composed) and "IL"
    // name the dot's and L's glyphs.
    font.glyph_of_sequence = {{U"I\u0307", font.glyph_of.at(U'.')},
                              {U"IL", font.glyph_of.at(U'L')}};
    font.longest_sequence = 2;
    const Columns dot = {0, 0, 0x10, 0, 0};
    const Columns i = {0, 0, 0x1F, 0, 0};
    const Columns l = {0x1F, 0x10, 0x10, 0x10, 0};
    const auto line = [](std::initializer_list<Columns> cells) {
        Columns columns;
        for (const Columns& cell : cells) columns.insert(columns.end(), cell.begin(), cell.end());
        return columns;
    };
    EXPECT_EQ(text_line(U"I\u0307I", font, {}), line({dot, i}));
    EXPECT_EQ(text_line(U"IIL", font, {}), line({i, l}));
    EXPECT_EQ(text_line(U"I", font, {}), i);
    // A mark that neither composes nor begins a sequence of the font is a character it lacks.
    EXPECT_EQ(failure_of([&] { text_line(U"L\u0307", font, {}); }),
              std::make_pair(bitmap_status::cannot_draw,
                             std::string("'\u0307' (U+0307) is not in the font small.psf")));
}

TEST(TextLine, TheLineFitsTheGraphicsMemory) {
    const PsfFont font = small_font();
    const TextLayout tight = {.gap = 0, .proportional = true};
    EXPECT_EQ(text_line(std::u32string(65536, U'I'), font, tight).size(), 65536U);
    const auto [status, message] =
        failure_of([&] { text_line(std::u32string(65537, U'I'), font, tight); });
    EXPECT_EQ(status, bitmap_status::cannot_draw);
    EXPECT_EQ(message,
              "the text makes a line longer than the 65536 columns of the graphics memory");
}

TEST(TextCharacters, AUtf8TextGivesItsCodePointsComposed) {
    EXPECT_EQ(text_characters("Привет, Tick!"), U"Привет, Tick!");
    EXPECT_EQ(text_characters("Мои\u0306 е\u0308ж"), U"Мой ёж");
    EXPECT_EQ(text_characters("\xF0\x9F\x98\x80"), U"\U0001F600");
}

TEST(TextCharacters, AnEmptyTextOrOneThatIsNotUtf8IsAUsageFault) {
    EXPECT_EQ(failure_of([] { text_characters(""); }),
              std::make_pair(bitmap_status::usage, std::string("the text is empty")));
    const std::vector<std::pair<std::string, int>> cases = {
        {"\x80", 1},              // a continuation byte alone
        {"ok\xD0", 3},            // cut short
        {"\xD0\x9F\xD0", 3},      // cut short after a whole letter
        {"\xC0\xAF", 1},          // an overlong form of '/'
        {"\xE0\x80\xAF", 1},      // the same in three bytes
        {"\xED\xA0\x80", 1},      // a surrogate
        {"\xF4\x90\x80\x80", 1},  // past U+10FFFF
        {"a\xFF", 2},             // a byte that UTF-8 never uses
        {"\xD0\x9F\xD0\x41", 3},  // a lead byte without its continuation
    };
    for (const auto& [text, at] : cases) {
        const std::string& given = text;  // a lambda cannot take a structured binding
        EXPECT_EQ(failure_of([&] { text_characters(given); }),
                  std::make_pair(bitmap_status::usage,
                                 "the text is not UTF-8 (at byte " + std::to_string(at) + ")"));
    }
}

TEST(TextOfFile, OneLineWithoutItsMarkAndItsLineEnd) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Курс 42", "Курс 42"},
        {"Курс 42\n", "Курс 42"},
        {"Курс 42\r\n", "Курс 42"},
        {"\xEF\xBB\xBFКурс 42\r\n", "Курс 42"},
        {"  two blanks kept  \n", "  two blanks kept  "},
        // Only one line end goes; the mark only at the start.
        {"x\xEF\xBB\xBF", "x\xEF\xBB\xBF"},
    };
    for (const auto& [content, text] : cases) EXPECT_EQ(text_of_file(content), text) << content;
    const std::vector<std::pair<std::string, int>> refused = {
        {"one\ntwo", 4}, {"one\r\ntwo\r\n", 4}, {"a\n\n", 2}, {"cr\ronly", 3}};
    for (const auto& [content, at] : refused) {
        const std::string& given = content;
        EXPECT_EQ(failure_of([&] { text_of_file(given); }),
                  std::make_pair(bitmap_status::cannot_draw,
                                 "the text has a line end inside it (at byte " +
                                     std::to_string(at) + "): the line is one line"));
    }
}

}  // namespace
}  // namespace tick
