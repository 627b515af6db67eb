#pragma once
// Reading the screen model back as text in the tests.

#include <string>

#include "common/console/screen.h"

namespace tick::test {

// Row `row` of the screen without its trailing blanks.
inline std::string row_text(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= screen_columns; ++column) {
        text += static_cast<char>(cell_at(screen, row, column).character);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace tick::test
