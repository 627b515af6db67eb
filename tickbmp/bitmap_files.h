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
