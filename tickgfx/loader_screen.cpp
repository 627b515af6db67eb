/*
 * Draws the loader's menu and turns single keys into changes of its settings or into a bitmap run.
 * One settings record, read at the start, is passed by reference through the key loop to each
 * action, so an edit shows at the next redraw but reaches the file only on Esc. An action answers
 * with a KeyAction: an end leaves the loop, acted alone redraws the menu, and neither means
 * waiting for more input.
 */
#include "loader_screen.h"

#include "bitmap_stream.h"
#include "codepage.h"
#include "console.h"
#include "loader_entry.h"

namespace tick {

namespace {

namespace colour {
constexpr int light_grey = 7;
constexpr int light_green = 10;
constexpr int light_cyan = 11;
constexpr int light_red = 12;
constexpr int white = 15;
}  // namespace colour

// The title has 56 characters, so starting at column 13 leaves 12 blank on either side of an
// 80-column screen.
constexpr int title_column = 13;

// The literals here are UTF-8 while the screen takes code page 866, so fixed wording goes through
// this conversion. The stored file name is already in that code page and must bypass it.
void text(Console& console, std::string_view utf8, bool end = false) {
    put_text(console, cp866_from_utf8(utf8), end);
}

void empty_row(Console& console) {
    put_text(console, "", true);
}

}  // namespace

void draw_loader_menu(Console& console, const LoaderSettings& settings) {
    clear_screen(console);
    set_colour(console, colour::light_green);
    move_cursor(console, 1, title_column);
    text(console, "Загрузчик BMP файла графики через COM в 'бегущую строку'", true);
    empty_row(console);

    set_colour(console, colour::light_red);
    text(console, "BMP должен иметь параметры: ширина 8, высота 1-65536 точек, черно-белый", true);

    set_colour(console, colour::light_cyan);
    empty_row(console);
    text(console, "Порт: COM");
    put_number(console, settings.port_number, true);
    text(console, "Файл: ");
    // The name as stored: its bytes are shown as they are, whatever they hold.
    put_text(console, settings.file_name);
    put_text(console, ".BMP", true);
    text(console, "Смещение: ");
    put_number(console, settings.load_offset, true);
    text(console, "Скорость загрузки:");
    put_number(console, settings.pause_factor, true);

    set_colour(console, colour::light_grey);
    empty_row(console);
    text(console, "Нажми Enter для начала загрузки", true);
    text(console, "ESC для выхода", true);
    text(console, "F для смены имени файла", true);
    text(console, "1 или 2 для установки соответствующего COM порта", true);
    text(console, "S для изменения времени задержки записи в EEPROM графики", true);
    text(console, "X для изменения смещения загрузки относительно начала строки", true);

    // The entries and a bitmap run write in white.
    set_colour(console, colour::white);
}

KeyAction act_on_loader_key(Console& console, LoaderSettings& settings, std::string_view key) {
    // This also keeps front() off an empty view, which would be undefined behaviour.
    if (key.size() != 1) return {};
    switch (key.front()) {
        case '\x1b':
            // Saved before the end is returned, so an exception from the save leaves the loop
            // instead of a normal end.
            save_loader_settings(settings);
            return {true, RunEnd::done};
        case 'f':
            enter_file_name(console, settings);
            return {true, {}};
        case '1':
            settings.port_number = 1.0F;
            return {true, {}};
        case '2':
            settings.port_number = 2.0F;
            return {true, {}};
        case 's':
            enter_pause_factor(console, settings);
            return {true, {}};
        case 'x':
            enter_load_offset(console, settings);
            return {true, {}};
        case '\r': {
            // A run that ends otherwise than done ends the program too.
            const RunEnd end = load_bitmap(console, settings);
            if (end != RunEnd::done) return {true, end};
            return {true, {}};
        }
        default:
            return {};
    }
}

RunEnd loader_key_loop(Console& console, LoaderSettings& settings) {
    for (;;) {
        draw_loader_menu(console, settings);
        // Keys outside the table are polled past without a redraw.
        for (;;) {
            const KeyAction action = act_on_loader_key(console, settings, poll_key(console));
            // Tested before acted, because Esc and a broken-off run set both; the other order
            // would redraw the menu and lose the end.
            if (action.end) return *action.end;
            if (action.acted) break;
            wait_for_input(console);
        }
    }
}

RunEnd run_graphics_loader(Console& console) {
    // Read before anything is drawn: if this raises, no menu appears.
    auto settings = load_loader_settings();
    return loader_key_loop(console, settings);
}

}  // namespace tick
