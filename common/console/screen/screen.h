#pragma once
// The text screen as the programs see it: 80 by 25 cells of a code page 866 character and a
// colour, one cursor and one current colour. Pure: it knows nothing of the terminal.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tick {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;
// Rows 1 to 24 scroll; row 25 is the switched-off label row and never moves.
inline constexpr int scroll_rows = 24;
// The cursor column past the row end, resolved by the next character or line end.
inline constexpr int past_row_end = screen_columns + 1;

struct Cell {
    unsigned char character = ' ';
    unsigned char foreground = 7;  // 0-15, 16-31 the same colours blinking
    unsigned char background = 0;  // 0-7

    bool operator==(const Cell&) const = default;
};

// How the terminal shows the cursor: hidden while drawing and polling, visible in line entry.
enum class CursorShape { hidden, underline, block };

struct Screen {
    std::array<Cell, std::size_t{screen_rows} * screen_columns> cells{};
    int row = 1;     // 1-25
    int column = 1;  // 1-81
    int foreground = 7;
    int background = 0;
    CursorShape cursor_shape = CursorShape::hidden;
    // Bells sounded so far; the renderer sends the ones it has not sent yet.
    unsigned bells = 0;
};

Cell& cell_at(Screen& screen, int row, int column);
const Cell& cell_at(const Screen& screen, int row, int column);

// The operations of the programs' screens, with their fitting, tab and scrolling rules.
void clear_screen(Screen& screen);
void set_colour(Screen& screen, int foreground);
void move_cursor(Screen& screen, std::optional<int> row, std::optional<int> column);
void put_text(Screen& screen, std::string_view text, bool end = false);
void put_number(Screen& screen, float value, bool end = false);
void tab_to(Screen& screen, int column);
// The column tab_to goes to: 1 to 80, whatever column is asked for.
int tab_target(int column);

// The fitting rules over the cursor's column, which the screen and redirected standard output
// (console.h) share: an item that does not fit the rest of the row starts a new row, unless it
// starts one already; a tab from a column on the row (1 to 80) goes on to the next of every
// eighth column; tab_to starts a new row first when the cursor is past its column.
bool item_starts_row(int column, std::size_t length);
int tab_stop_after(int column);
bool tab_to_starts_row(int column, int target);
void end_line(Screen& screen);

// One character at the cursor without the fitting check of an item: the acting control
// characters act, every other byte is shown with its glyph. Line entry's prompt and echo.
void write_character(Screen& screen, unsigned char character);
void write_characters(Screen& screen, std::string_view text);

}  // namespace tick
