#pragma once
// The Windows console's output of cells and text: the primitives that the Windows terminal
// applies the screen's changes with. Internal to the Windows terminal; a failed console call is
// ignored, as writing to the console cannot fail.
//
//   write_cells      one run of cells at its place in `window`
//   erase_window     the whole window blank in the normal colours

#include <windows.h>

#include "screen_changes.h"

namespace tick {

// Writes `run` where its row and column fall in `window`, the console window's place.
void write_cells(HANDLE output, const SMALL_RECT& window, const CellRun& run);

// The first paint and the one after a resize erase the whole window in the normal colours, so
// that nothing from before stays beside or below the screen.
void erase_window(HANDLE output, const SMALL_RECT& window, WORD normal_attribute);

}  // namespace tick
