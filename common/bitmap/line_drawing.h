#pragma once
// The running line drawn as text, as its owner sees it on the board: 8 rows of LEDs across,
// one column per address, under an address scale, wrapped so that no printed line (labels
// included) is wider than the page. Positions that parameters name along the line (its start,
// its end, the delay positions) are marked on the scale with their numbers.
//
//   address 0         10        20
//           |    '    |    '    |
//   №       11             1
//   bit 0   ··●●●●●··●●●●●··
//   ...
//   bit 7   ··●·····●···●···
//
// "●" is a lit LED, "·" a dark one, a blank a column not written. Each row's label names the
// bit of the column's byte that it shows: bit 0 on top, or bit 7 on top for a flipped board.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tick {

// Parameter №number names the column at `address`.
struct LineMark {
    std::uint32_t address = 0;
    unsigned number = 0;
};

struct LineView {
    std::uint32_t first_address = 0;                       // the address of columns[0]
    std::span<const std::optional<std::uint8_t>> columns;  // nothing: not written
    bool flip = false;                                     // bit 7 is the top LED
};

inline constexpr std::size_t line_label_width = 8;

// The drawing, line by line, each ending with a line end; marks outside the drawn columns are
// listed below it. Nothing is drawn for no columns.
std::string draw_line(const LineView& line, std::span<const LineMark> marks,
                      std::size_t page_width = 80);

}  // namespace tick
