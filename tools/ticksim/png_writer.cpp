/*
 * Builds a PNG file in memory by appending to a byte vector. encode_png lays out the data of each
 * chunk, zlib_stored wraps the pixel rows, and put_chunk adds length and checksum. The caller has
 * to supply width x height pixels, each an index within the palette.
 */
#include "tools/ticksim/png_writer.h"

#include <algorithm>
#include <string_view>

namespace tick {

namespace {

// Entry n is the result of eight single-bit steps on n, worked out at compile time, so crc32 needs
// one look-up per byte.
constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

// Highest byte first, as PNG wants its numbers: 258 becomes 0, 0, 1, 2.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(value >> shift & 0xFF);
}

// A chunk: length, type, data, and the CRC-32 of type and data.
void put_chunk(std::vector<std::uint8_t>& out, std::string_view type,
               std::span<const std::uint8_t> data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t type_at = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The sum starts at the type, leaving out the length, and is finished before put_u32 can move
    // the vector's memory.
    put_u32(out, crc32(std::span(out).subspan(type_at)));
}

}  // namespace

// The two inversions cancel out between calls, so passing an earlier result as `crc` continues
// that sum.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    crc = ~crc;
    for (const std::uint8_t byte : bytes) crc = crc_table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t modulus = 65521;
    // Starting from 1, no bytes give 1, and the single byte 5 gives a = 6, b = 6, so 0x00060006.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : bytes) {
        a = (a + byte) % modulus;
        b = (b + a) % modulus;
    }
    return b << 16 | a;
}

std::vector<std::uint8_t> zlib_stored(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t block_limit = 65535;
    // CMF 0x78: deflate with a 32 KB window; FLG 0x01 makes CMF x 256 + FLG a multiple of 31.
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t at = 0;
    // Runs at least once, so empty input still gets its final block. 70000 bytes make blocks of
    // 65535 and 4465.
    do {
        const std::size_t length = std::min(block_limit, bytes.size() - at);
        const bool last = at + length == bytes.size();
        out.push_back(last ? 1 : 0);  // BFINAL, and BTYPE 00: stored
        // The length, low byte first, then its complement: 4465 is 0x1171, written as 71 11 8E EE.
        out.push_back(length & 0xFF);
        out.push_back(length >> 8);
        out.push_back(~length & 0xFF);
        out.push_back(~length >> 8 & 0xFF);
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < bytes.size());
    put_u32(out, adler32(bytes));
    return out;
}

std::string encode_png(const IndexedImage& image) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> header;
    put_u32(header, image.width);
    put_u32(header, image.height);
    // Bit depth 8, colour type 3 (indexed), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 3, 0, 0, 0});
    put_chunk(out, "IHDR", header);

    std::vector<std::uint8_t> palette;
    for (const auto& colour : image.palette)
        palette.insert(palette.end(), colour.begin(), colour.end());
    put_chunk(out, "PLTE", palette);

    // Each row starts with its filter type, 0: the bytes as they are.
    std::vector<std::uint8_t> rows;
    // One extra byte per row for the filter type: a 2 x 2 image takes 6 bytes.
    rows.reserve(static_cast<std::size_t>(image.height) * (image.width + 1));
    for (std::uint32_t y = 0; y < image.height; ++y) {
        rows.push_back(0);
        const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
        rows.insert(rows.end(), row, row + image.width);
    }
    put_chunk(out, "IDAT", zlib_stored(rows));
    put_chunk(out, "IEND", {});
    return {out.begin(), out.end()};
}

}  // namespace tick
