#include "loader_rows.h"

#include "bmp_layout.h"

namespace tick {

namespace {

// Read position 63 (offset 62) is the first byte after a bitmap's 62-byte header.
constexpr float first_row_position = 63.0F;

// Row n's 1-based read position, kept in single precision like the length itself: each row is
// 4 bytes, stored bottom row first, so row n starts 4n + 4 bytes before the end.
float row_position(std::uint64_t length, std::size_t n) {
    return static_cast<float>(length) - static_cast<float>(4 * n + 3);
}

}  // namespace

std::size_t loader_row_count(std::uint64_t length) {
    // The positions fall as n grows: the first one below the header ends the rows.
    std::size_t low = 0;
    std::size_t high = bmp_max_rows;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (row_position(length, middle) < first_row_position) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

std::uint64_t loader_row_offset(std::uint64_t length, std::size_t n) {
    return static_cast<std::uint64_t>(row_position(length, n)) - 1;
}

}  // namespace tick
