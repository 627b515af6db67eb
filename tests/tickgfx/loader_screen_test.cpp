/*
 * Draws the loader menu on a console over a fake device and reads the screen cells back as UTF-8
 * text and colours. Other tests pass keys to act_on_loader_key and check both the settings it
 * changes and the prompts it leaves below the menu. Menu bundles the device, the console and the
 * settings, so a redraw shows what the previous key changed. The menu leaves the cursor on the row
 * after its help, and the entries start there, so the tests redraw before checking prompt rows.
 */
#include "loader_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "codepage.h"
#include "console.h"
#include "fake_device.h"
#include "screen_text.h"

namespace tick {
namespace {

using test::FakeDevice;
using test::row_utf8;

// The device is declared before the console because members are built in that order and the
// console is built from it. The starting settings are those that the first test expects on the
// screen: LOGO, port 1, speed 5, offset 0.
struct Menu {
    FakeDevice device;
    Console console{device};
    LoaderSettings settings{"LOGO", 1.0F, 5.0F, 0.0F};

    // Redirected keys: each byte a key, an entry one line.
    explicit Menu(std::string keys = {}) {
        device.redirected_input = true;
        // All the keys go in as one piece, and successive entries take their lines from it in
        // order.
        if (!keys.empty()) device.pieces.emplace_back(std::move(keys));
    }

