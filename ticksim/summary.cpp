/*
 * Builds the summary as one string from the controller's state, which it only reads, so it can be
 * asked for at any point of a run. summary_text joins the parts and leaves out what has nothing to
 * tell: the table when no parameter was received or stored, the odd line when nothing was odd. The
 * parameters that name places on the line go to the drawing as marks.
 */
#include "summary.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "store_file.h"
#include "utf8.h"
#include "written_line.h"

namespace tick {

namespace {

// Indexed by the parameter's number less one. The first ten share one name, a place of a time
// delay; 11 and 12 are the start and the end of the running line.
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
    // A result over 159 bytes is cut, so text of open length, such as the pending bytes, is
    // appended as a string and not passed through here.
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// The UTF-8 text padded with spaces to `width` characters.
std::string padded(std::string_view text, std::size_t width) {
    // Counted in characters because a Cyrillic letter takes two bytes: the name of No1 has 24
    // characters in 46 bytes, so a width of 26 adds two spaces, where a count of bytes would add
    // none.
    const std::size_t characters = utf8_characters(text);
    std::string out(text);
    if (characters < width) out.append(width - characters, ' ');
    return out;
}

std::string store_line(const ControllerState& controller) {
    if (!controller.stored) return "Stored: never\n";
    const std::string at = utc_text(controller.stored->at);
    // A store loaded at start fills `stored` as well, so only this flag tells the two cases apart.
    if (controller.stored_this_run) return "Stored: in this run, at " + at + "\n";
    return "Stored: before this run, at " + at + " (the store found at start)\n";
}

std::string parameter_table(const ControllerState& controller) {
    std::string text = "Parameters:\n";
    for (std::size_t k = 1; k <= parameter_count; ++k) {
        text += padded(format("  №%zu", k), 7) + padded(parameter_name(k), 26);
        text += format("%6u", controller.parameters[k - 1]);
        const bool received = controller.received[k - 1];
        if (received) text += "  set in this run";
        const auto& stored = controller.stored;
        // The stored value is shown only where it differs from the current one. With 258 received
        // and 0 stored the line ends "258  set in this run, stored 0"; if 258 was not received, it
        // ends "258  stored 0".
        if (stored && stored->values[k - 1] != controller.parameters[k - 1]) {
            text += format(received ? ", stored %u" : "  stored %u", stored->values[k - 1]);
        }
        text += '\n';
    }
    return text + store_line(controller);
}

// The columns written, as the board shows them, at most summary_column_limit of them.
std::string line_text(const WrittenLine& line, const std::vector<LineMark>& marks, bool flip) {
    if (line.columns.empty()) return "Line written in this run: nothing\n";
    // The columns cover the whole address range, and those never written are empty. Five columns
    // from address 10 with two empty give "3 columns, addresses 10 to 14".
    const auto written = static_cast<std::size_t>(std::count_if(
        line.columns.begin(), line.columns.end(), [](const auto& c) { return c.has_value(); }));
    const std::uint32_t last =
        line.first_address + static_cast<std::uint32_t>(line.columns.size() - 1);
    std::string text = format("Line written in this run: %zu columns, addresses %u to %u\n",
                              written, line.first_address, last);
    // Only the view is shortened below, so the count and the range above still speak for the whole
    // line.
    LineView view = line.view(flip);
    if (view.columns.size() > summary_column_limit) {
        view.columns = view.columns.first(summary_column_limit);
        text += format(
            "  (drawn: %u to %u, as the summary draws at most %zu columns;\n"
            "   the PNG shows them all)\n",
            line.first_address,
            line.first_address + static_cast<std::uint32_t>(summary_column_limit - 1),
            summary_column_limit);
    }
    return text + draw_line(view, marks);
}

}  // namespace

std::string_view parameter_name(std::size_t number) {
    // Numbers start at 1; 0 wraps to a huge index, and at() throws for it as for a number past the
    // last.
    return names.at(number - 1);
}

std::vector<LineMark> parameter_marks(const ControllerState& controller) {
    std::vector<LineMark> marks;
    // Only the first twelve are places on the line; the others are durations, a speed, a length
    // and the like, which have no column to mark.
    for (unsigned k = 1; k <= 12; ++k) {
        // Without a store, a parameter not received in this run gets no mark; with one, all twelve
        // do.
        if (controller.received[k - 1] || controller.stored) {
            marks.push_back({controller.parameters[k - 1], k});
        }
    }
    return marks;
}

std::string summary_text(const ControllerState& controller, double seconds_since_start, bool flip) {
    std::string text = format("ticksim summary after %.3f s\n", seconds_since_start);
    const bool any_received = std::find(controller.received.begin(), controller.received.end(),
                                        true) != controller.received.end();
    // A store found at start is enough for the table, even when no parameter has arrived.
    if (any_received || controller.stored) {
        text += parameter_table(controller);
    } else {
        text += "Parameters: none arrived in this run, none stored\n";
    }
    text += format("Frames: parameter %llu, store %llu, graphics %llu; bytes read %llu\n",
                   static_cast<unsigned long long>(controller.frames.parameter),
                   static_cast<unsigned long long>(controller.frames.store),
                   static_cast<unsigned long long>(controller.frames.graphics),
                   static_cast<unsigned long long>(controller.bytes));
    // In the middle of a run this may be just a frame still arriving, as the summary can be asked
    // for between two of its bytes.
    const auto pending = pending_bytes(controller.decoder);
    if (controller.odd.unknown_command_bytes != 0 || controller.odd.bad_store_frames != 0 ||
        !pending.empty()) {
        text += format("Odd: unknown command bytes %llu, bad store frames %llu, incomplete frame",
                       static_cast<unsigned long long>(controller.odd.unknown_command_bytes),
                       static_cast<unsigned long long>(controller.odd.bad_store_frames));
        text += pending.empty() ? " none" : bytes_text(pending);
        text += '\n';
    }
    text += line_text(written_line(controller.written), parameter_marks(controller), flip);
    return text;
}

}  // namespace tick
