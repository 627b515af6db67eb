/*
 * Turns the first bytes of a BMP file into a BmpHeader and derives row count and row size from it.
 * Reading checks that the headers lie within the file before it takes fields from them, then
 * collects as much of the palette as is there. The values themselves are handed on as found, so a
 * width of 0 or an odd plane count is for the caller to judge.
 */
#include "bmp_header.h"

#include <cstdlib>

namespace tick {

namespace {

// Low byte first, so 0x34 0x12 gives 0x1234. Neither reader checks bounds; the caller must have
// compared the file's size first.
std::uint32_t u16_at(std::span<const std::uint8_t> file, std::size_t at) {
    return file[at] | static_cast<std::uint32_t>(file[at + 1]) << 8;
}

std::uint32_t u32_at(std::span<const std::uint8_t> file, std::size_t at) {
    return u16_at(file, at) | u16_at(file, at + 2) << 16;
}

}  // namespace

std::optional<BmpHeader> read_bmp_header(std::span<const std::uint8_t> file) {
    // 18 bytes are needed before anything is read: the file header's 14 and the 4 that give the
    // information header's length.
    if (file.size() < bmp_file_header_size + 4 || file[0] != 'B' || file[1] != 'M') {
        return std::nullopt;
    }
    BmpHeader header;
    header.file_size = u32_at(file, 2);
    header.data_offset = u32_at(file, 10);
    header.info_size = u32_at(file, 14);
    const std::size_t info = bmp_file_header_size;
    const bool os2 = header.info_size == bmp_os2_info_size;
    if (!os2 && header.info_size < 40) return std::nullopt;
    if (file.size() < info + header.info_size) return std::nullopt;
    // The 12-byte header has no compression or colour count; both stay 0 and so mean none and a
    // full palette below.
    if (os2) {
        // OS/2 keeps both unsigned: its rows are always stored bottom row first.
        header.width = static_cast<std::int32_t>(u16_at(file, info + 4));
        header.height = static_cast<std::int32_t>(u16_at(file, info + 6));
        header.planes = static_cast<std::uint16_t>(u16_at(file, info + 8));
        header.bit_count = static_cast<std::uint16_t>(u16_at(file, info + 10));
    } else {
        header.width = static_cast<std::int32_t>(u32_at(file, info + 4));
        // The cast brings back the sign: 0xFFFFFFF8 becomes -8, eight rows stored top row first.
        header.height = static_cast<std::int32_t>(u32_at(file, info + 8));
        header.planes = static_cast<std::uint16_t>(u16_at(file, info + 12));
        header.bit_count = static_cast<std::uint16_t>(u16_at(file, info + 14));
        header.compression = u32_at(file, info + 16);
        header.colours_used = u32_at(file, info + 32);
    }
    if (header.bit_count >= 1 && header.bit_count <= 8) {
        const std::size_t entry = os2 ? 3 : 4;
        std::size_t count = std::size_t{1} << header.bit_count;
        // At 4 bits there are 16 entries; a colour count of 5 lowers that to 5, while 0 or 300
        // leaves 16.
        if (header.colours_used != 0 && header.colours_used < count) count = header.colours_used;
        std::size_t at = info + header.info_size;
        // BITFIELDS masks of a 40-byte header stand before the palette.
        if (header.info_size == 40 && (header.compression == 3 || header.compression == 6)) {
            // Three masks of 4 bytes, or four with alpha; larger headers hold the masks within
            // their own length.
            at += header.compression == 3 ? 12 : 16;
        }
        // The palette stops where the pixel rows or the file do. With entries of 4 bytes from
        // offset 54 and pixel data at 62, two are taken, whatever the depth allows.
        const std::size_t end = std::min<std::size_t>(file.size(), header.data_offset);
        for (; count > 0 && at + entry <= end; --count, at += entry) {
            // Entries are stored blue, green, red; a fourth byte is passed over.
            header.palette.push_back({file[at + 2], file[at + 1], file[at]});
        }
    }
    return header;
}

std::uint64_t bmp_row_count(const BmpHeader& header) {
    // Widened first, since the lowest 32-bit number has no positive counterpart in 32 bits.
    return static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(header.height)));
}

std::uint64_t bmp_row_size(const BmpHeader& header) {
    const std::uint64_t bits =
        static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(header.width))) *
        header.bit_count;
    // Rounds up to whole 32-bit units: 10 pixels of 24 bits are 240 bits, 8 units, 32 bytes.
    return (bits + 31) / 32 * 4;
}

double lightness(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // The weights add up to 1, so a grey keeps its own value, apart from rounding.
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

}  // namespace tick
