#include "common/console/cell_runs.h"

#include <algorithm>

namespace tick {

namespace {

// Unchanged cells up to this many between two changed ones stay inside one run.
constexpr int joined_gap = 4;

bool changed(const Screen& screen, const RenderState& state, int row, int column) {
    return !state.painted || cell_at(screen, row, column) != cell_at(state.shown, row, column);
}

}  // namespace

std::vector<CellRun> changed_runs(const Screen& screen, const RenderState& state) {
    std::vector<CellRun> runs;
    const int rows = std::min(screen_rows, state.terminal_rows);
    const int columns = std::min(screen_columns, state.terminal_columns);
    for (int row = 1; row <= rows; ++row) {
        int column = 1;
        while (column <= columns) {
            if (!changed(screen, state, row, column)) {
                ++column;
                continue;
            }
            // The run ends at its last changed cell before a longer gap or the row's end.
            int last = column;
            for (int next = column + 1; next <= columns && next <= last + joined_gap + 1; ++next) {
                if (changed(screen, state, row, next)) last = next;
            }
            CellRun run{row, column, {}};
            for (int c = column; c <= last; ++c) run.cells.push_back(cell_at(screen, row, c));
            runs.push_back(std::move(run));
            column = last + 1;
        }
    }
    return runs;
}

}  // namespace tick
