/*
 * Checks which runs of cells are written to bring a terminal from the content it shows to a new
 * screen. The changes are found first and then joined into runs, so the tests see the result of
 * both steps. A RenderState holds what the terminal shows and its size: one set for a repaint
 * makes every cell that fits count as changed, while a painted one leaves only the differences.
 */
#include "cell_runs.h"

#include <gtest/gtest.h>

#include <vector>

namespace tick {
namespace {

// The cast is needed because char may be signed and braces do not allow a narrowing conversion.
Cell letter(char c, unsigned char foreground = 7) {
    return Cell{static_cast<unsigned char>(c), foreground, 0};
}

// The runs that the Windows console writes to bring the terminal from `state` to `screen`.
std::vector<CellRun> changed_runs(const Screen& screen, RenderState state) {
    // Joining needs the screen as well, since the unchanged cells between two changes are written
    // again with the run.
    return joined_runs(screen_changes(screen, state, CellMatch::exact).runs, screen);
}

// A state that shows `shown` on a terminal of the given size.
RenderState showing(const Screen& shown, int rows = screen_rows, int columns = screen_columns) {
    RenderState state;
    state.shown = shown;
    // Marks the shown cells as really on the terminal, so that only differences from them are
    // written.
    state.painted = true;
    state.terminal_rows = rows;
    state.terminal_columns = columns;
    return state;
}

TEST(CellRuns, NothingPaintedWritesEveryCellWithinTheTerminal) {
    Screen screen;
    cell_at(screen, 1, 1) = letter('A');
    // The runs are limited by the smaller of screen and terminal: 30 by 100 still gives 25 runs of
    // 80 cells, and 20 by 60 gives 20 runs of 60.
    for (const auto& [rows, columns] : {std::pair{25, 80}, {30, 100}, {20, 60}}) {
        RenderState state;
        force_repaint(state, rows, columns);
        const auto runs = changed_runs(screen, state);
        ASSERT_EQ(runs.size(), static_cast<std::size_t>(std::min(rows, 25))) << rows;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].row, static_cast<int>(i) + 1);
            EXPECT_EQ(runs[i].column, 1);
            EXPECT_EQ(runs[i].cells.size(), static_cast<std::size_t>(std::min(columns, 80)));
        }
        EXPECT_EQ(runs[0].cells[0], letter('A'));
        EXPECT_EQ(runs[0].cells[1], Cell{});
    }
}

TEST(CellRuns, OnlyChangedCellsAreWritten) {
    const Screen before;
    struct Change {
        int row, column;
        Cell cell;
    };
    struct Case {
        std::vector<Change> changes;
        std::vector<CellRun> runs;
        const char* what;
    };
    // Changes in columns 1 and 6 have four cells between them and make one run of six; columns 1
    // and 7 have five between them and make two runs. Row 1, column 80 and row 2, column 1 follow
    // each other in reading order but stay apart.
    const Case cases[] = {
        {{}, {}, "nothing changed"},
        {{{3, 10, letter('x')}}, {{3, 10, {letter('x')}}}, "one cell"},
        {{{3, 10, letter(' ', 12)}}, {{3, 10, {letter(' ', 12)}}}, "a colour alone"},
        {{{5, 1, letter('a')}, {5, 6, letter('b')}},
         {{5, 1, {letter('a'), {}, {}, {}, {}, letter('b')}}},
         "a gap of four cells is written again"},
        {{{5, 1, letter('a')}, {5, 7, letter('b')}},
         {{5, 1, {letter('a')}}, {5, 7, {letter('b')}}},
         "a gap of five splits the run"},
        {{{1, 80, letter('z')}, {2, 1, letter('y')}},
         {{1, 80, {letter('z')}}, {2, 1, {letter('y')}}},
         "a run never goes past its row"},
        {{{25, 78, letter('k')}, {25, 80, letter('l')}},
         {{25, 78, {letter('k'), {}, letter('l')}}},
         "the last row's last cell"},
    };
    for (const auto& c : cases) {
        Screen screen = before;
        for (const auto& change : c.changes) {
            cell_at(screen, change.row, change.column) = change.cell;
        }
        EXPECT_EQ(changed_runs(screen, showing(before)), c.runs) << c.what;
    }
}

TEST(CellRuns, ChangesOutsideASmallerTerminalAreNotWritten) {
    const Screen before;
    Screen screen = before;
    cell_at(screen, 10, 61) = letter('a');
    cell_at(screen, 21, 1) = letter('b');
    cell_at(screen, 10, 58) = letter('c');
    // On 20 rows of 60 columns, column 61 and row 21 are outside. Columns 58 and 61 are near
    // enough to be joined, so the run of one cell also shows that the change outside does not
    // stretch it.
    EXPECT_EQ(changed_runs(screen, showing(before, 20, 60)),
              (std::vector<CellRun>{{10, 58, {letter('c')}}}));
}

}  // namespace
}  // namespace tick
