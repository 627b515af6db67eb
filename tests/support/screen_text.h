#pragma once
// Reading the screen model back as text in the tests.

#include <string>

#include "codepage.h"
#include "screen.h"

namespace tick::test {

// Row `row` of the screen without its trailing blanks, as the code page 866 bytes it holds.
inline std::string row_text(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= screen_columns; ++column) {
        text += static_cast<char>(cell_at(screen, row, column).character);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The same row in UTF-8, to compare with the Russian texts as they are written.
inline std::string row_utf8(const Screen& screen, int row) {
    return utf8_from_cp866(row_text(screen, row));
}

}  // namespace tick::test
