#include "fallback_font.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "text_line.h"
#include "tool_failure.h"

namespace tick {
namespace {

using Columns = std::vector<std::uint8_t>;

// ₽ and … as the table draws them, column by column (bit y lit where row y has ink).
const Columns rouble = {0x28, 0x7F, 0x7F, 0x29, 0x09, 0x0F, 0x06, 0};
const Columns ellipsis = {0x60, 0x60, 0, 0x60, 0x60, 0, 0x60, 0x60};

// A chosen font `width` wide and 8 high with two glyphs of its own: 'I', lit in its first
// column, and '€', lit in every pixel, so that a glyph taken from the fallback shows.
PsfFont chosen_font(int width) {
    PsfFont font;
    font.name = "chosen.psf";
    font.width = width;
    font.height = 8;
    font.glyph_count = 2;
    const auto row_size = static_cast<std::size_t>(width + 7) / 8;
    for (std::size_t row = 0; row < 8; ++row) {
        font.pixels.push_back(0x80);
        font.pixels.resize(font.pixels.size() + row_size - 1, 0);
    }
    font.pixels.resize(font.pixels.size() + 8 * row_size, 0xFF);
    font.glyph_of = {{U'I', 0}, {U'€', 1}};
    return font;
}

Columns operator+(Columns left, const Columns& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

Columns blank(std::size_t count) {
    return Columns(count, 0);
}

TEST(FallbackFont, HasThePriceBoardCharacters) {
    const PsfFont& font = fallback_font();
    EXPECT_EQ(font.width, 8);
    EXPECT_EQ(font.height, 8);
    for (const char32_t character : std::u32string(U"₽€…°±×÷←→↑↓♥★")) {
        EXPECT_NE(text_line(std::u32string(1, character), font, {}), blank(8))
            << static_cast<unsigned>(character);
    }
    // The narrow no-break space is a glyph, and a blank one.
    EXPECT_EQ(text_line(U"\u202F", font, {}), blank(8));
}

TEST(FallbackFont, DrawsWhatTheChosenFontLacksInItsCells) {
    const Columns i_cell = Columns{0xFF} + blank(7);
    const Columns euro_cell = Columns(8, 0xFF);
    const std::vector<std::pair<TextLayout, Columns>> cases = {
        // Its own cell where the chosen font's is as wide; the font's own € comes first.
        {{}, i_cell + rouble + euro_cell + ellipsis + blank(8)},
        {{.gap = 1},
         i_cell + blank(1) + rouble + blank(1) + euro_cell + blank(1) + ellipsis + blank(1) +
             blank(8)},
        // Proportional: its inked columns, and the blank 3 wide for the narrow space.
        {{.gap = std::nullopt, .proportional = true},
         Columns{0xFF, 0} + Columns(rouble.begin(), rouble.end() - 1) + Columns{0} + euro_cell +
             Columns{0} + ellipsis + Columns{0} + blank(proportional_blank_width)},
    };
    for (const auto& [layout, line] : cases) {
        EXPECT_EQ(text_line(U"I₽€…\u202F", chosen_font(8), fallback_font(), layout), line);
    }
}

TEST(FallbackFont, TakesTheChosenFontsCellWidth) {
    // A wider cell centres the glyph's own; a narrower one centres its ink and never cuts it.
    const std::vector<std::tuple<int, std::u32string, Columns>> cases = {
        {10, U"₽", blank(1) + rouble + blank(1)},
        {11, U"₽", blank(1) + rouble + blank(2)},
        {5, U"₽", Columns(rouble.begin(), rouble.end() - 1)},
        {5, U"…", ellipsis},
        {5, U"\u202F", blank(5)},
        {7, U"°", Columns{0x06, 0x0F, 0x09, 0x09, 0x0F, 0x06, 0}},
    };
    for (const auto& [width, text, line] : cases) {
        EXPECT_EQ(text_line(text, chosen_font(width), fallback_font(), {}), line) << width;
    }
}

TEST(FallbackFont, FlipsWithTheRestOfTheLine) {
    EXPECT_EQ(text_line(U"₽I", chosen_font(8), fallback_font(), {.gap = 0, .flip = true}),
              (Columns{0x14, 0xFE, 0xFE, 0x94, 0x90, 0xF0, 0x60, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(FallbackFont, ACharacterThatNeitherFontHasNamesBoth) {
    // Missing beats too long here too.
    for (const std::u32string& text :
         {std::u32string(U"I☃"), std::u32string(9000, U'₽') + U"☃"}) {
        try {
            text_line(text, chosen_font(8), fallback_font(), {});
            ADD_FAILURE() << "drawn";
        } catch (const BitmapToolFailure& failure) {
            EXPECT_EQ(failure.status, bitmap_status::cannot_draw);
            EXPECT_STREQ(failure.what(),
                         "'☃' (U+2603) is not in the font chosen.psf nor in tickbmp's own font");
        }
    }
}

}  // namespace
}  // namespace tick
