#include "bmp_layout.h"

#include "loader_rows.h"

namespace tick {

namespace {

void put_u16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

void put_u32(std::string& out, std::uint32_t value) {
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

}  // namespace

std::string sound_bmp(std::span<const std::uint8_t> columns) {
    const auto height = static_cast<std::uint32_t>(columns.size());
    const std::uint32_t data_size = 4 * height;
    std::string file;
    file.reserve(bmp_sound_header_size + data_size);
    file += "BM";
    put_u32(file, static_cast<std::uint32_t>(bmp_sound_header_size) + data_size);
    put_u32(file, 0);  // two reserved words
    put_u32(file, static_cast<std::uint32_t>(bmp_sound_header_size));
    put_u32(file, static_cast<std::uint32_t>(bmp_info_header_size));
    put_u32(file, 8);       // width
    put_u32(file, height);  // positive: the rows are stored bottom row first
    put_u16(file, 1);       // planes
    put_u16(file, 1);       // bits per pixel
    put_u32(file, 0);       // no compression
    put_u32(file, data_size);
    put_u32(file, 2835);  // 72 dots per inch, across and down
    put_u32(file, 2835);
    put_u32(file, 2);  // colours used and important
    put_u32(file, 2);
    put_u32(file, 0x000000);  // colour 0 black: its pixels are the 0 bits that light a LED
    put_u32(file, 0xFFFFFF);  // colour 1 white
    for (std::size_t row = columns.size(); row-- > 0;) {
        // The loader inverts each byte, so a lit LED is a 0 bit: a black pixel.
        file += static_cast<char>(~columns[row] & 0xFF);
        file.append(3, '\0');
    }
    return file;
}

std::vector<std::uint8_t> loader_columns(std::span<const std::uint8_t> file) {
    std::vector<std::uint8_t> columns(loader_row_count(file.size()));
    for (std::size_t row = 0; row < columns.size(); ++row) {
        const std::uint64_t offset = loader_row_offset(file.size(), row);
        const std::uint8_t byte = offset < file.size() ? file[offset] : 0;
        columns[row] = static_cast<std::uint8_t>(~byte & 0xFF);
    }
    return columns;
}

std::uint8_t flip_column(std::uint8_t column) {
    std::uint8_t flipped = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if ((column >> bit & 1) != 0) flipped |= static_cast<std::uint8_t>(1U << (7 - bit));
    }
    return flipped;
}

void flip_columns(std::span<std::uint8_t> columns) {
    for (std::uint8_t& column : columns) column = flip_column(column);
}

}  // namespace tick