    // Checks the rows from `first` on against their texts and, where they show characters,
    // their colours.
    void expect_rows(int first, const std::vector<std::pair<std::string, int>>& rows) const {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = first + static_cast<int>(i);
            const auto& [text, colour] = rows[i];
            EXPECT_EQ(row_utf8(console.screen, row), text) << "row " << row;
            for (int column = 1; column <= screen_columns; ++column) {
                const auto& cell = cell_at(console.screen, row, column);
                // Blank cells are skipped, so the colour given beside an empty text is not
                // checked.
                if (cell.character == ' ') continue;
                // A failed ASSERT leaves this method at the first wrong cell, which avoids a
                // message for the rest of the row; the calling test goes on.
                ASSERT_EQ(cell.foreground, colour) << "row " << row << " column " << column;
            }
        }
    }
};

// Kept apart from the settings rows because its place depends on them: it starts on row 9, or on
// row 11 when a long name takes two more rows.
const std::vector<std::pair<std::string, int>> help_rows = {
    {"", 7},
    {"Нажми Enter для начала загрузки", 7},
    {"ESC для выхода", 7},
    {"F для смены имени файла", 7},
    {"1 или 2 для установки соответствующего COM порта", 7},
    {"S для изменения времени задержки записи в EEPROM графики", 7},
    {"X для изменения смещения загрузки относительно начала строки", 7},
};

TEST(LoaderMenu, RowsTextsAndColours) {
    Menu menu;
    draw_loader_menu(menu.console, menu.settings);
    menu.expect_rows(
        1, {
               {"            Загрузчик BMP файла графики через COM в 'бегущую строку'", 10},
               {"", 10},
               {"BMP должен иметь параметры: ширина 8, высота 1-65536 точек, черно-белый", 12},
               {"", 11},
               {"Порт: COM 1", 11},
               {"Файл: LOGO.BMP", 11},
               {"Смещение:  0", 11},
               {"Скорость загрузки: 5", 11},
           });
    menu.expect_rows(9, help_rows);
    for (int row = 16; row <= screen_rows; ++row) EXPECT_EQ(row_utf8(menu.console.screen, row), "");
    // The help fills rows 9 to 15, so the cursor waits on row 16, in the colour 15 that the
    // prompts are then shown in.
    EXPECT_EQ(menu.console.screen.row, 16);
    EXPECT_EQ(menu.console.screen.column, 1);
    EXPECT_EQ(menu.console.screen.foreground, 15);
}

TEST(LoaderMenu, ALongNameWrapsAndTheRowsBelowMoveDown) {
    Menu menu;
    // CP866 has one byte for each letter, so the name is 60 + 7 + 33 = 100 cells, and 104 with
    // ".BMP". The first 80 fill one row (60 + 7 + 13) and the other 24 go on the next. Converting
    // the letters also keeps the byte count equal to the cells counted here.
    menu.settings.file_name =
        std::string(60, 'N') + cp866_from_utf8("ЛОГОТИП") + std::string(33, 'n');
    menu.settings.load_offset = -0.5F;
    menu.settings.pause_factor = 1e-8F;
    draw_loader_menu(menu.console, menu.settings);
    // The name does not fit after "Файл: ", so it starts on a row of its own and runs on.
    menu.expect_rows(6, {
                            {"Файл:", 11},
                            {std::string(60, 'N') + "ЛОГОТИП" + std::string(13, 'n'), 11},
                            {std::string(20, 'n') + ".BMP", 11},
                            {"Смещение: -.5", 11},
                            {"Скорость загрузки: 1E-08", 11},
                        });
    menu.expect_rows(11, help_rows);
    EXPECT_EQ(menu.console.screen.row, 18);
}

// The letters are matched in lower case, though the help shows capitals: "F", "S" and "X" do
// nothing. The two-byte key is built with its length because its first byte is zero.
TEST(LoaderMenu, KeysOfTheTableAndNoOthers) {
    Menu menu;
    const std::vector<std::string> other_keys = {
        "F", "S", "X", "0", "3", "\n", " ", std::string("\0;", 2), ""};
    for (const auto& key : other_keys) {
        EXPECT_FALSE(act_on_loader_key(menu.console, menu.settings, key).acted) << key;
    }
    // "2" comes first because the port starts as 1; pressing "1" first would show no change.
    EXPECT_TRUE(act_on_loader_key(menu.console, menu.settings, "2").acted);
    EXPECT_EQ(menu.settings.port_number, 2.0F);
    EXPECT_TRUE(act_on_loader_key(menu.console, menu.settings, "1").acted);
    EXPECT_EQ(menu.settings.port_number, 1.0F);
    EXPECT_EQ(menu.settings.file_name, "LOGO");
}

TEST(LoaderEntries, EachBelowTheMenuAfterAnEmptyLine) {
    // One line for the name, one for the speed and three for the offset. The name is in CP866
    // bytes, which the setting keeps unchanged and the menu shows as ЛОГО.
    Menu menu("GFX\\\x8B\x8E\x83\x8E\r-5\r70000\r65536.5\r65536\r");
    draw_loader_menu(menu.console, menu.settings);
    ASSERT_TRUE(act_on_loader_key(menu.console, menu.settings, "f").acted);
    EXPECT_EQ(menu.settings.file_name, "GFX\\\x8B\x8E\x83\x8E");
    draw_loader_menu(menu.console, menu.settings);
    EXPECT_EQ(row_utf8(menu.console.screen, 6), "Файл: GFX\\ЛОГО.BMP");
    ASSERT_TRUE(act_on_loader_key(menu.console, menu.settings, "s").acted);
    EXPECT_EQ(menu.settings.pause_factor, -5.0F);
    // The menu ends on row 16, so the empty line is there and the prompt on row 17. The keys read
    // do not appear after the prompt.
    menu.expect_rows(16, {{"", 15}, {"Скорость:", 15}});
    draw_loader_menu(menu.console, menu.settings);
    // Above 65536 the prompt simply comes again, below an empty line.
    ASSERT_TRUE(act_on_loader_key(menu.console, menu.settings, "x").acted);
    // 70000 and 65536.5 are refused and 65536 itself is taken, so the limit is inclusive and three
    // prompts stand on rows 17, 19 and 21.
    EXPECT_EQ(menu.settings.load_offset, 65536.0F);
    menu.expect_rows(
        16,
        {{"", 15}, {"Смещение:", 15}, {"", 15}, {"Смещение:", 15}, {"", 15}, {"Смещение:", 15}});
}

// Enter alone replaces LOGO with an empty name; it neither keeps the old one nor asks again. The
// menu still adds the extension.
TEST(LoaderEntries, AnEmptyNameIsTaken) {
    Menu menu("\r");
    ASSERT_TRUE(act_on_loader_key(menu.console, menu.settings, "f").acted);
    EXPECT_EQ(menu.settings.file_name, "");
    draw_loader_menu(menu.console, menu.settings);
    EXPECT_EQ(row_utf8(menu.console.screen, 6), "Файл: .BMP");
}

}  // namespace
}  // namespace tick
