/*
 * Merges neighbouring runs of a row into longer ones, copying the unchanged cells between them
 * from the screen, so that fewer runs remain to be written.
 */
#include "cell_runs.h"

namespace tick {

namespace {

// Unchanged cells up to this many between two changed ones stay inside one run.
constexpr int joined_gap = 4;

int end_column(const CellRun& run) {
    return run.column + static_cast<int>(run.cells.size());
}

}  // namespace

std::vector<CellRun> joined_runs(const std::vector<CellRun>& runs, const Screen& screen) {
    std::vector<CellRun> joined;
    for (const auto& run : runs) {
        // end_column is the first column after a run: if it is 10, a run starting at 14 joins and
        // one starting at 15 stays apart.
        if (!joined.empty() && joined.back().row == run.row &&
            run.column - end_column(joined.back()) <= joined_gap) {
            auto& last = joined.back();
            for (int column = end_column(last); column < run.column; ++column) {
                last.cells.push_back(cell_at(screen, run.row, column));
            }
            last.cells.insert(last.cells.end(), run.cells.begin(), run.cells.end());
            continue;
        }
        joined.push_back(run);
    }
    return joined;
}

}  // namespace tick
