#pragma once
// The files of tickbmp: a whole file read, and a bitmap written whole. A failure is a
// BitmapToolFailure with status 3 whose message names the file.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tick {

// `missing` is added to the message when the file is not found: where it comes from.
std::string read_whole_file(const std::string& path, std::string_view missing = {});

// Standard input to its end, its bytes unchanged.
std::string read_standard_input();

// A file that may be larger than a caller wants: its first `head` bytes and the last ones,
// as many as `tail_of` gives for its length, or all of it (in `head`, `whole` set) when they
// would meet.
struct FileEnds {
    std::uint64_t length = 0;
    bool whole = false;
    std::string head;
    std::string tail;
};

FileEnds read_file_ends(const std::string& path, std::size_t head,
                        std::size_t (*tail_of)(std::uint64_t length));

// The whole file when it has at most `limit` bytes; a longer one is a BitmapToolFailure with
// status 4, read no further.
std::string read_file_at_most(const std::string& path, std::size_t limit);

// A file's content as the bytes that the bitmap code reads.
inline std::span<const std::uint8_t> byte_view(std::string_view content) {
    return {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
}

// Replaces `path` with `bitmap` atomically: a temporary file beside it, flushed, renamed over
// it (over the file a symbolic link points at). A failure leaves the old file as it was and no
// temporary file. `path` may be the file that the bitmap was made from. The bitmap is checked
// by the rules of `check` first; one that would not load as drawn is never written. `path` "-"
// is standard output, which is refused when it is a terminal.
void write_bitmap_file(const std::string& path, std::string_view bitmap);

}  // namespace tick
