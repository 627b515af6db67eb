/*
 * Draws a row of column bytes as text. draw_line cuts the columns into parts that fit the page and
 * has draw_part print each one: the scale, its ticks, rows of mark numbers, then eight rows of
 * LEDs. Rows are laid out as cells, one code point each, and put_line turns them into UTF-8 only
 * once a row is finished. mark_texts builds the mark texts once for all parts; draw_line goes
 * through them again for the marks that no part covers.
 */
#include "line_drawing.h"

#include <algorithm>
#include <map>
#include <vector>

#include "utf8.h"

namespace tick {

namespace {

// One printed line of single-width characters, kept as code points so that "●" counts one.
using Cells = std::u32string;

Cells cells_of(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// Writes `text` at `at` when the cells it takes, and one on each side, are free.
bool place(Cells& line, std::size_t at, const Cells& text) {
    // Text that would run past the right edge is refused whole, not cut.
    if (at + text.size() > line.size()) return false;
    // The free cell on each side keeps two neighbours from reading as one number; at an edge of
    // the line there is no such cell to check.
    const std::size_t from = at == 0 ? 0 : at - 1;
    const std::size_t to = std::min(line.size(), at + text.size() + 1);
    for (std::size_t i = from; i < to; ++i) {
        if (line[i] != U' ') return false;
    }
    std::copy(text.begin(), text.end(), line.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

// Trailing blanks are dropped, so a row of unwritten columns shrinks to its label.
void put_line(std::string& out, const std::string& label, const Cells& cells) {
    std::string line = label;
    // Padded by characters: "№" takes three bytes.
    line.append(line_label_width - std::min(utf8_characters(label), line_label_width), ' ');
    for (const char32_t c : cells) append_utf8(line, c);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
}

// The marks grouped by address, each group's numbers in order: "1,2,11".
std::map<std::uint32_t, std::string> mark_texts(std::span<const LineMark> marks) {
    std::vector<LineMark> sorted(marks.begin(), marks.end());
    // Compared as numbers, so that 2 comes before 11.
    std::sort(sorted.begin(), sorted.end(), [](const LineMark& a, const LineMark& b) {
        return a.address != b.address ? a.address < b.address : a.number < b.number;
    });
    std::map<std::uint32_t, std::string> texts;
    for (const LineMark& mark : sorted) {
        std::string& text = texts[mark.address];
        if (!text.empty()) text += ',';
        text += std::to_string(mark.number);
    }
    return texts;
}

void draw_part(std::string& out, const LineView& line, std::size_t begin, std::size_t end,
               const std::map<std::uint32_t, std::string>& marks, std::size_t text_width) {
    const std::uint32_t first = line.first_address + static_cast<std::uint32_t>(begin);
    // As wide as the text area, not the part, so that a number can run on past the last column:
    // with 72 cells and 70 columns, three digits still fit at cell 69.
    Cells scale(text_width, U' ');
    Cells ticks(end - begin, U' ');
    for (std::size_t i = 0; i < end - begin; ++i) {
        const std::uint32_t address = first + static_cast<std::uint32_t>(i);
        if (address % 10 == 0) {
            ticks[i] = U'|';
            // Placed before the part's first address, so round numbers win the space: in a part
            // from 9, the 10 at cell 1 keeps the 9 out, while from 8 both fit.
            place(scale, i, cells_of(std::to_string(address)));
        } else if (address % 5 == 0) {
            ticks[i] = U'\'';
        }
    }
    // The part's first address, unless a number of the scale stands too close.
    place(scale, 0, cells_of(std::to_string(first)));
    put_line(out, "address", scale);
    put_line(out, "", ticks);

    std::vector<Cells> mark_rows;
    const auto last = first + static_cast<std::uint32_t>(end - begin - 1);
    for (auto it = marks.lower_bound(first); it != marks.end() && it->first <= last; ++it) {
        const Cells text = cells_of(it->second);
        // A text too long for the right edge moves left until it fits: "1,2,11" for cell 69 of 72
        // starts at 66.
        const std::size_t at = std::min<std::size_t>(it->first - first, text_width - text.size());
        bool placed = false;
        // Once a row has taken the text, the short circuit keeps it out of the later rows.
        for (Cells& row : mark_rows) placed = placed || place(row, at, text);
        if (!placed) {
            mark_rows.emplace_back(text_width, U' ');
            place(mark_rows.back(), at, text);
        }
    }
    for (std::size_t i = 0; i < mark_rows.size(); ++i)
        put_line(out, i == 0 ? "№" : "", mark_rows[i]);

    for (int row = 0; row < 8; ++row) {
        const int bit = line.flip ? 7 - row : row;
        Cells leds(end - begin, U' ');
        for (std::size_t i = begin; i < end; ++i) {
            const auto& column = line.columns[i];
            if (column) leds[i - begin] = (*column >> bit & 1) != 0 ? U'●' : U'·';
        }
        put_line(out, "bit " + std::to_string(bit), leds);
    }
}

}  // namespace

std::string draw_line(const LineView& line, std::span<const LineMark> marks,
                      std::size_t page_width) {
    std::string out;
    // Without columns there is no last address: size() - 1 below would wrap around.
    if (line.columns.empty()) return out;
    const std::size_t text_width = page_width - line_label_width;
    // Whole tens, so that the scale falls on the same cells in each full part: a page of 80 leaves
    // 72 cells and parts of 70 columns.
    const std::size_t part_width = std::max<std::size_t>(text_width / 10 * 10, 10);
    const auto texts = mark_texts(marks);
    for (std::size_t begin = 0; begin < line.columns.size(); begin += part_width) {
        if (begin > 0) out += '\n';
        const std::size_t end = std::min(line.columns.size(), begin + part_width);
        draw_part(out, line, begin, end, texts, text_width);
    }
    const std::uint32_t last =
        line.first_address + static_cast<std::uint32_t>(line.columns.size() - 1);
    for (const auto& [address, numbers] : texts) {
        if (address >= line.first_address && address <= last) continue;
        out += "№" + numbers + " at " + std::to_string(address) + " lies outside the columns " +
               std::to_string(line.first_address) + " to " + std::to_string(last) + "\n";
    }
    return out;
}

}  // namespace tick
