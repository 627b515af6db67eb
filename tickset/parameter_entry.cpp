/*
 * Asks for one parameter's new value, using a table that pairs each parameter's prompt with its
 * upper limit. The table and the parameter array share one index, the parameter number less one,
 * so their orders must match.
 */
#include "parameter_entry.h"

#include <array>
#include <string_view>

#include "codepage.h"
#include "line_entry.h"

namespace tick {

namespace {

struct EntryRule {
    std::string_view prompt;
    float limit;
};

// The limits are inclusive: No13 uses the entry at index 12, so 255 is taken and 256 asks again.
constexpr std::array<EntryRule, parameter_count> entry_rules{{
    {"Место временной задержки №1:", 65535.0F},
    {"Место временной задержки №2:", 65535.0F},
    {"Место временной задержки №3:", 65535.0F},
    {"Место временной задержки №4:", 65535.0F},
    {"Место временной задержки №5:", 65535.0F},
    {"Место временной задержки №6:", 65535.0F},
    {"Место временной задержки №7:", 65535.0F},
    {"Место временной задержки №8:", 65535.0F},
    {"Место временной задержки №9:", 65535.0F},
    {"Место временной задержки №10:", 65535.0F},
    {"Начало бегущей строки (№11):", 65535.0F},
    {"Конец бегущей строки (№12):", 65535.0F},
    {"Длительность временной задержки (№13):", 255.0F},
    {"Скорость бегущей строки (№14):", 65535.0F},
    {"Длина матрицы светодиодов (№15):", 255.0F},
    {"Частота развертки (№16):", 65535.0F},
    {"Длительность задержки записи в EEPROM (№17):", 255.0F},
    {"Множитель частоты развертки (№18):", 255.0F},
}};

}  // namespace

void edit_parameter(Console& console, ParameterSet& set, int number) {
    // at() throws for a number outside 1 to 18, before the set is touched.
    const auto& rule = entry_rules.at(number - 1);
    const auto prompt = cp866_from_utf8(rule.prompt);
    float& value = set.parameters.at(number - 1);
    // The entered value replaces the parameter at once; only its limit asks again.
    do {
        value = enter_number(console, prompt);
    } while (value > rule.limit);
}

}  // namespace tick
