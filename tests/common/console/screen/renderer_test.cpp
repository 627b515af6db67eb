#include "renderer.h"

#include <gtest/gtest.h>

#include "codepage.h"
#include "terminal_replay.h"

namespace tick {
namespace {

using test::TerminalReplay;

// A screen with every byte and every colour on it.
Screen busy_screen() {
    Screen screen;
    clear_screen(screen);
    for (int i = 0; i < screen_rows * screen_columns; ++i) {
        Cell& cell = screen.cells[static_cast<std::size_t>(i)];
        cell.character = static_cast<unsigned char>(i % 256);
        cell.foreground = static_cast<unsigned char>((i / 7) % 32);
        cell.background = static_cast<unsigned char>((i / 13) % 8);
    }
    screen.row = 12;
    screen.column = 33;
    return screen;
}

// With `as_seen`, a blank's foreground is not compared: a blank shows only its background.
void expect_same(const Screen& screen, const TerminalReplay& terminal, bool as_seen = false) {
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const Cell& cell = cell_at(screen, row, column);
            const auto shown = terminal.at(row, column);
            ASSERT_EQ(shown.character, glyph_of(cell.character)) << row << "," << column;
            if (!as_seen || cell.character != ' ') {
                ASSERT_EQ(shown.foreground, cell.foreground) << row << "," << column;
            }
            ASSERT_EQ(shown.background, cell.background) << row << "," << column;
        }
    }
    EXPECT_EQ(terminal.row, screen.row);
    EXPECT_EQ(terminal.column, std::min(screen.column, screen_columns));
}

TEST(Renderer, FullPaintShowsEveryCellAndColourByName) {
    const Screen screen = busy_screen();
    RenderState state;
    TerminalReplay terminal;
    const std::string bytes = render(screen, state);
    terminal.feed(bytes);
    EXPECT_EQ(terminal.unknown, "");
    expect_same(screen, terminal);
    EXPECT_FALSE(terminal.cursor_visible);
}

TEST(Renderer, PaletteNamesMapToTheirSgrNumbers) {
    // blue 1 is 34, red 4 is 31, cyan 3 is 36, brown 6 is 33, light grey 7 is 37,
    // light green 10 is 92, light cyan 11 is 96, light red 12 is 91, yellow 14 is 93, white 97.
    const std::pair<int, const char*> cases[] = {
        {1, "\x1b[0;34;40m"},  {4, "\x1b[0;31;40m"},    {3, "\x1b[0;36;40m"},
        {6, "\x1b[0;33;40m"},  {7, "\x1b[0;37;40m"},    {10, "\x1b[0;92;40m"},
        {11, "\x1b[0;96;40m"}, {12, "\x1b[0;91;40m"},   {14, "\x1b[0;93;40m"},
        {15, "\x1b[0;97;40m"}, {28, "\x1b[0;5;91;40m"},
    };
    for (const auto& [colour, sgr] : cases) {
        SCOPED_TRACE(colour);
        Screen screen;
        screen.foreground = colour;
        clear_screen(screen);
        RenderState state;
        EXPECT_NE(render(screen, state).find(sgr), std::string::npos);
    }
}

TEST(Renderer, SecondFlushWithoutChangeSendsNothing) {
    Screen screen = busy_screen();
    RenderState state;
    render(screen, state);
    EXPECT_EQ(render(screen, state), "");
}

TEST(Renderer, OneCellChangeSendsAFewBytes) {
    Screen screen;
    clear_screen(screen);
    put_text(screen, cp866_from_utf8("Порт: COM"));
    RenderState state;
    TerminalReplay terminal;
    const std::string full = render(screen, state);
    terminal.feed(full);
    cell_at(screen, 10, 40).character = 'x';
    const std::string change = render(screen, state);
    terminal.feed(change);
    expect_same(screen, terminal);
    EXPECT_LT(change.size(), 20U);
    std::printf("full paint: %zu bytes, one-cell change: %zu bytes\n", full.size(), change.size());
}

// A screen drawn again after a clear in another colour, as the key loops redraw theirs.
void draw_rows(Screen& screen, int first_colour, const std::string& changed_word) {
    set_colour(screen, first_colour);
    clear_screen(screen);
    for (int row = 1; row <= 20; ++row) {
        set_colour(screen, 7 + row % 9);
        put_text(screen, "row " + std::to_string(row) + " of the screen");
        tab_to(screen, 30);
        put_text(screen, row == 7 ? changed_word : "word", true);
    }
    set_colour(screen, 15);
}

