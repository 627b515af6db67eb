#include "renderer.h"

#include <array>

#include "codepage.h"
#include "utf8.h"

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

// Unchanged cells up to this many before a changed one are written again when the cursor
// stands at the first of them: that costs fewer bytes than jumping over them with a cursor move.
constexpr int rewritten_gap = 4;

// An unchanged cell that can go out again as it stands, without a change of colour.
bool cheap_to_rewrite(const Cell& cell, const RenderState& state) {
    if (cell.background != state.background) return false;
    return blank(cell) || cell.foreground == state.foreground;
}

}  // namespace

std::string render(const Screen& screen, RenderState& state) {
    std::string out;
    const ScreenChanges changes = screen_changes(screen, state, CellMatch::by_look);
    // Where the terminal's cursor is now; 0 when not known.
    auto [row_now, column_now] = changes.cursor_before.value_or(CellPlace{0, 0});
    if (changes.erase_first) {
        // The terminal may be larger than the screen, or bring back old text when it grows:
        // erase all of it, in the normal colours, so nothing stays beside or below the screen.
        out += "\x1b[0m\x1b[2J";
        state.foreground = -1;
        state.background = -1;
    }
    for (const auto& run : changes.runs) {
        if (row_now == run.row && column_now < run.column &&
            run.column - column_now <= rewritten_gap) {
            while (column_now < run.column) {
                const Cell& cell = cell_at(screen, run.row, column_now);
                if (!cheap_to_rewrite(cell, state)) break;
                append_utf8(out, blank(cell) ? U' ' : glyph_of(cell.character));
                ++column_now;
                if (column_now > state.terminal_columns) row_now = 0;
            }
        }
        int column = run.column;
        for (const Cell& cell : run.cells) {
            if (run.row != row_now || column != column_now) move_to(out, run.row, column);
            if (cell.foreground != state.foreground || cell.background != state.background) {
                colour_to(out, cell);
                state.foreground = cell.foreground;
                state.background = cell.background;
            }
            append_utf8(out, glyph_of(cell.character));
            row_now = run.row;
            column_now = ++column;
            // After the last column the terminal's cursor waits to wrap: place it anew.
            if (column_now > state.terminal_columns) row_now = 0;
        }
    }
    if (changes.cursor.row != row_now || changes.cursor.column != column_now) {
        move_to(out, changes.cursor.row, changes.cursor.column);
    }
    if (changes.shape) shape_to(out, *changes.shape);
    out.append(changes.bells, '\a');
    return out;
}

std::string render_finish() {
    return terminal_restore;
}

}  // namespace tick
