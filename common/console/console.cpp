/*
 * Sends each output operation down one of two paths, chosen by whether standard output is
 * redirected. On a terminal the text operations change the screen model, and flush has the device
 * draw it once clear_screen has turned drawing on. Redirected text gathers in held_output, with
 * output_column standing in for the cursor, until a flush or the size limit sends it. Colours,
 * cursor moves and clearing touch only the screen model, so they leave no trace in redirected
 * text.
 */
#include "console.h"

#include <string>

#include "codepage.h"
#include "number_text.h"

namespace tick {

namespace {

bool to_output(const Console& console) {
    return console.device.redirected().output;
}

// Held redirected output beyond this goes out before the next flush: a pipe holds 64 KiB.
constexpr std::size_t most_held_output = 65536;

void send_held_output(Console& console) {
    if (console.held_output.empty()) return;
    console.device.write(console.held_output);
    console.held_output.clear();
}

// Redirected standard output: plain bytes, the column counted with the screen's rules.
void output_line_end(Console& console) {
    console.held_output += "\r\n";
    console.output_column = 1;
}

void output_characters(Console& console, std::string_view text) {
    std::string& out = console.held_output;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR, LF and CR LF are each one line end.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
            console.output_column = 1;
            continue;
        }
        // A full row wraps only when another character comes, so a line end right after the last
        // column gives one line end, not an additional blank row.
        if (console.output_column == past_row_end) {
            out += "\r\n";
            console.output_column = 1;
        }
        if (c == '\t') {
            const int stop = tab_stop_after(console.output_column);
            out.append(static_cast<std::size_t>(stop - console.output_column), ' ');
            console.output_column = stop;
            continue;
        }
        out += c;
        ++console.output_column;
    }
    // Checked once the whole text is added, so the held text can pass the limit by the length of
    // one call's text.
    if (out.size() >= most_held_output) send_held_output(console);
}

// An empty item returns before the fitting check, so it can't start a new row.
void output_item(Console& console, std::string_view item) {
    if (item.empty()) return;
    if (item_starts_row(console.output_column, item.size())) output_line_end(console);
    output_characters(console, item);
}

}  // namespace

void clear_screen(Console& console) {
    clear_screen(console.screen);
    console.drawing = true;
}

void set_colour(Console& console, int foreground) {
    set_colour(console.screen, foreground);
}

void move_cursor(Console& console, std::optional<int> row, std::optional<int> column) {
    move_cursor(console.screen, row, column);
}

void put_text(Console& console, std::string_view text, bool end) {
    if (!to_output(console)) return put_text(console.screen, text, end);
    output_item(console, text);
    if (end) output_line_end(console);
}

void put_number(Console& console, float value, bool end) {
    if (!to_output(console)) return put_number(console.screen, value, end);
    output_item(console, format_display(value));
    if (end) output_line_end(console);
}

void tab_to(Console& console, int column) {
    if (!to_output(console)) return tab_to(console.screen, column);
    const int target = tab_target(column);
    if (tab_to_starts_row(console.output_column, target)) output_line_end(console);
    // A line end above has reset the column to 1, so the spaces are counted afresh; a target at or
    // behind the column adds none.
    output_characters(
        console,
        std::string(static_cast<std::size_t>(std::max(target - console.output_column, 0)), ' '));
}

void end_line(Console& console) {
    if (!to_output(console)) return end_line(console.screen);
    output_line_end(console);
}

void write_characters(Console& console, std::string_view text) {
    if (!to_output(console)) return write_characters(console.screen, text);
    output_characters(console, text);
}

void set_cursor_shape(Console& console, CursorShape shape) {
    console.screen.cursor_shape = shape;
}

void flush(Console& console) {
    if (to_output(console)) return send_held_output(console);
    if (!console.drawing) return;
    const TerminalWindow window = console.device.look_at_window();
    // The window is looked at on each flush, so a resize is picked up here and the repaint uses
    // the new size.
    if (window.resized || !console.render_state.painted) {
        force_repaint(console.render_state, window.size.rows, window.size.columns);
    }
    console.device.draw(console.screen, console.render_state);
}

// Redirected text stays held until a later flush, while the terminal path flushes before it
// returns. There the text is cut at each "\r\n": "a\r\nb" writes "a" with a line end, then "b"
// without one.
void write_plain(Console& console, std::string_view text) {
    if (to_output(console)) return output_characters(console, text);
    while (!text.empty()) {
        const auto line_end = text.find("\r\n");
        const auto piece = text.substr(0, line_end);
        if (console.drawing) {
            write_characters(console.screen, piece);
            if (line_end != std::string_view::npos) end_line(console.screen);
        } else {
            // Nothing drawn yet: the text goes where the terminal's own cursor is.
            std::string bytes = utf8_from_cp866(piece);
            if (line_end != std::string_view::npos) bytes += "\r\n";
            console.device.write(bytes);
        }
        if (line_end == std::string_view::npos) break;
        text.remove_prefix(line_end + 2);
    }
    flush(console);
}

void finish_console(Console& console) {
    if (to_output(console)) return send_held_output(console);
    if (console.drawing) {
        // The cells are set directly rather than written as text, so the screen's cursor stays
        // where it was. This must come before the flush, which draws the blank row ahead of
        // draw_finish.
        for (int column = 1; column <= screen_columns; ++column) {
            cell_at(console.screen, screen_rows, column) =
                Cell{' ', static_cast<unsigned char>(console.screen.foreground),
                     static_cast<unsigned char>(console.screen.background)};
        }
        console.screen.cursor_shape = CursorShape::hidden;
        flush(console);
    }
    console.device.draw_finish();
}

}  // namespace tick
