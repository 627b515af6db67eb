#pragma once
// A small PNG writer for pictures of a few colours: an indexed image in stored (uncompressed)
// deflate blocks, with the CRC-32 of each chunk and the Adler-32 of the zlib stream. No
// compression is needed for pictures of a few LEDs, and without it the writer stays short.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tick {

// CRC-32 as PNG and zip use it (reflected, polynomial 0xEDB88320); `crc` continues a sum.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

std::uint32_t adler32(std::span<const std::uint8_t> bytes);

// A zlib stream of stored deflate blocks that inflates to `bytes`.
std::vector<std::uint8_t> zlib_stored(std::span<const std::uint8_t> bytes);

// One palette index per pixel, row after row.
struct IndexedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue; at most 256
    std::vector<std::uint8_t> pixels;
};

// The PNG file of the image (8-bit indexed colour, no interlace).
std::string encode_png(const IndexedImage& image);

}  // namespace tick
