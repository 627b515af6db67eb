#include "console_output_windows.h"

#include <vector>

#include "codepage.h"

namespace tick {

namespace {

// The console's attribute of a cell: the DOS colour numbers as they are. The console shows no
// blinking (its bit 7 is a bright background), so a blinking colour shows steady.
WORD attribute_of(const Cell& cell) {
    return static_cast<WORD>((cell.foreground & 15) | ((cell.background & 7) << 4));
}

}  // namespace

void write_cells(HANDLE output, const SMALL_RECT& window, const CellRun& run) {
    std::vector<CHAR_INFO> cells(run.cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Every glyph of the code page is in the first plane: one UTF-16 unit.
        cells[i].Char.UnicodeChar = static_cast<WCHAR>(glyph_of(run.cells[i].character));
        cells[i].Attributes = attribute_of(run.cells[i]);
    }
    SMALL_RECT place{};
    place.Left = static_cast<SHORT>(window.Left + run.column - 1);
    place.Top = static_cast<SHORT>(window.Top + run.row - 1);
    place.Right = static_cast<SHORT>(place.Left + static_cast<SHORT>(cells.size()) - 1);
    place.Bottom = place.Top;
    ::WriteConsoleOutputW(output, cells.data(), {static_cast<SHORT>(cells.size()), 1}, {0, 0},
                          &place);
}

void erase_window(HANDLE output, const SMALL_RECT& window, WORD normal_attribute) {
    const SHORT columns = static_cast<SHORT>(window.Right - window.Left + 1);
    const SHORT rows = static_cast<SHORT>(window.Bottom - window.Top + 1);
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = normal_attribute;
    // Wine's console takes the terminal's cursor to be at its top-left until it has written at
    // a place of its own choosing: a single cell at the window's far corner first puts the
    // terminal and its picture of it in step. On Windows it is one more cell erased.
    SMALL_RECT corner{window.Right, window.Bottom, window.Right, window.Bottom};
    ::WriteConsoleOutputW(output, &blank, {1, 1}, {0, 0}, &corner);
    const std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rows) * columns, blank);
    SMALL_RECT all = window;
    ::WriteConsoleOutputW(output, cells.data(), {columns, rows}, {0, 0}, &all);
}

}  // namespace tick
