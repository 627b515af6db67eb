/*
 * Compares the wanted screen with the one last drawn and returns the difference as runs of cells,
 * a cursor place, a shape and bells. Each call also stores the wanted screen in the state as the
 * new baseline, so the caller has to apply what it gets; force_repaint drops that baseline.
 */
#include "screen_changes.h"

#include <algorithm>

namespace tick {

namespace {

// Where the terminal shows the screen's cursor: column 81 stays on the row's last cell.
CellPlace cursor_place(const Screen& screen, const RenderState& state) {
    return {std::min(screen.row, state.terminal_rows),
            std::min({screen.column, screen_columns, state.terminal_columns})};
}

bool changed(const Cell& now, const Cell& shown, CellMatch match) {
    return match == CellMatch::exact ? now != shown : !looks_the_same(now, shown);
}

}  // namespace

bool blank(const Cell& cell) {
    return cell.character == ' ' || cell.character == 0;
}

// A blank shows only its background, so a blank whose foreground alone changed shows alike (a
// screen cleared in another colour and drawn again looks the same).
bool looks_the_same(const Cell& a, const Cell& b) {
    return a == b || (blank(a) && blank(b) && a.background == b.background);
}

ScreenChanges screen_changes(const Screen& screen, RenderState& state, CellMatch match) {
    ScreenChanges changes;
    changes.erase_first = !state.painted;
    // Taken from the old screen, so it has to come before `state.shown` is replaced below.
    if (state.painted) changes.cursor_before = cursor_place(state.shown, state);
    const int rows = std::min(screen_rows, state.terminal_rows);
    const int columns = std::min(screen_columns, state.terminal_columns);
    for (int row = 1; row <= rows; ++row) {
        CellRun* run = nullptr;
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = cell_at(screen, row, column);
            if (state.painted && !changed(cell, cell_at(state.shown, row, column), match)) {
                run = nullptr;
                continue;
            }
            // The pointer stays good although the vector may grow: a run is added only while no
            // pointer is held.
            if (run == nullptr) run = &changes.runs.emplace_back(CellRun{row, column, {}});
            run->cells.push_back(cell);
        }
    }
    changes.cursor = cursor_place(screen, state);
    if (!state.shape_known || screen.cursor_shape != state.shown.cursor_shape) {
        changes.shape = screen.cursor_shape;
        state.shape_known = true;
    }
    // A count lower than the one already sent sounds nothing and becomes the new baseline.
    changes.bells = screen.bells > state.bells_sent ? screen.bells - state.bells_sent : 0;
    state.bells_sent = screen.bells;
    state.shown = screen;
    state.painted = true;
    return changes;
}

void force_repaint(RenderState& state, int terminal_rows, int terminal_columns) {
    // The shape and the bell count are kept, so a repaint neither sends an unchanged shape again
    // nor repeats old bells.
    state.painted = false;
    state.terminal_rows = std::max(terminal_rows, 1);
    state.terminal_columns = std::max(terminal_columns, 1);
    state.foreground = -1;
    state.background = -1;
}

}  // namespace tick
