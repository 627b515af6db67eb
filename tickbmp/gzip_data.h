#pragma once
// Console fonts come plain or compressed with gzip: the bytes of a file as they were before
// compression.
//
//   uncompressed  gzip data inflated (every member of it); any other bytes as they are.
//                 Empty when the gzip data is damaged, cut short or would grow past `limit`.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tick {

// Whether `bytes` begin as gzip data does.
bool is_gzip(std::string_view bytes);

std::optional<std::string> uncompressed(std::string_view bytes, std::size_t limit);

}  // namespace tick
