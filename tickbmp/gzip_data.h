#pragma once
// Console fonts come plain or compressed with gzip: the bytes of a file as they were before
// compression.
//
//   uncompressed  gzip data inflated (every member of it); any other bytes as they are.
//                 Instead, the fault: the gzip data is damaged or cut short, or it would grow
//                 past `limit` (inflating stops there).

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace tick {

// Whether `bytes` begin as gzip data does.
bool is_gzip(std::string_view bytes);

enum class GzipFault { damaged, too_large };

std::variant<std::string, GzipFault> uncompressed(std::string_view bytes, std::size_t limit);

}  // namespace tick
