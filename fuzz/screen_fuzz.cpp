// The screen model fed any sequence of its operations: the cursor stays on the 80 by 25
// screen, items go where the fitting rule puts them, a new line on the bottom row scrolls
// rows 1 to 24 only, and row 25 changes only where something is written to it.

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "number_text.h"
#include "run_time_error.h"
#include "screen.h"

namespace tick::fuzz {
namespace {

using Row = std::array<Cell, screen_columns>;

Row row_of(const Screen& screen, int row) {
    Row cells{};
    for (int column = 1; column <= screen_columns; ++column) {
        cells[column - 1] = cell_at(screen, row, column);
    }
    return cells;
}

Row blank_row(const Screen& screen) {
    Row cells{};
    cells.fill(Cell{' ', static_cast<unsigned char>(screen.foreground),
                    static_cast<unsigned char>(screen.background)});
    return cells;
}

// The characters that act instead of being shown.
bool acting_control(unsigned char c) {
    return c == 7 || (c >= 9 && c <= 13) || (c >= 28 && c <= 31);
}

bool only_shown(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return acting_control(static_cast<unsigned char>(c)); });
}

void check_screen(const Screen& screen) {
    check(screen.row >= 1 && screen.row <= screen_rows, "the cursor's row is on the screen");
    check(screen.column >= 1 && screen.column <= past_row_end,
          "the cursor's column is on the screen or just past the row end");
    check(screen.foreground >= 0 && screen.foreground <= 31 && screen.background >= 0 &&
              screen.background <= 7,
          "the colour is one of the palette");
}

// An item of shown characters goes where the fitting rule says: on the rest of the row when it
// fits there or the cursor is in column 1, else from column 1 of the next row.
void check_item(const Screen& before, const Screen& after, std::string_view item) {
    if (item.empty()) {
        check(
            after.row == before.row && after.column == before.column && after.cells == before.cells,
            "an empty item writes nothing");
        return;
    }
    const auto length = static_cast<int>(std::min<std::size_t>(item.size(), screen_columns + 1));
    check(after.column >= 2, "an item leaves the cursor after its last character");
    check(cell_at(after, after.row, after.column - 1).character ==
              static_cast<unsigned char>(item.back()),
          "the item's last character stands before the cursor");
    if (length > screen_columns) return;
    const bool fits = before.column == 1 || (before.column - 1) + length <= screen_columns;
    int row = before.row;
    int column = before.column;
    if (!fits) {
        row = std::min(before.row + 1, scroll_rows);
        column = 1;
    }
    check(after.row == row && after.column == column + length, "an item ends where it fits");
    // Only the item's own row changes, after one scroll when its new line was on row 24 or 25.
    const bool scrolled = !fits && before.row >= scroll_rows;
    for (int other = 1; other <= screen_rows; ++other) {
        if (other == row) continue;
        const int from = scrolled && other < scroll_rows ? other + 1 : other;
        check(row_of(after, other) == row_of(before, from),
              "an item changes only its own row, after scrolling rows 1 to 24");
    }
    for (int i = 0; i < length; ++i) {
        check(cell_at(after, row, column + i).character ==
                  static_cast<unsigned char>(item[static_cast<std::size_t>(i)]),
              "an item is written where it fits");
    }
}

// A new line goes down one row; on row 24 or 25 rows 1 to 24 scroll instead and the new row 24
// is blank in the current colour.
void check_new_line(const Screen& before, const Screen& after) {
    check(after.column == 1, "a new line starts in column 1");
    if (before.row < scroll_rows) {
        check(after.row == before.row + 1 && after.cells == before.cells,
              "a new line above row 24 only moves down");
        return;
    }
    check(after.row == scroll_rows, "a new line on the bottom rows stays on row 24");
    for (int row = 1; row < scroll_rows; ++row) {
        check(row_of(after, row) == row_of(before, row + 1), "rows 1 to 24 scroll up by one");
    }
    check(row_of(after, scroll_rows) == blank_row(after), "the new row 24 is blank");
}

// The column jump's target, worked out in a wider type: n - 1, negative as 0, modulo 80, + 1.
int jump_target(int n) {
    const long long from_zero = std::max(static_cast<long long>(n) - 1, 0LL);
    return static_cast<int>(from_zero % screen_columns) + 1;
}

int take_int(FuzzInput& input) {
    const unsigned char kind = take_byte(input);
    if (kind == 0xFF) return INT_MAX;
    if (kind == 0xFE) return INT_MIN;
    const auto low = take_byte(input);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (kind << 8)));
}

float take_float(FuzzInput& input) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t{take_byte(input)} << (8 * i);
    return std::bit_cast<float>(bits);
}

// A byte as a small signed number, so that values below 0 come up as often as large ones.
int take_small(FuzzInput& input) {
    const int byte = take_byte(input);
    return byte < 128 ? byte : byte - 256;
}

