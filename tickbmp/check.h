#pragma once
// `tickbmp check`: reads the header, which the loader never does, and says whether the loader
// sends exactly the picture; if not, what the board shows instead.

#include <cstdint>
#include <optional>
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

// A bitmap file as `check` reads it, never whole when large: its length, its first bytes (the
// headers) and its last ones (all that the loader reads; the tail holds the same columns as the
// whole file).
struct BmpFileView {
    std::uint64_t length = 0;
    std::span<const std::uint8_t> head;  // from offset 0
    std::span<const std::uint8_t> tail;  // the file's last tail.size() bytes

    static BmpFileView whole(std::span<const std::uint8_t> file) {
        return {file.size(), file, file};
    }
    // The byte at `offset`, when the view holds it.
    std::optional<std::uint8_t> at(std::uint64_t offset) const;
};

// How much of a file check reads from its start (the headers and the palette, with room to
// spare) and from its end: from the lowest byte that the loader's rows read (loader_rows.h),
// the last 256 KiB of a file below 2^24 bytes, a few bytes more past it, where the positions
// are rounded.
inline constexpr std::size_t check_head_bytes = 65536;
std::size_t check_tail_bytes(std::uint64_t length);

// The verdict on a bitmap file's bytes, for a load at `load_offset`.
BmpVerdict check_bmp(const BmpFileView& file, std::uint32_t load_offset);

inline BmpVerdict check_bmp(std::span<const std::uint8_t> file, std::uint32_t load_offset) {
    return check_bmp(BmpFileView::whole(file), load_offset);
}

// Writes the report to standard output; gives 0 for a sound bitmap, 1 for an unsound one. A
// file that cannot be read is a BitmapToolFailure.
int run_check(const CheckOptions& options);

}  // namespace tick
