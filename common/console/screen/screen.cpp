/*
 * Keeps the model of a text screen, changing the cells, cursor and colour of the Screen handed in.
 * Items of text and numbers first pass the fitting check, then go byte by byte through
 * write_character, which acts on a control character or stores a glyph. A full row leaves the
 * cursor at column 81, and the next glyph, tab or line end turns that into a new row, scrolling at
 * the bottom.
 */
#include "screen.h"

#include <algorithm>
#include <string>

#include "number_text.h"
#include "run_time_error.h"

namespace tick {

namespace {

constexpr unsigned char bell = 7;
constexpr unsigned char tab = 9;
constexpr unsigned char line_feed = 10;
constexpr unsigned char home = 11;
constexpr unsigned char form_feed = 12;
constexpr unsigned char carriage_return = 13;
constexpr unsigned char cursor_right = 28;
constexpr unsigned char cursor_left = 29;
constexpr unsigned char cursor_up = 30;
constexpr unsigned char cursor_down = 31;

Cell blank(const Screen& screen) {
    return Cell{' ', static_cast<unsigned char>(screen.foreground),
                static_cast<unsigned char>(screen.background)};
}

void fill_row(Screen& screen, int row, Cell cell) {
    for (int column = 1; column <= screen_columns; ++column) cell_at(screen, row, column) = cell;
}

// Rows 1 to 24 move up by one; the new row 24 is blank in the current colour.
void scroll_up(Screen& screen) {
    auto first = screen.cells.begin();
    std::copy(first + screen_columns, first + std::ptrdiff_t{scroll_rows} * screen_columns, first);
    fill_row(screen, scroll_rows, blank(screen));
}

// Puts a shown character at the cursor, resolving a cursor past the row end first.
void put_glyph(Screen& screen, unsigned char character) {
    if (screen.column == past_row_end) end_line(screen);
    Cell& cell = cell_at(screen, screen.row, screen.column);
    cell = blank(screen);
    cell.character = character;
    // After column 80 this leaves 81 and no line end yet, so filling the last cell of row 24 does
    // not scroll.
    ++screen.column;
}

void write_tab(Screen& screen) {
    // Column 81 must be resolved first: its stop would be 89, and the loop below would wrap at 81
    // and never get there.
    if (screen.column == past_row_end) end_line(screen);
    const int stop = tab_stop_after(screen.column);
    while (screen.column < stop) put_glyph(screen, ' ');
}

void write_item(Screen& screen, std::string_view item) {
    if (item.empty()) return;
    if (item_starts_row(screen.column, item.size())) end_line(screen);
    write_characters(screen, item);
}

}  // namespace

// Columns past 80 wrap round: 80 stays 80, 81 gives 1 and 165 gives 5.
int tab_target(int column) {
    // Checked before subtracting, so that the smallest column cannot overflow.
    return column < 1 ? 1 : (column - 1) % screen_columns + 1;
}

// At column 71 ten characters fit (70 + 10 = 80) and eleven start a new row. At column 1 an
// overlong item stays and wraps as it is written.
bool item_starts_row(int column, std::size_t length) {
    return column != 1 && static_cast<std::size_t>(column - 1) + length > screen_columns;
}

// Columns 1 to 8 give 9 and column 9 gives 17; columns 73 to 80 give 81, the place past the row
// end.
int tab_stop_after(int column) {
    return ((column - 1) / 8 + 1) * 8 + 1;
}

bool tab_to_starts_row(int column, int target) {
    return column > target;
}

// Row 2, column 1 is index 80. Nothing is checked here: callers keep to rows 1 to 25 and columns 1
// to 80, as column 81 would reach the next row's first cell.
Cell& cell_at(Screen& screen, int row, int column) {
    return screen.cells[(static_cast<std::size_t>(row) - 1) * screen_columns +
                        (static_cast<std::size_t>(column) - 1)];
}

const Cell& cell_at(const Screen& screen, int row, int column) {
    return screen.cells[(static_cast<std::size_t>(row) - 1) * screen_columns +
                        (static_cast<std::size_t>(column) - 1)];
}

void clear_screen(Screen& screen) {
    screen.cells.fill(blank(screen));
    screen.row = 1;
    screen.column = 1;
}

void set_colour(Screen& screen, int foreground) {
    if (foreground < 0 || foreground > 31) raise_error(error::illegal_function_call);
    screen.foreground = foreground;
}

void move_cursor(Screen& screen, std::optional<int> row, std::optional<int> column) {
    if (row && (*row < 1 || *row > screen_rows)) raise_error(error::illegal_function_call);
    if (column && (*column < 1 || *column > screen_columns)) {
        raise_error(error::illegal_function_call);
    }
    if (row) screen.row = *row;
    if (column) screen.column = *column;
}

void put_text(Screen& screen, std::string_view text, bool end) {
    write_item(screen, text);
    if (end) end_line(screen);
}

void put_number(Screen& screen, float value, bool end) {
    write_item(screen, format_display(value));
    if (end) end_line(screen);
}

void tab_to(Screen& screen, int column) {
    const int target = tab_target(column);
    if (tab_to_starts_row(screen.column, target)) end_line(screen);
    while (screen.column < target) put_glyph(screen, ' ');
}

// Rows 24 and 25 both scroll and leave the cursor on row 24, so a cursor set on the label row
// returns to the scrolling part.
void end_line(Screen& screen) {
    screen.column = 1;
    if (screen.row >= scroll_rows) {
        scroll_up(screen);
        screen.row = scroll_rows;
    } else {
        ++screen.row;
    }
}

void write_character(Screen& screen, unsigned char character) {
    switch (character) {
        case bell:
            ++screen.bells;
            return;
        case tab:
            write_tab(screen);
            return;
        // Each of the two ends the line by itself, so a carriage return followed by a line feed
        // moves down two rows.
        case line_feed:
        case carriage_return:
            end_line(screen);
            return;
        case home:
            screen.row = 1;
            screen.column = 1;
            return;
        case form_feed:
            clear_screen(screen);
            return;
        case cursor_right:
            // From column 80 or 81 the cursor goes to the next row's start; on rows 24 and 25 it
            // stays where it is.
            if (screen.column < screen_columns) {
                ++screen.column;
            } else if (screen.row < scroll_rows) {
                ++screen.row;
                screen.column = 1;
            }
            return;
        case cursor_left:
            if (screen.column > 1) {
                screen.column = std::min(screen.column, screen_columns + 1) - 1;
            } else if (screen.row > 1) {
                --screen.row;
                screen.column = screen_columns;
            }
            return;
        case cursor_up:
            if (screen.row > 1) --screen.row;
            return;
        case cursor_down:
            if (screen.row < scroll_rows) ++screen.row;
            return;
        default:
            put_glyph(screen, character);
    }
}

void write_characters(Screen& screen, std::string_view text) {
    for (char c : text) write_character(screen, static_cast<unsigned char>(c));
}

}  // namespace tick
