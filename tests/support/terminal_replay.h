/*
 * Bytes given to feed are split into escape sequences, bells and UTF-8 characters. Sequences go to
 * control, which moves the cursor, clears the grid or changes the current colours; characters go
 * to put, which stores them with those colours and steps right. Cursor, colours and grid last from
 * one feed to the next, but a half-read sequence or character does not, so each call must end on a
 * whole one. Codes that are not understood gather in `unknown`.
 */
#pragma once
// A small terminal for the tests: it replays the renderer's bytes (CUP, ED, SGR, cursor shape
// and visibility, bell, UTF-8) into a grid of characters and palette colours. It is 80 by 25
// unless given another size.

#include <string>
#include <string_view>
#include <vector>

namespace tick::test {

struct ReplayCell {
    char32_t character = U' ';
    int foreground = 7;  // palette numbers, blinking as 16-31
    int background = 0;
    // Colours count too: two blanks on different backgrounds are unequal.
    bool operator==(const ReplayCell&) const = default;
};

class TerminalReplay {
  public:
    explicit TerminalReplay(int rows = 25, int columns = 80)
        : rows(rows), columns(columns), grid_(static_cast<std::size_t>(rows * columns)) {}

    void feed(std::string_view bytes);

    // Every cell holds `character`, as a shell's text fills the terminal before a program.
    void fill(char32_t character) {
        for (ReplayCell& cell : grid_) cell.character = character;
    }

    // Fixed for the object's life, because the grid is sized from them once and index multiplies
    // by `columns`.
    const int rows;
    const int columns;

    // Positions count from 1, as in CUP, and are not checked against the size: in 80 columns (1,
    // 1) is element 0 and (2, 1) is element 80.
    ReplayCell at(int row, int column) const { return grid_[index(row, column)]; }
    int row = 1;
    int column = 1;
    bool cursor_visible = true;
    int cursor_style = 0;
    int bells = 0;
    // Bytes the replay did not understand.
    std::string unknown;

  private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>((row - 1) * columns + column - 1);
    }
    void put(char32_t character);
    void control(char final, const std::vector<int>& numbers, bool private_mode, bool space);
    std::vector<ReplayCell> grid_;
    int foreground_ = 7;
    int background_ = 0;
    bool blink_ = false;
};

// Terminals number red 1 and blue 4, the palette blue 1 and red 4, so bits 0 and 2 change places.
// SGR 34 arrives as 4 and gives 1. The argument must be 0 to 7.
inline int palette_of_terminal(int terminal) {
    constexpr int palette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return palette[terminal];
}

inline void TerminalReplay::put(char32_t character) {
    // There is no wrapping or scrolling: after column 80 of 80 the cursor stands at 81, and
    // further characters are dropped until a CUP brings it back.
    if (column > columns || row > rows) return;
    // Blinking is kept in the colour number: 12 blinking is stored as 28.
    grid_[index(row, column)] = ReplayCell{character, foreground_ + (blink_ ? 16 : 0), background_};
    ++column;
}

inline void TerminalReplay::control(char final, const std::vector<int>& numbers, bool private_mode,
                                    bool space) {
    // A missing or zero parameter takes the default, as terminals do: a bare CUP goes to 1, 1, and
    // the parameters 0 and 5 go to row 1, column 5.
    const auto number = [&](std::size_t i, int fallback) {
        return i < numbers.size() && numbers[i] != 0 ? numbers[i] : fallback;
    };
    // The space before the final letter is part of the cursor shape sequence; without it a 'q'
    // ends up in `unknown`.
    if (space && final == 'q') {
        cursor_style = number(0, 0);
    } else if (private_mode && numbers == std::vector<int>{25} && (final == 'h' || final == 'l')) {
        cursor_visible = final == 'h';
    } else if (!private_mode && final == 'J' && numbers == std::vector<int>{2}) {
        // Erase in display, all of it: blanks in the current background; the cursor stays.
        for (ReplayCell& cell : grid_) cell = ReplayCell{U' ', foreground_, background_};
    } else if (!private_mode && final == 'H') {
        row = number(0, 1);
        column = number(1, 1);
    } else if (!private_mode && final == 'm') {
        // No parameter at all means a reset, the same as 0. Codes apply from left to right, so
        // "0;91" first resets and then sets the bright colour.
        for (int n : numbers.empty() ? std::vector<int>{0} : numbers) {
            if (n == 0) {
                foreground_ = 7;
                background_ = 0;
                blink_ = false;
            } else if (n == 5) {
                blink_ = true;
            } else if (n >= 30 && n <= 37) {
                foreground_ = palette_of_terminal(n - 30);
            } else if (n >= 90 && n <= 97) {
                // The bright half of the palette: 91 is terminal colour 1, palette 4, and so
                // becomes 12.
                foreground_ = 8 + palette_of_terminal(n - 90);
            } else if (n >= 40 && n <= 47) {
                background_ = palette_of_terminal(n - 40);
            } else {
                // Bold (1) and bright backgrounds (100-107) land here, among others, so a test
                // sees them instead of a silently wrong colour.
                unknown += "SGR";
                unknown += std::to_string(n);
            }
        }
    } else {
        unknown += final;
    }
}

inline void TerminalReplay::feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // An escape without '[' after it falls through to the control codes below and is noted as
        // "C27".
        if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            i += 2;
            bool private_mode = false;
            bool space = false;
            std::vector<int> numbers;
            std::string current;
            if (i < bytes.size() && bytes[i] == '?') {
                private_mode = true;
                ++i;
            }
            while (i < bytes.size() &&
                   ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';' || bytes[i] == ' ')) {
                if (bytes[i] == ';') {
                    // An empty place between semicolons is kept as 0, so that later parameters
                    // hold their positions.
                    numbers.push_back(current.empty() ? 0 : std::stoi(current));
                    current.clear();
                } else if (bytes[i] == ' ') {
                    space = true;
                } else {
                    current += bytes[i];
                }
                ++i;
            }
            // The last parameter has no semicolon after it and is added here. With neither digits
            // nor semicolons the list stays empty.
            if (!current.empty() || !numbers.empty()) {
                numbers.push_back(current.empty() ? 0 : std::stoi(current));
            }
            if (i < bytes.size()) control(bytes[i++], numbers, private_mode, space);
            continue;
        }
        if (byte == 7) {
            ++bells;
            ++i;
            continue;
        }
        // Carriage return and line feed are noted too ("C13", "C10") and do not move the cursor;
        // only CUP and written characters do.
        if (byte < 0x20) {
            unknown += 'C';
            unknown += std::to_string(byte);
            ++i;
            continue;
        }
        // The lead byte gives the length, and the mask keeps its payload bits. For E2 84 96 the
        // length is 3 and the mask 0x0F, so the value goes 0x2, 0x84, 0x2116, which is №.
        std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t value = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k) {
            value = (value << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        put(value);
        i += length;
    }
}

}  // namespace tick::test
