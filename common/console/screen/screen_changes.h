#pragma once
// What a terminal must change to show a screen, written once for every kind of terminal: the
// bookkeeping of what it shows now and the choice of what changed. Pure: a terminal driven by
// control sequences turns the changes into bytes (renderer.h), a console with cells of its own
// (Windows') into console calls.
//
//   RenderState     what the terminal shows, as far as it has been drawn
//   screen_changes  the changes from `state` to a screen; updates `state`; cannot fail
//   force_repaint   forget what is shown (a resize): the next changes erase and paint all
//   looks_the_same  whether two cells show alike (a blank shows only its background)

#include <optional>
#include <vector>

#include "screen.h"

namespace tick {

// What the terminal shows now, as far as it has been drawn.
struct RenderState {
    Screen shown{};
    bool painted = false;  // false: the next changes erase the terminal and paint every cell
    int terminal_rows = screen_rows;
    int terminal_columns = screen_columns;
    // The colour that a terminal driven by control sequences writes in (-1: unknown); a
    // console with cells of its own gives each cell its colour and keeps none.
    int foreground = -1;
    int background = -1;
    bool shape_known = false;
    unsigned bells_sent = 0;
};

// Neighbouring cells of one row, from `column` on (both counted from 1).
struct CellRun {
    int row = 1;
    int column = 1;
    std::vector<Cell> cells;

    bool operator==(const CellRun&) const = default;
};

// A cell's place on the terminal, counted from 1.
struct CellPlace {
    int row = 1;
    int column = 1;

    bool operator==(const CellPlace&) const = default;
};

// When a cell counts as changed: any difference, or only one that shows.
enum class CellMatch { exact, by_look };

struct ScreenChanges {
    bool erase_first = false;  // nothing painted yet: erase the whole terminal first
    // The changed cells within the terminal's size, as runs of neighbouring changed cells in
    // the order of the rows; every cell when nothing was painted.
    std::vector<CellRun> runs;
    // Where the terminal's cursor stood before (none after an erase), and where it goes: the
    // screen's cursor, with column 81 on the row's last cell, clipped to the terminal.
    std::optional<CellPlace> cursor_before;
    CellPlace cursor;
    std::optional<CursorShape> shape;  // a new cursor shape, or none to keep the one shown
    unsigned bells = 0;                // bells to sound
};

// The changes that bring the terminal from `state` to `screen`; updates `state` as if they were
// made.
ScreenChanges screen_changes(const Screen& screen, RenderState& state, CellMatch match);

// Forget what the terminal shows (a resize): the next changes repaint everything.
void force_repaint(RenderState& state, int terminal_rows, int terminal_columns);

bool blank(const Cell& cell);
bool looks_the_same(const Cell& a, const Cell& b);

}  // namespace tick
