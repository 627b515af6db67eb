#pragma once
// `tickbmp check`: reads the header, which the loader never does, and says whether the loader
// sends exactly the picture; if not, what the board shows instead.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "options.h"

namespace tick {

struct BmpVerdict {
    bool sound = false;
    // Each departure from the sound layout with its effect on the board, in plain words.
    std::vector<std::string> findings;
};

// The verdict on a bitmap file's bytes, for a load at `load_offset`.
BmpVerdict check_bmp(std::span<const std::uint8_t> file, std::uint32_t load_offset);

// Writes the report to standard output; gives 0 for a sound bitmap, 1 for an unsound one. A
// file that cannot be read is a BitmapToolFailure.
int run_check(const CheckOptions& options);

}  // namespace tick
