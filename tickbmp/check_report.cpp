/*
 * Turns a bitmap's verdict into the text shown to the user: a headline, the findings as a list, a
 * drawing of the columns that reach the board, and the load time. check_report takes the verdict
 * from check_bmp, then reads the loader's bytes through the view, inverts them as they are sent,
 * and cuts them at the last address before drawing and timing them. wrap_text lays out the
 * sentences, measuring in characters rather than bytes so that UTF-8 text wraps at the right
 * place.
 */
#include "check_report.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "bmp_layout.h"
#include "check.h"
#include "line_drawing.h"
#include "load_time.h"
#include "loader_rows.h"
#include "shown_text.h"
#include "utf8.h"

namespace tick {

namespace {

bool starts_character(char c) {
    // In UTF-8 the bytes of the form 10xxxxxx continue a character; other bytes begin one.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The byte length of the first `count` characters of `text`.
std::size_t prefix_bytes(const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        // Stops where the character after the last wanted one begins, so a cut never splits a
        // character: bytes C3 A9 31 with count 1 give 2. A shorter text gives its whole length.
        if (starts_character(text[at]) && seen++ == count) break;
    }
    return at;
}

std::string factor_text(double factor) {
    char text[32];
    // %g drops trailing zeros, so 1.0 prints as 1 and 0.5 as 0.5.
    std::snprintf(text, sizeof text, "%g", factor);
    return text;
}

}  // namespace

std::string wrap_text(const std::string& text, const std::string& first, const std::string& rest,
                      std::size_t width) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        // Leaves out the empty pieces between neighbouring spaces, so a run of spaces shrinks to
        // one.
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::string out;
    std::string line = first;
    bool line_has_word = false;
    const auto end_line = [&] {
        out += line + "\n";
        line = rest;
        line_has_word = false;
    };
    for (std::string word : words) {
        if (line_has_word && utf8_characters(line) + 1 + utf8_characters(word) > width) end_line();
        // A word wider than a whole line is cut where the line ends.
        while (utf8_characters(line) + (line_has_word ? 1 : 0) + utf8_characters(word) > width) {
            if (line_has_word) line += ' ';
            const std::size_t room = width - std::min(width, utf8_characters(line));
            // The prefix alone fills the line. `rest` must be narrower than `width`, or each new
            // line would end up here again and the loop would not end.
            if (room == 0) {
                end_line();
                continue;
            }
            // With width 10 and prefixes of 2 characters, a word of 20 is cut into 8, 8 and 4.
            const std::size_t cut = prefix_bytes(word, room);
            line += word.substr(0, cut);
            word.erase(0, cut);
            end_line();
        }
        if (word.empty()) continue;
        if (line_has_word) line += ' ';
        line += word;
        line_has_word = true;
    }
    // An empty text still gives one line, holding `first` alone.
    if (line_has_word || out.empty()) end_line();
    return out;
}

CheckReport check_report(const CheckOptions& options, const BmpFileView& file) {
    const BmpVerdict verdict = check_bmp(file, options.offset);
    CheckReport report;
    report.sound = verdict.sound;
    report.text = wrap_text(
        shown_text(options.file) + (verdict.sound ? ": sound: tickgfx sends exactly the picture."
                                                  : ": unsound: tickgfx does not send exactly the "
                                                    "picture."),
        "", "  ");
    for (const std::string& finding : verdict.findings) {
        report.text += wrap_text(finding, "- ", "  ");
    }

    // The loader's rows (loader_rows.h), as far as the view holds their bytes, which check's
    // tail always does; a position past the file's end reads 0.
    const std::size_t rows = loader_row_count(file.length);
    std::vector<std::uint8_t> sent;
    sent.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        const std::uint64_t offset = loader_row_offset(file.length, row);
        const std::optional<std::uint8_t> byte =
            offset < file.length ? file.at(offset) : std::optional<std::uint8_t>(0);
        // Stops rather than skips, since a column's place in `sent` is its address less the load
        // offset.
        if (!byte) break;
        // A 0 bit lights its LED, so the bits are turned over: file byte F0 becomes 0F. The mask
        // drops the high bits that ~ sets in the promoted int.
        sent.push_back(static_cast<std::uint8_t>(~*byte & 0xFF));
    }
    // Past address 65535 tickgfx stops: the rows from there never reach the board.
    const std::size_t room = line_max_columns - options.offset;
    // Cut before the drawing and the timing, so that both cover only rows that reach the board:
    // with room for 36, 100 rows shrink to 36.
    if (sent.size() > room) sent.resize(room);
    report.text += "\n";
    if (sent.empty()) {
        report.text += "Nothing is drawn: tickgfx sends nothing of this file.\n";
        return report;
    }
    const std::vector<std::optional<std::uint8_t>> columns(sent.begin(), sent.end());
    report.text += draw_line({options.offset, columns, options.flip}, {});
    // The return for an empty `sent` above keeps this subtraction from going below the load
    // offset.
    const std::uint64_t last = options.offset + sent.size() - 1;
    const std::string count = std::to_string(sent.size());
    report.text +=
        wrap_text(count + (sent.size() == 1 ? " column, address " : " columns, addresses ") +
                      std::to_string(options.offset) +
                      (sent.size() == 1 ? std::string() : " to " + std::to_string(last)) + ".",
                  "", "");
    report.text += wrap_text("The load takes about " +
                                 duration_text(load_seconds(sent.size(), options.pause)) +
                                 " at pause factor " + factor_text(options.pause) + " (" +
                                 duration_text(row_seconds(options.pause)) + " a row).",
                             "", "");
    return report;
}

}  // namespace tick
