#include "line_entry.h"

#include "break_key.h"
#include "key_polling.h"
#include "line_editor.h"
#include "number_text.h"
#include "run_time_error.h"

namespace tick {

namespace {

std::size_t skip_blanks(std::string_view line, std::size_t at) {
    while (at < line.size() && line[at] == ' ') ++at;
    return at;
}

bool only_blanks(std::string_view rest) {
    return skip_blanks(rest, 0) == rest.size();
}

// The break: "*Break*" right after the typed text, then the program ends.
[[noreturn]] void break_entry(Console& console, LineEditor& editor, ShownLine& shown) {
    editor.cursor = editor.line.size();
    show_line(console.screen, editor, shown);
    // Redirected output got no echo while editing; the typed text goes before the report.
    if (console.device.redirected().output) write_characters(console, editor.line);
    end_with_break(console);
}

// One line from the keyboard, edited on the screen from the cursor on.
std::string edit_line(Console& console) {
    LineEditor editor;
    ShownLine shown{console.screen.row, console.screen.column, 0};
    show_line(console.screen, editor, shown);
    set_cursor_shape(console, CursorShape::underline);
    for (;;) {
        const auto key = take_key(console);
        if (key.text.empty()) {
            if (key.unmapped) {
                ++console.screen.bells;
            } else {
                wait_for_input(console);
            }
            continue;
        }
        const auto step = feed(editor, key.text);
        if (step == EditStep::broken) break_entry(console, editor, shown);
        if (step == EditStep::bell) ++console.screen.bells;
        show_line(console.screen, editor, shown);
        if (step == EditStep::accepted) break;
        set_cursor_shape(console, editor.insert ? CursorShape::block : CursorShape::underline);
    }
    set_cursor_shape(console, CursorShape::hidden);
    if (console.device.redirected().output) write_characters(console, editor.line);
    // The new line starts below the row the cursor stood on, wherever the line ends.
    end_line(console);
    return editor.line;
}

// One line of redirected input: the bytes up to CR, LF or CR LF, at most 255 of them; the
// rest of a longer line is dropped. Its end before a line end is "Input past end of file".
std::string read_input_line(Console& console) {
    flush(console);
    std::string line;
    for (;;) {
        const auto c = next_input_byte(console);
        if (!c) raise_error(error::input_past_end);
        if (*c == '\r') {
            console.keys.skip_line_feed = true;
            break;
        }
        if (*c == '\n') break;
        if (line.size() < longest_line) line += *c;
    }
    end_line(console);
    return line;
}

std::string read_line(Console& console, std::string_view prompt) {
    write_characters(console, prompt);
    return console.device.redirected().input ? read_input_line(console) : edit_line(console);
}

// Rejected: the messages below the entered line, and a new row for the prompt.
void redo(Console& console, int error) {
    if (error != 0) {
        end_line(console);
        put_text(console, error_message(error));
    }
    end_line(console);
    put_text(console, "Redo from start");
    end_line(console);
}

}  // namespace

NumberItem read_number_item(std::string_view line) {
    const auto start = skip_blanks(line, 0);
    if (start == line.size()) return {true, 0.0F, 0};
    const auto rest = line.substr(start);
    const auto number = parse_number(rest);
    if (number.error != 0) return {false, 0.0F, number.error};
    if (!only_blanks(rest.substr(number.end))) return {false, 0.0F, 0};
    return {true, number.value, 0};
}

std::optional<std::string> read_text_item(std::string_view line) {
    const auto start = skip_blanks(line, 0);
    if (start == line.size()) return std::string{};
    if (line[start] == '"') {
        const auto close = line.find('"', start + 1);
        if (close == std::string_view::npos) return std::string(line.substr(start + 1));
        if (!only_blanks(line.substr(close + 1))) return std::nullopt;
        return std::string(line.substr(start + 1, close - start - 1));
    }
    if (line.find(',', start) != std::string_view::npos) return std::nullopt;
    auto end = line.size();
    while (end > start && line[end - 1] == ' ') --end;
    return std::string(line.substr(start, end - start));
}

float enter_number(Console& console, std::string_view prompt) {
    for (;;) {
        const auto item = read_number_item(read_line(console, prompt));
        if (item.accepted) return item.value;
        redo(console, item.error);
    }
}

std::string enter_text(Console& console, std::string_view prompt) {
    for (;;) {
        if (auto text = read_text_item(read_line(console, prompt))) return *text;
        redo(console, 0);
    }
}

}  // namespace tick
