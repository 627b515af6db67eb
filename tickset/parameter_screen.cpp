/*
 * Shows the parameter list and turns single keys into actions on one ParameterSet, which the loop
 * in run_parameter_tool owns. The loop draws, polls until a key has acted, then draws anew, so an
 * action may clear the screen and leave it so. Edits and the choice of port change only the set in
 * memory, and Enter and 's' work from it, saved or not. Esc writes it to the file; a run that ends
 * otherwise than done leaves the loop without that save.
 */
#include "parameter_screen.h"

#include <array>

#include "codepage.h"
#include "console.h"
#include "key_polling.h"
#include "parameter_entry.h"
#include "parameter_upload.h"

namespace tick {

namespace {

namespace colour {
constexpr int light_grey = 7;
constexpr int light_green = 10;
constexpr int light_red = 12;
constexpr int white = 15;
}  // namespace colour

// One row of the parameter list: a left text and value, and a right text and value from
// column 30 (none on the '5' and '0' rows).
struct ParameterRow {
    std::string_view left;
    int left_number;
    std::string_view right;
    int right_number;
};

// The key and number inside each text must agree with the number beside it and with edit_keys. The
// right texts also serve parameter_name, which takes what stands between "- " and " (", so that
// form must be kept.
constexpr std::array<ParameterRow, 10> parameter_rows{{
    {"'1' - №1:", 1, "'Q' - Начало бег. строки    (№11):", 11},
    {"'2' - №2:", 2, "'W' - Конец бег. строки     (№12):", 12},
    {"'3' - №3:", 3, "'E' - Длительность задержки (№13):", 13},
    {"'4' - №4:", 4, "'R' - Скорость бег. строки  (№14):", 14},
    {"'5' - №5:", 5, "", 0},
    {"'6' - №6:", 6, "'T' - Длина матрицы LEDов   (№15):", 15},
    {"'7' - №7:", 7, "'Y' - Частота развертки     (№16):", 16},
    {"'8' - №8:", 8, "'U' - Длит. задержки записи (№17):", 17},
    {"'9' - №9:", 9, "'I' - Множитель развертки   (№18):", 18},
    {"'0'- №10:", 10, "", 0},
}};

constexpr int right_column = 30;

// The heading above No1 to No10.
constexpr std::string_view delay_heading = "Места временных задержек:";

// The edit keys in the order of No1 to No18.
constexpr std::string_view edit_keys = "1234567890qwertyui";

void line(Console& console, std::string_view utf8) {
    // The texts here are UTF-8 while the console gets code page 866; the last argument ends the
    // line.
    put_text(console, cp866_from_utf8(utf8), true);
}

float parameter(const ParameterSet& set, int number) {
    // at() raises for a number outside 1 to 18 instead of reading past the array.
    return set.parameters.at(number - 1);
}

}  // namespace

// Searches the right-hand texts only, so No1 to No10 fall through to the common heading. The
// number must not be 0: that would match the rows whose right text is empty.
std::string parameter_name(int number) {
    for (const auto& row : parameter_rows) {
        if (row.right_number != number) continue;
        // "'Q' - Начало бег. строки    (№11):": between the key and the number.
        std::string_view name = row.right.substr(row.right.find("- ") + 2);
        // For No12 the cut at " (" leaves four padding spaces after the name, which the loop takes
        // off. Searching by bytes works in UTF-8 because ASCII characters do not occur inside its
        // longer sequences.
        name = name.substr(0, name.find(" ("));
        while (name.ends_with(' ')) name.remove_suffix(1);
        return std::string(name);
    }
    // Without the heading's closing colon, which is one byte.
    return std::string(delay_heading.substr(0, delay_heading.size() - 1));
}

void draw_parameter_screen(Console& console, const ParameterSet& set) {
    clear_screen(console);
    set_colour(console, colour::light_red);
    put_text(console, cp866_from_utf8("Порт: COM"));
    put_number(console, set.port_number, true);

    set_colour(console, colour::light_green);
    end_line(console);
    line(console, "Нажми соответствующую клавишу для изменения значения:");
    end_line(console);

    set_colour(console, colour::light_grey);
    line(console, delay_heading);

    set_colour(console, colour::white);
    for (const auto& row : parameter_rows) {
        put_text(console, cp866_from_utf8(row.left));
        // Such a row has right_number 0, for which parameter() would raise, so the left value ends
        // the line and the rest is skipped.
        if (row.right.empty()) {
            put_number(console, parameter(set, row.left_number), true);
            continue;
        }
        put_number(console, parameter(set, row.left_number));
        tab_to(console, right_column);
        put_text(console, cp866_from_utf8(row.right));
        put_number(console, parameter(set, row.right_number), true);
    }
    tab_to(console, right_column);
    line(console, "'Z' - COM1, 'X' - COM2");
    line(console, "'S' - сохранить параметры в энергонезависимой памяти контроллера");

    set_colour(console, colour::light_grey);
    end_line(console);
    line(console, "Нажми Enter для загрузки новых параметров");
    line(console, "ESC для выхода");
    line(console, "Z или X для установки соответствующего COM порта");

    set_colour(console, colour::white);
}

namespace {

// A run that ends otherwise than done ends the program too.
KeyAction after_run(RunEnd end) {
    if (end != RunEnd::done) return {true, end};
    return {true, {}};
}

}  // namespace

KeyAction act_on_key(Console& console, ParameterSet& set, std::string_view key) {
    // Empty text, when no key is waiting, and longer key texts count as not acted.
    if (key.size() != 1) return {};
    const char pressed = key.front();
    if (pressed == '\x1b') {
        save_parameter_set(set);
        return {true, RunEnd::done};
    }
    // Looked up before the switch, so a letter added to edit_keys would hide a case of the same
    // letter below. Letters are compared in lower case.
    if (const auto k = edit_keys.find(pressed); k != std::string_view::npos) {
        clear_screen(console);
        edit_parameter(console, set, static_cast<int>(k) + 1);
        return {true, {}};
    }
    switch (pressed) {
        case 's':
            clear_screen(console);
            return after_run(store_parameters(set));
        case 'z':
            set.port_number = 1.0F;
            return {true, {}};
        case 'x':
            set.port_number = 2.0F;
            return {true, {}};
        case '\r':
            clear_screen(console);
            return after_run(upload_parameters(set));
        default:
            return {};
    }
}

RunEnd run_parameter_tool(Console& console) {
    auto set = load_parameter_set();
    for (;;) {
        draw_parameter_screen(console, set);
        // Keys outside the table are polled past without a redraw.
        for (;;) {
            const KeyAction action = act_on_key(console, set, poll_key(console));
            // The end is tested first, since Esc reports both an end and an action. A key that did
            // nothing leads to the wait, which keeps the loop from spinning.
            if (action.end) return *action.end;
            if (action.acted) break;
            wait_for_input(console);
        }
    }
}

}  // namespace tick
