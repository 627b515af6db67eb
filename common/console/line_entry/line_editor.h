#pragma once
// The line editor of line entry: one line of at most 255 characters, a cursor in it and the
// insert flag, changed one key at a time. Showing the line on the screen is a step of its own.

#include <cstddef>
#include <string>
#include <string_view>

#include "screen.h"

namespace tick {

inline constexpr std::size_t longest_line = 255;

// Every entry starts empty, at position 0, overwriting.
struct LineEditor {
    std::string line;
    std::size_t cursor = 0;  // 0 (before the first character) to the line's length
    bool insert = false;
};

// What one key did.
enum class EditStep {
    editing,   // the key was taken (or had no effect)
    bell,      // the key is refused: sound the bell
    accepted,  // Enter: the line is done
    broken,    // Ctrl+C: the break
};

// Applies one key text to the line.
EditStep feed(LineEditor& editor, std::string_view key);

// Where the line stands on the screen: the cell after the prompt, and how many cells the line
// last covered (so that cells freed by a deletion are blanked).
struct ShownLine {
    int row = 1;
    int column = 1;  // 1-81; 81 when the prompt ended in the last column
    std::size_t length = 0;
};

// The screen position of a place in the line.
struct LinePlace {
    int row;
    int column;
};
LinePlace place_in_line(const ShownLine& shown, std::size_t index);

// Writes the line in the screen's current colour from its start, blanks the cells it no
// longer covers, and puts the screen's cursor at the editor's cursor. A line that runs past
// the bottom of the scrolling area scrolls it, and the line's start moves up with it.
void show_line(Screen& screen, const LineEditor& editor, ShownLine& shown);

}  // namespace tick
