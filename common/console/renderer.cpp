#include "common/console/renderer.h"

#include <algorithm>
#include <array>

#include "common/text/codepage.h"
#include "common/text/utf8.h"

namespace tick {

namespace {

// The palette's order (blue 1, red 4, ...) against the terminal's (red 1, blue 4, ...).
constexpr std::array<int, 8> terminal_colour = {0, 4, 2, 6, 1, 5, 3, 7};

void append_number(std::string& out, int value) {
    out += std::to_string(value);
}

void move_to(std::string& out, int row, int column) {
    out += "\x1b[";
    append_number(out, row);
    out += ';';
    append_number(out, column);
    out += 'H';
}

void colour_to(std::string& out, const Cell& cell) {
    const int colour = cell.foreground & 15;
    out += "\x1b[0;";
    if (cell.foreground >= 16) out += "5;";  // blinking
    append_number(out, (colour < 8 ? 30 : 90) + terminal_colour[colour & 7]);
    out += ';';
    append_number(out, 40 + terminal_colour[cell.background & 7]);
    out += 'm';
}

void shape_to(std::string& out, CursorShape shape) {
    switch (shape) {
        case CursorShape::hidden:
            out += "\x1b[?25l";
            break;
        case CursorShape::underline:
            out += "\x1b[4 q\x1b[?25h";
            break;
        case CursorShape::block:
            out += "\x1b[2 q\x1b[?25h";
            break;
    }
}

// Where the terminal shows the screen's cursor: column 81 stays on the row's last cell.
std::pair<int, int> cursor_place(const Screen& screen, const RenderState& state) {
    return {std::min(screen.row, state.terminal_rows),
            std::min({screen.column, screen_columns, state.terminal_columns})};
}

bool blank(const Cell& cell) {
    return cell.character == ' ' || cell.character == 0;
}

// A blank shows only its background, so a blank whose foreground alone changed needs no bytes
// (a screen cleared in another colour and drawn again looks the same).
bool looks_the_same(const Cell& a, const Cell& b) {
    return a == b || (blank(a) && blank(b) && a.background == b.background);
}

// Whether a cell within the next few of the row changed: a short gap of unchanged cells costs
// fewer bytes written again than jumped over with a cursor move.
bool changed_soon(const Screen& screen, const RenderState& state, int row, int column,
                  int columns) {
    constexpr int gap = 4;
    for (int next = column + 1; next <= std::min(columns, column + gap); ++next) {
        if (!looks_the_same(cell_at(screen, row, next), cell_at(state.shown, row, next))) {
            return true;
        }
    }
    return false;
}

// An unchanged cell that can go out again as it stands, without a change of colour.
bool cheap_to_rewrite(const Cell& cell, const RenderState& state) {
    if (cell.background != state.background) return false;
    return blank(cell) || cell.foreground == state.foreground;
}

}  // namespace

std::string render(const Screen& screen, RenderState& state) {
    std::string out;
    // Where the terminal's cursor is now; 0 when not known.
    auto [row_now, column_now] =
        state.painted ? cursor_place(state.shown, state) : std::pair<int, int>{0, 0};
    const bool repaint = !state.painted;
    if (repaint) {
        // The terminal may be larger than the screen, or bring back old text when it grows:
        // erase all of it, in the normal colours, so nothing stays beside or below the screen.
        out += "\x1b[0m\x1b[2J";
        state.foreground = -1;
        state.background = -1;
    }
    const int rows = std::min(screen_rows, state.terminal_rows);
    const int columns = std::min(screen_columns, state.terminal_columns);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = cell_at(screen, row, column);
            if (!repaint && looks_the_same(cell, cell_at(state.shown, row, column))) {
                const bool at_cursor = row == row_now && column == column_now;
                if (!at_cursor || !cheap_to_rewrite(cell, state) ||
                    !changed_soon(screen, state, row, column, columns)) {
                    continue;
                }
                append_utf8(out, blank(cell) ? U' ' : glyph_of(cell.character));
                ++column_now;
                if (column_now > state.terminal_columns) row_now = 0;
                continue;
            }
            if (row != row_now || column != column_now) move_to(out, row, column);
            if (cell.foreground != state.foreground || cell.background != state.background) {
                colour_to(out, cell);
                state.foreground = cell.foreground;
                state.background = cell.background;
            }
            append_utf8(out, glyph_of(cell.character));
            row_now = row;
            column_now = column + 1;
            // After the last column the terminal's cursor waits to wrap: place it anew.
            if (column_now > state.terminal_columns) row_now = 0;
        }
    }
    const auto [cursor_row, cursor_column] = cursor_place(screen, state);
    if (cursor_row != row_now || cursor_column != column_now) {
        move_to(out, cursor_row, cursor_column);
    }
    if (!state.shape_known || screen.cursor_shape != state.shown.cursor_shape) {
        shape_to(out, screen.cursor_shape);
        state.shape_known = true;
    }
    for (; state.bells_sent < screen.bells; ++state.bells_sent) out += '\a';
    state.bells_sent = screen.bells;
    state.shown = screen;
    state.painted = true;
    return out;
}

void force_repaint(RenderState& state, int terminal_rows, int terminal_columns) {
    state.painted = false;
    state.terminal_rows = std::max(terminal_rows, 1);
    state.terminal_columns = std::max(terminal_columns, 1);
    state.foreground = -1;
    state.background = -1;
}

std::string render_finish() {
    return "\x1b[0m\x1b[0 q\x1b[?25h";
}

}  // namespace tick
