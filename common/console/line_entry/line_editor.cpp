#include "line_editor.h"

#include <algorithm>

#include "key_decoder.h"

namespace tick {

namespace {

// Ctrl+Left and Ctrl+Right move over runs of these; every other character separates words.
bool word_character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A character at the cursor: over the one there, or pushing the rest right; a character that
// would make the line longer than 255 is refused.
EditStep type_character(LineEditor& e, char c) {
    if (!e.insert && e.cursor < e.line.size()) {
        e.line[e.cursor++] = c;
        return EditStep::editing;
    }
    if (e.line.size() >= longest_line) return EditStep::bell;
    e.line.insert(e.cursor++, 1, c);
    return EditStep::editing;
}

// Blanks, written like typed characters, up to the next multiple of 8 of the line.
EditStep type_tab(LineEditor& e) {
    do {
        if (type_character(e, ' ') == EditStep::bell) return EditStep::bell;
    } while (e.cursor % 8 != 0);
    return EditStep::editing;
}

void delete_left(LineEditor& e) {
    if (e.cursor > 0) {
        e.line.erase(--e.cursor, 1);
    } else if (!e.line.empty()) {
        e.line.erase(0, 1);  // at the start: the character under the cursor
    }
}

void delete_here(LineEditor& e) {
    if (e.cursor < e.line.size()) e.line.erase(e.cursor, 1);
}

void word_left(LineEditor& e) {
    auto p = e.cursor;
    while (p > 0 && !word_character(e.line[p - 1])) --p;
    while (p > 0 && word_character(e.line[p - 1])) --p;
    e.cursor = p;
}

// To the start of the next word, or to the end of the line when no word follows.
void word_right(LineEditor& e) {
    auto p = e.cursor;
    while (p < e.line.size() && word_character(e.line[p])) ++p;
    while (p < e.line.size() && !word_character(e.line[p])) ++p;
    e.cursor = p;
}

// Keys without a character code: the cursor keys of the table, the function keys (no
// effect), the bell for every other one.
EditStep feed_scan(LineEditor& e, unsigned char code) {
    switch (code) {
        case scan::home:
            e.insert = false;
            e.cursor = 0;
            return EditStep::editing;
        case scan::end:
            e.insert = false;
            e.cursor = e.line.size();
            return EditStep::editing;
        case scan::left:
            e.insert = false;
            if (e.cursor > 0) --e.cursor;
            return EditStep::editing;
        case scan::right:
            e.insert = false;
            if (e.cursor < e.line.size()) {
                ++e.cursor;
                return EditStep::editing;
            }
            return type_character(e, ' ');  // at the end Right types a blank
        case scan::ctrl_left:
            e.insert = false;
            word_left(e);
            return EditStep::editing;
        case scan::ctrl_right:
            e.insert = false;
            word_right(e);
            return EditStep::editing;
        case scan::ctrl_end:
            e.insert = false;
            e.line.erase(e.cursor);
            return EditStep::editing;
        case scan::insert:
            e.insert = !e.insert;
            return EditStep::editing;
        case scan::del:
            delete_here(e);
            return EditStep::editing;
        case scan::f11:
        case scan::f12:
            return EditStep::editing;
        default:
            if (code >= scan::f1 && code <= scan::f10) return EditStep::editing;
            return EditStep::bell;
    }
}

}  // namespace

EditStep feed(LineEditor& e, std::string_view key) {
    if (key.size() == 2 && key[0] == '\0') return feed_scan(e, static_cast<unsigned char>(key[1]));
    if (key.size() != 1) return EditStep::editing;
    switch (const auto c = static_cast<unsigned char>(key[0])) {
        case 13:  // Enter
            e.insert = false;
            return EditStep::accepted;
        case 3:  // Ctrl+C: the break key
            e.insert = false;
            return EditStep::broken;
        case 8:
            delete_left(e);
            return EditStep::editing;  // Backspace, Ctrl+H
        case 27:                       // Esc
        case 21:                       // Ctrl+U
            e.insert = false;
            e.line.clear();
            e.cursor = 0;
            return EditStep::editing;
        case 5:
            return feed_scan(e, scan::ctrl_end);  // Ctrl+E
        case 11:
            return feed_scan(e, scan::home);  // Ctrl+K
        case 14:
            return feed_scan(e, scan::end);  // Ctrl+N
        case 29:
            return feed_scan(e, scan::left);  // Ctrl+]
        case 28:
            return feed_scan(e, scan::right);  // Ctrl+backslash
        case 2:
            return feed_scan(e, scan::ctrl_left);  // Ctrl+B
        case 6:
            return feed_scan(e, scan::ctrl_right);  // Ctrl+F
        case 18:
            return feed_scan(e, scan::insert);  // Ctrl+R
        case 9:
            return type_tab(e);  // Tab, Ctrl+I
        case 10:
            e.insert = false;
            return EditStep::editing;  // Ctrl+J: nothing
        case 20:
            return EditStep::editing;  // Ctrl+T: there is no label row to show
        case 7:                        // Ctrl+G
        case 12:                       // Ctrl+L
        case 30:                       // Ctrl+^
        case 31:                       // Ctrl+_
            return EditStep::bell;
        default:
            return type_character(e, static_cast<char>(c));
    }
}

LinePlace place_in_line(const ShownLine& shown, std::size_t index) {
    const auto offset = static_cast<int>(index) + (shown.column - 1);
    return {shown.row + offset / screen_columns, offset % screen_columns + 1};
}

void show_line(Screen& screen, const LineEditor& editor, ShownLine& shown) {
    const auto covered = std::max(editor.line.size(), shown.length);
    screen.row = shown.row;
    screen.column = shown.column;
    for (std::size_t i = 0; i < covered; ++i) {
        const char c = i < editor.line.size() ? editor.line[i] : ' ';
        write_character(screen, static_cast<unsigned char>(c));
    }
    if (covered > 0) {
        // Rows the screen scrolled while the line was written.
        shown.row -= place_in_line(shown, covered - 1).row - screen.row;
    }
    shown.length = editor.line.size();
    const auto at = place_in_line(shown, editor.cursor);
    if (editor.cursor == editor.line.size() && at.column == 1 &&
        editor.cursor + static_cast<std::size_t>(shown.column - 1) > 0) {
        // After a character in the last column the cursor stands past the row end, as for any
        // text; the next character or the line end of Enter resolves it.
        screen.row = at.row - 1;
        screen.column = past_row_end;
        return;
    }
    screen.row = at.row;
    screen.column = at.column;
}

}  // namespace tick
