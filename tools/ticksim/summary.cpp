/*
 * Builds the whole report as one string from a ControllerState it does not change: parameters,
 * store, frame counts, odd input, then LED rows. Short numeric pieces go through a fixed buffer,
 * while text of other lengths is appended as strings. Columns are padded by characters rather than
 * bytes, because the names are Cyrillic.
 */
#include "tools/ticksim/summary.h"

#include <array>
#include <cstdio>

#include "tools/ticksim/led_rows.h"
#include "tools/ticksim/store_file.h"

namespace tick {

namespace {

// Order matters: No k sits at index k - 1, the same index its value has in controller.parameters.
constexpr std::array<std::string_view, parameter_count> names = {
    "место временной задержки", "место временной задержки", "место временной задержки",
    "место временной задержки", "место временной задержки", "место временной задержки",
    "место временной задержки", "место временной задержки", "место временной задержки",
    "место временной задержки", "Начало бег. строки",       "Конец бег. строки",
    "Длительность задержки",    "Скорость бег. строки",     "Длина матрицы LEDов",
    "Частота развертки",        "Длит. задержки записи",    "Множитель развертки",
};

template <typename... Values>
std::string format(const char* pattern, Values... values) {
    // Holds 159 bytes and the terminator; snprintf cuts off anything longer, so keep patterns
    // short.
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// The UTF-8 text padded with spaces to `width` characters.
std::string padded(std::string_view text, std::size_t width) {
    std::size_t characters = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "№", three bytes long,
    // counts as one character.
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    std::string out(text);
    if (characters < width) out.append(width - characters, ' ');
    return out;
}

std::string store_line(const ControllerState& controller) {
    if (!controller.stored) return "Stored: never\n";
    const std::string at = utc_text(controller.stored->at);
    if (controller.stored_this_run) return "Stored: in this run, at " + at + "\n";
    return "Stored: before this run, at " + at + " (the store found at start)\n";
}

}  // namespace

std::string_view parameter_name(std::size_t number) {
    // Number 0 wraps to a huge index, so at() throws std::out_of_range for it as it does for 19.
    return names.at(number - 1);
}

std::string summary_text(const ControllerState& controller, double seconds_since_start) {
    std::string text = format("ticksim summary after %.3f s\n", seconds_since_start);
    text += "Parameters:\n";
    for (std::size_t k = 1; k <= parameter_count; ++k) {
        text += padded(format("  №%zu", k), 7) + padded(parameter_name(k), 26);
        text += format("%6u", controller.parameters[k - 1]);
        text += controller.received[k - 1] ? "  set in this run\n" : "\n";
    }
    const auto& stored = controller.stored;
    text += store_line(controller);
    // The stored values are listed only when at least one differs from the current parameters.
    if (stored && stored->values != controller.parameters) {
        text += "  stored values:";
        for (const auto value : stored->values) {
            text += ' ';
            text += std::to_string(value);
        }
        text += "\n";
    }
    text += format("Frames: parameter %llu, store %llu, graphics %llu; bytes read %llu\n",
                   static_cast<unsigned long long>(controller.frames.parameter),
                   static_cast<unsigned long long>(controller.frames.store),
                   static_cast<unsigned long long>(controller.frames.graphics),
                   static_cast<unsigned long long>(controller.bytes));
    text += format("Odd: unknown command bytes %llu, bad store frames %llu, incomplete frame",
                   static_cast<unsigned long long>(controller.odd.unknown_command_bytes),
                   static_cast<unsigned long long>(controller.odd.bad_store_frames));
    const auto pending = pending_bytes(controller.decoder);
    text += pending.empty() ? " none" : bytes_text(pending);
    text += '\n';

    const auto rows = rows_in_address_order(controller.written);
    text += "Graphics rows written in this run: " + std::to_string(rows.size()) + "\n";
    std::size_t shown = 0;
    for (const LedRow& row : rows) {
        // Tested before the gap mark, so the cut adds no stray "..." line: with 300 rows, 256 are
        // shown and the last line reports 44 more.
        if (shown == summary_row_limit) {
            text += "  ... " + std::to_string(rows.size() - shown) + " more rows\n";
            break;
        }
        if (row.after_gap) text += "  ...\n";
        text += format("  %5u  ", row.address) + led_text(row.data) + "\n";
        ++shown;
    }
    return text;
}

}  // namespace tick
