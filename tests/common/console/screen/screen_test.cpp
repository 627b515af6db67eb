/*
 * Drives a text screen model and checks where the cursor lands and what the cells hold. Tests
 * usually take a blank screen from cleared(), place the cursor, call a writing or moving function,
 * then compare row, column and the text of a row. Two rules run through them: a row filled to
 * column 80 leaves the cursor in a waiting state, past_row_end, instead of wrapping at once, and
 * rows 1 to 24 scroll while row 25 stays put. Writing with a fit check moves a whole item to the
 * next row, and writing without one splits it at the edge.
 */
#include "screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "expect_error.h"
#include "run_time_error.h"
#include "screen_text.h"

namespace tick {
namespace {

using test::error_of;
using test::row_text;

Screen cleared() {
    Screen screen;
    clear_screen(screen);
    return screen;
}

// The wrap is put off until something more is written. If the 80th character moved the cursor to
// row 2 at once, end_line would go on to row 3 and leave row 2 empty.
TEST(Screen, TextEndingInColumn80ThenEndLineLeavesNoEmptyRow) {
    Screen screen = cleared();
    put_text(screen, std::string(80, 'x'));
    EXPECT_EQ(screen.row, 1);
    EXPECT_EQ(screen.column, past_row_end);
    end_line(screen);
    EXPECT_EQ(screen.row, 2);
    EXPECT_EQ(screen.column, 1);
    put_text(screen, "next");
    EXPECT_EQ(row_text(screen, 2), "next");
}

// The label takes columns 1 to 9 and the number is written as " 0 ", a blank for the sign, the
// digit and a trailing blank, so the cursor stands at 9 + 3 + 1 = 13. The tab then fills columns
// 13 to 29 with 17 blanks.
TEST(Screen, ParameterToolRowPutsRightColumnAt30To63) {
    Screen screen = cleared();
    put_text(screen, "'1' - N1:");
    put_number(screen, 0);
    EXPECT_EQ(screen.column, 13);
    tab_to(screen, 30);
    EXPECT_EQ(screen.column, 30);
    put_text(screen, std::string(34, 'r'));
    EXPECT_EQ(screen.row, 1);
    EXPECT_EQ(screen.column, 64);
    EXPECT_EQ(row_text(screen, 1), "'1' - N1: 0 " + std::string(17, ' ') + std::string(34, 'r'));
}

// Cases start on row 3, so an end_row of 4 means one move or wrap, and 5 means both.
struct ItemCase {
    const char* name;
    int start_column;
    int item_length;
    int end_row;
    int end_column;
};

// Where an item ends from a given column: it moves to the next row only when it does not fit.
TEST(Screen, ItemFitting) {
    // An item fits when start + length - 1 is at most 80: 74 + 7 - 1 = 80 stays, 75 + 7 - 1 = 81
    // moves and ends before column 8 of row 4. The 85 characters from column 40 first move to row
    // 4, fill it, and leave 5 on row 5.
    const ItemCase cases[] = {
        {"fits to column 80", 74, 7, 3, past_row_end},
        {"one too long moves", 75, 7, 4, 8},
        {"from column 1 never moves", 1, 80, 3, past_row_end},
        {"past the row end moves", past_row_end, 1, 4, 2},
        {"empty item at the row end stays", past_row_end, 0, 3, past_row_end},
        {"longer than a row wraps on", 1, 85, 4, 6},
        {"long item from mid-row starts a row", 40, 85, 5, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen = cleared();
        screen.row = 3;
        // Set directly because past_row_end lies outside the columns 1 to 80 that move_cursor
        // accepts.
        screen.column = c.start_column;
        put_text(screen, std::string(static_cast<std::size_t>(c.item_length), 'a'));
        EXPECT_EQ(screen.row, c.end_row);
        EXPECT_EQ(screen.column, c.end_column);
    }
}

// With its sign blank and trailing blank, 65535 takes 7 columns. From 74 it ends exactly in column
// 80; from 75 it would need column 81, so it goes to row 6, and the line end asked for by the last
// argument then leads to row 7.
TEST(Screen, NumberFitsOnlyWhenItsTrailingBlankFits) {
    Screen screen = cleared();
    move_cursor(screen, 2, 74);
    put_number(screen, 65535);
    EXPECT_EQ(screen.row, 2);
    EXPECT_EQ(screen.column, past_row_end);
    // The trailing blank sits in column 80, but row_text leaves blanks at the end of a row out.
    EXPECT_EQ(row_text(screen, 2), std::string(73, ' ') + " 65535");
    move_cursor(screen, 5, 75);
    put_number(screen, 65535, true);
    EXPECT_EQ(row_text(screen, 6), " 65535");
    EXPECT_EQ(screen.row, 7);
    EXPECT_EQ(screen.column, 1);
}

TEST(Screen, TabTo) {
    struct Case {
        int from_column;
        int target;
        int end_row;
        int end_column;
    };
    // A target below 1 counts as column 1, and one above 80 is reduced by whole rows: 81 becomes 1
    // and 110 becomes 30. A cursor already beyond the resulting column goes to that column on the
    // next row, while one standing on it does not move.
    const Case cases[] = {
        {30, 30, 2, 30}, {31, 30, 3, 30},
        {1, 30, 2, 30},  {past_row_end, 30, 3, 30},
        {5, 0, 3, 1},    {5, -7, 3, 1},
        {5, 81, 3, 1},   {1, 110, 2, 30},
        {80, 80, 2, 80}, {5, 1, 3, 1},
        {1, 1, 2, 1},    {5, std::numeric_limits<int>::min(), 3, 1},  // n - 1 must not overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from_column) + " to " + std::to_string(c.target));
        Screen screen = cleared();
        screen.row = 2;
        screen.column = c.from_column;
        cell_at(screen, 3, 1).character = 'x';
        tab_to(screen, c.target);
        EXPECT_EQ(screen.row, c.end_row);
        EXPECT_EQ(screen.column, c.end_column);
        // The blanks overwrite what was there.
        if (c.end_row == 3 && c.end_column > 1) {
            EXPECT_EQ(cell_at(screen, 3, 1).character, ' ');
        }
    }
}

TEST(Screen, EndLineOnRow24ScrollsRows1To24AndKeepsRow25) {
    Screen screen = cleared();
    for (int row = 1; row <= screen_rows; ++row) {
        move_cursor(screen, row, 1);
        // No line end follows the text, so filling rows 24 and 25 scrolls nothing.
        put_text(screen, "row " + std::to_string(row));
    }
    set_colour(screen, 12);
    move_cursor(screen, 24, 10);
    end_line(screen);
    EXPECT_EQ(row_text(screen, 1), "row 2");
    EXPECT_EQ(row_text(screen, 23), "row 24");
    EXPECT_EQ(row_text(screen, 24), "");
    EXPECT_EQ(cell_at(screen, 24, 1).foreground, 12);  // scrolled in with the current colour
    EXPECT_EQ(row_text(screen, 25), "row 25");
    EXPECT_EQ(screen.row, 24);
    EXPECT_EQ(screen.column, 1);
    // From the label row the new line also scrolls the area and lands on row 24.
    move_cursor(screen, 25, 3);
    end_line(screen);
    EXPECT_EQ(row_text(screen, 1), "row 3");
    EXPECT_EQ(row_text(screen, 25), "row 25");
    EXPECT_EQ(screen.row, 24);
}

TEST(Screen, ClearScreenKeepsTheBackgroundAndTextTakesTheNewColour) {
    Screen screen;
    put_text(screen, "old");
    set_colour(screen, 12);
    clear_screen(screen);
    EXPECT_EQ(screen.row, 1);
    EXPECT_EQ(screen.column, 1);
    for (const Cell& cell : screen.cells) {
        EXPECT_EQ(cell.character, ' ');
        EXPECT_EQ(cell.background, 0);
    }
    put_text(screen, "red");
    EXPECT_EQ(cell_at(screen, 1, 1).foreground, 12);
    // Column 4 lies just after "red", so its colour comes from the clear itself, which paints the
    // blanks in the current foreground.
    EXPECT_EQ(cell_at(screen, 1, 4).foreground, 12);
}

// An absent coordinate means the present one is kept, not reset to 1. The last step shows that a
// line end counts from the row just moved to.
TEST(Screen, MoveCursorKeepsTheLeftOutCoordinate) {
    Screen screen = cleared();
    move_cursor(screen, 5, 7);
    move_cursor(screen, std::nullopt, 13);
    EXPECT_EQ(screen.row, 5);
    EXPECT_EQ(screen.column, 13);
    move_cursor(screen, 1, std::nullopt);
    EXPECT_EQ(screen.row, 1);
    EXPECT_EQ(screen.column, 13);
    move_cursor(screen, 1, 1);
    put_text(screen, "text", true);
    EXPECT_EQ(screen.row, 2);
    EXPECT_EQ(screen.column, 1);
}

TEST(Screen, BadColourOrPositionIsIllegalFunctionCall) {
    Screen screen = cleared();
    // The values lie one step outside the ranges: colours 0 to 31, rows 1 to 25, columns 1 to 80.
    // The last one shows that a lone column is checked as well.
    const std::function<void()> illegal[] = {
        [&] { set_colour(screen, -1); },
        [&] { set_colour(screen, 32); },
        [&] { move_cursor(screen, 0, 1); },
        [&] { move_cursor(screen, 26, 1); },
        [&] { move_cursor(screen, 1, 0); },
        [&] { move_cursor(screen, 1, 81); },
        [&] { move_cursor(screen, std::nullopt, 81); },
    };
    for (std::size_t i = 0; i < std::size(illegal); ++i) {
        EXPECT_EQ(error_of(illegal[i]), error::illegal_function_call) << "operation " << i + 1;
    }
    // A failing move leaves the cursor alone; the edges are legal.
    EXPECT_EQ(screen.row, 1);
    set_colour(screen, 31);
    move_cursor(screen, 25, 80);
    EXPECT_EQ(screen.row, 25);
    EXPECT_EQ(screen.column, 80);
}

TEST(Screen, ActingControlCharacters) {
    struct Case {
        const char* name;
        int row;
        int column;
        unsigned char character;
        int end_row;
        int end_column;
    };
    // Tab stops are 8 columns apart, at 1, 9, 17 and so on, and a tab from 80 fills the row
    // without leaving it. Cursor moves stop at the edges of rows 1 to 24 instead of scrolling, so
    // a right move from row 24, column 80 stays there.
    const Case cases[] = {
        {"tab from 1", 3, 1, 9, 3, 9},
        {"tab from 8", 3, 8, 9, 3, 9},
        {"tab from 9", 3, 9, 9, 3, 17},
        {"tab from 80", 3, 80, 9, 3, past_row_end},
        {"line feed", 3, 40, 10, 4, 1},
        {"carriage return", 3, 40, 13, 4, 1},
        {"home", 3, 40, 11, 1, 1},
        {"right", 3, 40, 28, 3, 41},
        {"right at 80", 3, 80, 28, 4, 1},
        {"right at 80 on the bottom row", 24, 80, 28, 24, 80},
        {"left", 3, 40, 29, 3, 39},
        {"left at 1", 3, 1, 29, 2, 80},
        {"left at the top", 1, 1, 29, 1, 1},
        {"left past the row end", 3, past_row_end, 29, 3, 80},
        {"up", 3, 40, 30, 2, 40},
        {"up at the top", 1, 40, 30, 1, 40},
        {"down", 3, 40, 31, 4, 40},
        {"down at row 24", 24, 40, 31, 24, 40},
        {"bell moves nothing", 3, 40, 7, 3, 40},
        {"glyph 1", 3, 40, 1, 3, 41},
        {"glyph 27", 3, 40, 27, 3, 41},
        {"glyph 127", 3, 40, 127, 3, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen = cleared();
        put_text(screen, "keep");
        screen.row = c.row;
        screen.column = c.column;
        write_character(screen, c.character);
        EXPECT_EQ(screen.row, c.end_row);
        EXPECT_EQ(screen.column, c.end_column);
        // Row 1 would lose this text if a character scrolled the area or cleared the screen.
        EXPECT_EQ(row_text(screen, 1), "keep");
    }
}

TEST(Screen, TabWritesBlanksAndGlyphCharactersAreStored) {
    Screen screen = cleared();
    put_text(screen, "ab");
    // The tab starts in column 3 and writes 6 blanks up to the stop at column 9. Bytes 1 and 27
    // are then stored as glyphs, so an escape byte begins no control sequence here.
    write_characters(screen, std::string("\t\x01\x1b", 3));
    EXPECT_EQ(row_text(screen, 1), std::string("ab      \x01\x1b"));
    write_character(screen, 7);
    write_character(screen, 7);
    // A bell is only counted here and leaves the cells alone; character 12 then clears the screen.
    EXPECT_EQ(screen.bells, 2U);
    write_character(screen, 12);
    EXPECT_EQ(row_text(screen, 1), "");
    EXPECT_EQ(screen.row, 1);
}

// The nine characters from column 75 split into six on row 1 and three on row 2. put_text would
// have moved the whole item to row 2.
TEST(Screen, WritingWithoutFitCheckWrapsAtTheRowEnd) {
    Screen screen = cleared();
    move_cursor(screen, 1, 75);
    write_characters(screen, "Prompt:12");
    EXPECT_EQ(row_text(screen, 1), std::string(74, ' ') + "Prompt");
    EXPECT_EQ(row_text(screen, 2), ":12");
    EXPECT_EQ(screen.column, 4);
}

}  // namespace
}  // namespace tick
