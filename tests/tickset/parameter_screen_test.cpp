/*
 * Draws the parameter screen on a console over a fake device and compares the resulting cells with
 * a table of expected rows, text and colour both. A second test hands key strings straight to
 * act_on_key and checks which ones act on the set. Both start from the same known set, whose
 * values are chosen so that each lands in a known place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage.h"
#include "console.h"
#include "fake_device.h"
#include "parameter_screen.h"
#include "screen_text.h"

namespace tick {
namespace {

using test::FakeDevice;
using test::row_utf8;

// A row with two columns: the right text starts at column 30, so its value at column 64.
std::string two(std::string_view left, std::string_view value, std::string_view right,
                std::string_view right_value) {
    // The row is laid out in CP866, where a Cyrillic letter is one byte, so byte counts are screen
    // columns. In UTF-8 the same letter takes two bytes and the padding to 29 would come out
    // short.
    auto text = cp866_from_utf8(left) + std::string(value);
    text.resize(29, ' ');
    const auto right_text = cp866_from_utf8(right);
    EXPECT_EQ(right_text.size(), 34U);
    return utf8_from_cp866(text + right_text + std::string(right_value));
}

// Parameter №k sits at index k - 1 and mostly holds k, so a value drawn beside the wrong label
// shows up. Index 4 is №5 with a negative value, and index 17 is №18 with a fraction.
ParameterSet known_set() {
    ParameterSet set;
    set.port_number = 1;
    for (int k = 1; k <= parameter_count; ++k) set.parameters.at(k - 1) = static_cast<float>(k);
    set.parameters[0] = 65535;
    set.parameters[4] = -5;
    set.parameters[10] = -3.402823e38F;  // the widest display form
    set.parameters[17] = 12.5;
    return set;
}

TEST(ParameterScreen, RowsTextsAndColours) {
    FakeDevice device;
    device.redirected_input = true;  // no keys: the screen model is all there is
    Console console(device);
    draw_parameter_screen(console, known_set());
    // Entry 0 is screen row 1. A positive number has a blank where a negative one has its minus
    // sign, hence " 65535 " but "-5".
    const std::vector<std::pair<std::string, int>> rows = {
        {"Порт: COM 1", 12},
        {"", 10},
        {"Нажми соответствующую клавишу для изменения значения:", 10},
        {"", 10},
        {"Места временных задержек:", 7},
        {two("'1' - №1:", " 65535 ", "'Q' - Начало бег. строки    (№11):", "-3.402823E+38"), 15},
        {two("'2' - №2:", " 2 ", "'W' - Конец бег. строки     (№12):", " 12"), 15},
        {two("'3' - №3:", " 3 ", "'E' - Длительность задержки (№13):", " 13"), 15},
        {two("'4' - №4:", " 4 ", "'R' - Скорость бег. строки  (№14):", " 14"), 15},
        {"'5' - №5:-5", 15},
        {two("'6' - №6:", " 6 ", "'T' - Длина матрицы LEDов   (№15):", " 15"), 15},
        {two("'7' - №7:", " 7 ", "'Y' - Частота развертки     (№16):", " 16"), 15},
        {two("'8' - №8:", " 8 ", "'U' - Длит. задержки записи (№17):", " 17"), 15},
        {two("'9' - №9:", " 9 ", "'I' - Множитель развертки   (№18):", " 12.5"), 15},
        {"'0'- №10: 10", 15},
        {"                             'Z' - COM1, 'X' - COM2", 15},
        {"'S' - сохранить параметры в энергонезависимой памяти контроллера", 15},
        {"", 7},
        {"Нажми Enter для загрузки новых параметров", 7},
        {"ESC для выхода", 7},
        {"Z или X для установки соответствующего COM порта", 7},
    };
    for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
        const auto& [text, colour] = rows[row - 1];
        EXPECT_EQ(row_utf8(console.screen, row), text) << "row " << row;
        for (int column = 1; column <= screen_columns; ++column) {
            const auto& cell = cell_at(console.screen, row, column);
            // A blank cell shows no foreground, so its colour is not compared; the colours given
            // for empty rows are therefore not tested.
            if (cell.character == ' ') continue;
            ASSERT_EQ(cell.foreground, colour) << "row " << row << " column " << column;
            ASSERT_EQ(cell.background, 0);
        }
    }
    // The table covers rows 1 to 21. What follows must be blank, with the cursor waiting at the
    // start of row 22.
    for (int row = 22; row <= screen_rows; ++row) EXPECT_EQ(row_utf8(console.screen, row), "");
    EXPECT_EQ(console.screen.row, 22);
    EXPECT_EQ(console.screen.column, 1);
    EXPECT_EQ(console.screen.foreground, 15);
}

TEST(ParameterScreen, KeyTable) {
    FakeDevice device;
    device.redirected_input = true;  // no keys: the screen model is all there is
    Console console(device);
    auto set = known_set();
    // The keys that act here are lower case, although the screen names them in capitals. The two
    // strings that begin with a zero byte need their length given, or they would end at that byte
    // and become empty.
    const std::vector<std::string> outside = {
        "Q", "Z", "S", "X", " ", "", std::string("\0;", 2), std::string("\0H", 2), "a", "\t"};
    for (const auto& key : outside) {
        EXPECT_FALSE(act_on_key(console, set, key).acted) << key;
    }
    // The set starts at port 1, so x has to come first: z alone would leave 1 at 1 and prove
    // nothing.
    EXPECT_TRUE(act_on_key(console, set, "x").acted);
    EXPECT_EQ(set.port_number, 2.0F);
    EXPECT_TRUE(act_on_key(console, set, "z").acted);
    EXPECT_EQ(set.port_number, 1.0F);
}

}  // namespace
}  // namespace tick