// A coordinate of move_cursor; the byte FF leaves it out.
std::optional<int> take_coordinate(FuzzInput& input) {
    const int value = take_small(input);
    if (value == -1) return std::nullopt;
    return value;
}

// One operation, named by a letter of `operations`; any other byte stands for one of them.
constexpr std::string_view operations = "tTnNbmeckwW";

void run_operation(Screen& screen, FuzzInput& input) {
    unsigned char op = take_byte(input);
    if (operations.find(static_cast<char>(op)) == std::string_view::npos) {
        op = static_cast<unsigned char>(operations[op % operations.size()]);
    }
    const Screen before = screen;
    bool writes = true;  // may write to the cursor's row
    std::string shown;   // the item written, when it has only shown characters
    bool item = false;
    switch (op) {
        case 't':
        case 'T': {
            const auto text = take_text(input, take_byte(input));
            put_text(screen, text, op == 'T');
            shown = text;
            item = op == 't';
            break;
        }
        case 'n':
        case 'N': {
            const float value = take_float(input);
            put_number(screen, value, op == 'N');
            shown = format_display(value);
            item = op == 'n';
            break;
        }
        case 'b': {
            const int n = take_int(input);
            tab_to(screen, n);
            check(screen.column == jump_target(n), "a column jump ends in its column");
            check(tab_target(n) == jump_target(n), "the jump's target is 1 to 80");
            break;
        }
        case 'm': {
            writes = false;
            const auto row = take_coordinate(input);
            const auto column = take_coordinate(input);
            const bool valid = (!row || (*row >= 1 && *row <= screen_rows)) &&
                               (!column || (*column >= 1 && *column <= screen_columns));
            int error = 0;
            try {
                move_cursor(screen, row, column);
            } catch (const RunTimeError& failure) {
                error = failure.number();
            }
            check(error == (valid ? 0 : error::illegal_function_call),
                  "a place off the screen is Illegal function call");
            if (valid) {
                check(screen.row == row.value_or(before.row) &&
                          screen.column == column.value_or(before.column),
                      "the cursor goes where it is put");
            } else {
                check(screen.row == before.row && screen.column == before.column,
                      "a refused place leaves the cursor");
            }
            break;
        }
        case 'e':
            writes = false;
            end_line(screen);
            check_new_line(before, screen);
            break;
        case 'c':
            clear_screen(screen);
            check(screen.row == 1 && screen.column == 1, "clearing puts the cursor home");
            for (int row = 1; row <= screen_rows; ++row) {
                check(row_of(screen, row) == blank_row(screen), "clearing blanks every row");
            }
            return;
        case 'k': {
            writes = false;
            const int colour = take_small(input);
            int error = 0;
            try {
                set_colour(screen, colour);
            } catch (const RunTimeError& failure) {
                error = failure.number();
            }
            const bool valid = colour >= 0 && colour <= 31;
            check(error == (valid ? 0 : error::illegal_function_call),
                  "a colour outside 0 to 31 is Illegal function call");
            check(screen.foreground == (valid ? colour : before.foreground),
                  "the colour is the one set");
            break;
        }
        case 'w': {
            const unsigned char c = take_byte(input);
            write_character(screen, c);
            if (c == '\t') {
                check((screen.column - 1) % 8 == 0 && screen.column > 1,
                      "a tab ends one past a multiple of 8");
            }
            if (c >= 28 && c <= 31) {
                check(screen.cells == before.cells, "the cursor keys only move the cursor");
            }
            if (!acting_control(c)) {
                const int column = before.column == past_row_end ? 1 : before.column;
                const int row = before.column == past_row_end
                                    ? std::min(before.row + 1, scroll_rows)
                                    : before.row;
                check(cell_at(screen, row, column).character == c && screen.row == row &&
                          screen.column == column + 1,
                      "a shown character goes at the cursor");
            }
            shown = std::string(1, static_cast<char>(c));
            break;
        }
        default: {
            const auto text = take_text(input, take_byte(input));
            write_characters(screen, text);
            shown = text;
            break;
        }
    }
    check_screen(screen);
    if (item && only_shown(shown)) check_item(before, screen, shown);
    // Only writing on row 25 itself, or a form feed, which clears the screen, changes row 25.
    const bool may_change_label_row =
        (writes && before.row == screen_rows) || shown.find('\f') != std::string::npos;
    if (!may_change_label_row) {
        check(row_of(screen, screen_rows) == row_of(before, screen_rows),
              "row 25 never scrolls and is written only from row 25");
    }
}

}  // namespace
}  // namespace tick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tick;
    using namespace tick::fuzz;
    FuzzInput input = input_of(data, size);
    Screen screen;
    // Row 25 starts marked, so that any change to it shows.
    for (int column = 1; column <= screen_columns; ++column) {
        cell_at(screen, screen_rows, column).character = '=';
    }
    while (!input.bytes.empty()) run_operation(screen, input);
    return 0;
}
