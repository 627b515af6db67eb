#pragma once
// The part of the running line written in this run, as a person looks at it: the columns from
// the lowest address written to the highest, each with the byte that stands there now, and
// nothing where no byte came.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "controller.h"
#include "line_drawing.h"

namespace tick {

struct WrittenLine {
    std::uint32_t first_address = 0;
    std::vector<std::optional<std::uint8_t>> columns;  // empty when nothing was written

    // The line for drawing, with the top LED as the board has it.
    LineView view(bool flip) const { return {first_address, columns, flip}; }
};

WrittenLine written_line(std::span<const GraphicsWrite> written);

}  // namespace tick