TEST(Renderer, RedrawThatLooksTheSameSendsNothingAndSmallChangesStaySmall) {
    Screen screen;
    RenderState state;
    TerminalReplay terminal;
    draw_rows(screen, 7, "word");
    terminal.feed(render(screen, state));
    draw_rows(screen, 15, "word");  // the blanks change only their foreground
    EXPECT_EQ(render(screen, state), "");

    draw_rows(screen, 7, "ward");  // one letter, then a gap of unchanged cells, then more
    cell_at(screen, 7, 33).character = 'x';
    const std::string change = render(screen, state);
    terminal.feed(change);
    expect_same(screen, terminal, true);
    EXPECT_EQ(terminal.unknown, "");
    EXPECT_LT(change.size(), 30U);
}

TEST(Renderer, ChangesAfterMovesAndScrollsReplayToTheSameScreen) {
    Screen screen = busy_screen();
    RenderState state;
    TerminalReplay terminal;
    terminal.feed(render(screen, state));
    set_colour(screen, 14);
    move_cursor(screen, 24, 70);
    put_text(screen, "scrolls the area", true);
    put_text(screen, std::string("\x80\xAF\xE0\xF0\xFF\x01", 6));
    terminal.feed(render(screen, state));
    expect_same(screen, terminal);
    EXPECT_EQ(terminal.unknown, "");
}

TEST(Renderer, CursorShapeBellAndForcedRepaint) {
    Screen screen;
    clear_screen(screen);
    RenderState state;
    TerminalReplay terminal;
    terminal.feed(render(screen, state));
    EXPECT_FALSE(terminal.cursor_visible);
    screen.cursor_shape = CursorShape::underline;
    terminal.feed(render(screen, state));
    EXPECT_TRUE(terminal.cursor_visible);
    EXPECT_EQ(terminal.cursor_style, 4);
    screen.cursor_shape = CursorShape::block;
    write_character(screen, 7);
    terminal.feed(render(screen, state));
    EXPECT_EQ(terminal.cursor_style, 2);
    EXPECT_EQ(terminal.bells, 1);
    EXPECT_EQ(render(screen, state), "");  // the bell is sent once

    force_repaint(state, 25, 80);
    TerminalReplay fresh;
    fresh.feed(render(screen, state));
    expect_same(screen, fresh);
    EXPECT_EQ(fresh.bells, 0);
}

TEST(Renderer, SmallerTerminalGetsWhatFits) {
    Screen screen;
    clear_screen(screen);
    move_cursor(screen, 20, 1);
    put_text(screen, std::string(80, 'z'));
    RenderState state;
    force_repaint(state, 10, 40);
    TerminalReplay terminal;
    terminal.feed(render(screen, state));
    EXPECT_EQ(terminal.at(20, 1).character, U' ');  // row 20 is not drawn on a 10-row terminal
    EXPECT_EQ(terminal.at(1, 41).character, U' ');
    EXPECT_EQ(terminal.row, 10);
    EXPECT_EQ(terminal.column, 40);
}

// What a shell left on the terminal must not stay beside or below the screen.
void expect_blank_outside_the_screen(const TerminalReplay& terminal) {
    for (int row = 1; row <= terminal.rows; ++row) {
        for (int column = 1; column <= terminal.columns; ++column) {
            if (row <= screen_rows && column <= screen_columns) continue;
            ASSERT_EQ(terminal.at(row, column).character, U' ') << row << "," << column;
        }
    }
}

TEST(Renderer, FirstPaintAndRepaintsAfterResizesEraseTheWholeTerminal) {
    const Screen screen = busy_screen();
    RenderState state;
    // A terminal of that size, full of old text, after the repaint that its size asks for.
    const auto repainted = [&](int rows, int columns) {
        force_repaint(state, rows, columns);
        TerminalReplay terminal(rows, columns);
        terminal.fill(U'x');
        terminal.feed(render(screen, state));
        return terminal;
    };
    const TerminalReplay large = repainted(40, 120);
    expect_same(screen, large);
    expect_blank_outside_the_screen(large);
    EXPECT_EQ(large.unknown, "");

    // Smaller, then larger again: the terminal may bring back old text from its history.
    const TerminalReplay small = repainted(10, 40);
    for (int row = 1; row <= 10; ++row) {
        for (int column = 1; column <= 40; ++column) {
            ASSERT_EQ(small.at(row, column).character,
                      glyph_of(cell_at(screen, row, column).character));
        }
    }
    const TerminalReplay enlarged = repainted(30, 100);
    expect_same(screen, enlarged);
    expect_blank_outside_the_screen(enlarged);

    // Only a repaint erases: a later flush sends the changes alone.
    Screen changed = screen;
    cell_at(changed, 3, 3).character = 'q';
    EXPECT_EQ(render(changed, state).find("\x1b[2J"), std::string::npos);
}

}  // namespace
}  // namespace tick
