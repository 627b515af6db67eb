#pragma once
// What a console with cells of its own (Windows') writes to show a screen: the changed cells
// (screen_changes.h) as runs along the rows, a short gap joined. Pure: the console layer only
// writes the runs.
//
//   joined_runs   the runs of changed cells with short gaps filled in from the screen

#include <vector>

#include "screen.h"
#include "screen_changes.h"

namespace tick {

// Runs of one row with at most a few unchanged cells between them become one run, its gap
// taken from `screen`, since each run is a call of its own.
std::vector<CellRun> joined_runs(const std::vector<CellRun>& runs, const Screen& screen);

}  // namespace tick
