// The line editor fed any key texts, each line shown after every key as line entry shows it:
// the cursor stays within the line, the line within its limit, and the screen shows the line
// where it says it is, with its cursor where the next character goes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "key_decoder.h"
#include "line_editor.h"
#include "screen.h"

namespace tick::fuzz {
namespace {

using Row = std::array<Cell, screen_columns>;

Row label_row(const Screen& screen) {
    Row row{};
    for (int column = 1; column <= screen_columns; ++column) {
        row[column - 1] = cell_at(screen, screen_rows, column);
    }
    return row;
}

// The characters that the screen acts on instead of showing them; no line may hold one.
bool acting_control(unsigned char c) {
    return c == 7 || (c >= 9 && c <= 13) || (c >= 28 && c <= 31);
}

void check_line(const LineEditor& editor) {
    check(editor.line.size() <= longest_line, "the line stays within 255 characters");
    check(editor.cursor <= editor.line.size(), "the cursor stays within the line");
    check(std::none_of(editor.line.begin(), editor.line.end(),
                       [](char c) { return acting_control(static_cast<unsigned char>(c)); }),
          "the line holds only characters the screen shows");
}

void check_shown(const Screen& screen, const LineEditor& editor, const ShownLine& shown,
                 std::size_t covered_before, const Row& label) {
    check(screen.row >= 1 && screen.row <= scroll_rows && screen.column >= 1 &&
              screen.column <= past_row_end,
          "the cursor stays in the scrolling area");
    check(shown.row >= 1 && shown.row <= scroll_rows && shown.column >= 1 &&
              shown.column <= past_row_end,
          "the line starts in the scrolling area");
    check(shown.length == editor.line.size(), "the shown length is the line's");
    for (std::size_t i = 0; i < std::max(editor.line.size(), covered_before); ++i) {
        const LinePlace place = place_in_line(shown, i);
        check(place.row <= scroll_rows, "the line stays in the scrolling area");
        const char expected = i < editor.line.size() ? editor.line[i] : ' ';
        check(cell_at(screen, place.row, place.column).character ==
                  static_cast<unsigned char>(expected),
              "the screen shows the line, and blanks where it no longer reaches");
    }
    check(label_row(screen) == label, "the label row never changes");

    // A character written now lands where the editor's cursor is.
    const LinePlace target = place_in_line(shown, editor.cursor);
    if (target.row > scroll_rows) return;  // it would scroll first
    Screen probe = screen;
    write_character(probe, '\x01');
    check(cell_at(probe, target.row, target.column).character == '\x01',
          "the screen's cursor stands at the editor's cursor");
}

// One entry as line entry makes it: a prompt, then an empty line.
struct Entry {
    LineEditor editor;
    ShownLine shown;
};

Entry start_entry(Screen& screen, std::size_t prompt_length) {
    write_characters(screen, std::string(prompt_length, 'P'));
    Entry entry{LineEditor{}, ShownLine{screen.row, screen.column, 0}};
    show_line(screen, entry.editor, entry.shown);
    return entry;
}

// A key from the input: byte 0 and the next byte give a key without a character code; byte FF,
// a count of 0 to 3 and that many bytes give any key text, the shapes no key has included; any
// other byte gives the key of that character.
std::string take_key(FuzzInput& input) {
    const unsigned char first = take_byte(input);
    if (first == 0) return scan_key(take_byte(input));
    if (first == 0xFF) return std::string(take_text(input, take_byte(input) % 4));
    return std::string(1, static_cast<char>(first));
}

}  // namespace
}  // namespace tick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tick;
    using namespace tick::fuzz;
    FuzzInput input = input_of(data, size);
    Screen screen;
    screen.cells.fill(Cell{'#', 7, 0});
    for (int column = 1; column <= screen_columns; ++column) {
        cell_at(screen, screen_rows, column).character = '=';
    }
    const Row label = label_row(screen);
    screen.row = 1 + take_byte(input) % scroll_rows;
    const std::size_t prompt_length = take_byte(input) % 200;

    Entry entry = start_entry(screen, prompt_length);
    check_shown(screen, entry.editor, entry.shown, 0, label);
    while (!input.bytes.empty()) {
        const std::string key = take_key(input);
        const std::size_t covered = entry.shown.length;
        const EditStep step = feed(entry.editor, key);
        check_line(entry.editor);
        // The break shows the line with the cursor at its end before the report.
        if (step == EditStep::broken) entry.editor.cursor = entry.editor.line.size();
        show_line(screen, entry.editor, entry.shown);
        check_shown(screen, entry.editor, entry.shown, covered, label);
        if (step == EditStep::accepted || step == EditStep::broken) {
            end_line(screen);
            entry = start_entry(screen, prompt_length);
            check_shown(screen, entry.editor, entry.shown, 0, label);
        }
    }
    return 0;
}
