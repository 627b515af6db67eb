#pragma once
// Which byte of a file the loader sends for each row, in the loader's own terms: the file's
// length is held in single precision, and row n (counted from the top) reads the 1-based
// position length - (4n + 3), as long as that is not below 63 (the first byte after the 62-byte
// header), for at most 65536 rows. Below 2^24 bytes that is every fourth byte from the
// fourth-last back to offset 62; past it the positions are rounded with the length, and a
// position past the file's end reads as 0.
//
//   loader_row_count(length)      how many rows the loader sends from a file of that length
//   loader_row_offset(length, n)  the 0-based offset that row n reads; at or past `length` it
//                                 reads 0

#include <cstddef>
#include <cstdint>

namespace tick {

std::size_t loader_row_count(std::uint64_t length);
std::uint64_t loader_row_offset(std::uint64_t length, std::size_t n);

}  // namespace tick
