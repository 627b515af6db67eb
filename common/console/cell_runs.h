#pragma once
// What a console with cells of its own (Windows') must write to show a screen: the changed
// cells as runs along the rows. Pure: the console layer only writes the runs.

#include <vector>

#include "common/console/renderer.h"
#include "common/console/screen.h"

namespace tick {

// Neighbouring cells of one row, from `column` on (both counted from 1).
struct CellRun {
    int row = 1;
    int column = 1;
    std::vector<Cell> cells;

    bool operator==(const CellRun&) const = default;
};

// The cells of `screen` that differ from what `state` says is shown (every cell when nothing
// is painted), within the terminal's size. A gap of a few unchanged cells is written again
// rather than split into two runs, since each run is a call of its own.
std::vector<CellRun> changed_runs(const Screen& screen, const RenderState& state);

}  // namespace tick
