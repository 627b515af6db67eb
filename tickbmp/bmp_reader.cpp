#include "bmp_reader.h"

#include <bit>
#include <cstdlib>
#include <string>

#include "bmp_header.h"

namespace tick {

namespace {

constexpr std::uint32_t compression_none = 0;
constexpr std::uint32_t compression_bit_fields = 3;
constexpr std::uint32_t compression_alpha_bit_fields = 6;
// Where the colour masks stand: just after the 40 bytes of the information header, inside the
// larger headers and after the 40-byte one.
constexpr std::size_t masks_at = bmp_file_header_size + 40;

std::uint32_t u32_at(std::span<const std::uint8_t> file, std::size_t at) {
    return file[at] | static_cast<std::uint32_t>(file[at + 1]) << 8 |
           static_cast<std::uint32_t>(file[at + 2]) << 16 |
           static_cast<std::uint32_t>(file[at + 3]) << 24;
}

// One channel of a pixel held in the bits of `mask`, on 0 to 255.
struct Channel {
    std::uint32_t mask = 0;
    std::uint8_t absent = 0;  // the value when the mask is empty

    std::uint8_t of(std::uint32_t pixel) const {
        if (mask == 0) return absent;
        const int shift = std::countr_zero(mask);
        const std::uint64_t top = mask >> shift;
        const std::uint64_t value = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
    }
};

struct Masks {
    Channel red, green, blue, alpha{0, 255};
};

// The channels of a 16- or 32-bit pixel, or nothing when the file lacks its masks.
std::optional<Masks> pixel_masks(std::span<const std::uint8_t> file, const BmpHeader& header) {
    if (header.compression == compression_none) {
        if (header.bit_count == 16) return Masks{{0x7C00}, {0x03E0}, {0x001F}};
        return Masks{{0xFF0000}, {0x00FF00}, {0x0000FF}};
    }
    const bool with_alpha =
        header.compression == compression_alpha_bit_fields || header.info_size >= 56;
    if (file.size() < masks_at + (with_alpha ? 16 : 12)) return std::nullopt;
    Masks masks{
        {u32_at(file, masks_at)}, {u32_at(file, masks_at + 4)}, {u32_at(file, masks_at + 8)}};
    if (with_alpha) masks.alpha.mask = u32_at(file, masks_at + 12);
    return masks;
}

// The stored value of pixel x of a row: the leftmost pixel in the highest bits of a byte below
// 8 bits, the bytes of a larger pixel lowest first.
std::uint32_t pixel_value(const std::uint8_t* row, std::size_t x, unsigned bits) {
    if (bits < 8) {
        const std::size_t bit = x * bits;
        const unsigned shift = 8 - bits - bit % 8;
        return static_cast<std::uint32_t>(row[bit / 8] >> shift) & ((1U << bits) - 1);
    }
    const std::size_t bytes = bits / 8;
    std::uint32_t value = 0;
    for (std::size_t i = bytes; i-- > 0;) value = value << 8 | row[x * bytes + i];
    return value;
}

PictureRefusal refusal(std::string reason) {
    return {std::move(reason)};
}

}  // namespace

std::variant<Picture, PictureRefusal> read_bmp_picture(std::span<const std::uint8_t> file) {
    const std::optional<BmpHeader> read = read_bmp_header(file);
    if (!read) return refusal("a BMP whose headers are cut short or of no known size");
    const BmpHeader& header = *read;
    const unsigned bits = header.bit_count;
    const bool paletted = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    if (!paletted && bits != 16 && bits != 24 && bits != 32) {
        return refusal("a BMP of " + std::to_string(bits) + " bits per pixel is not read");
    }
    const bool bit_fields = header.compression == compression_bit_fields ||
                            header.compression == compression_alpha_bit_fields;
    if (header.compression != compression_none && !(bit_fields && (bits == 16 || bits == 32))) {
        return refusal("a compressed BMP is not read");
    }
    std::optional<Masks> masks;
    if (!paletted) {
        masks = pixel_masks(file, header);
        if (!masks) return refusal("a BMP whose colour masks are cut short");
    }
    if (header.width <= 0 || header.height == 0) {
        return refusal("a BMP of " + std::to_string(header.width) + " by " +
                       std::to_string(header.height) + " pixels holds no picture");
    }
    const auto width = static_cast<std::size_t>(header.width);
    const auto height = static_cast<std::size_t>(bmp_row_count(header));
    const std::uint64_t row_size = bmp_row_size(header);
    // The last row needs its pixels, not its padding.
    const std::uint64_t last_row = (std::uint64_t{width} * bits + 7) / 8;
    const std::uint64_t start = header.data_offset;
    if (start > file.size() || file.size() - start < last_row ||
        (file.size() - start - last_row) / row_size < height - 1) {
        return refusal("a BMP that ends inside its pixel rows");
    }

    Picture picture{width, height, std::vector<std::uint8_t>(width * height * 4)};
    std::uint8_t* out = picture.rgba.data();
    for (std::size_t y = 0; y < height; ++y) {
        // A positive height stores the bottom row first.
        const std::size_t stored = header.height > 0 ? height - 1 - y : y;
        const std::uint8_t* row = file.data() + start + stored * row_size;
        for (std::size_t x = 0; x < width; ++x, out += 4) {
            const std::uint32_t value = pixel_value(row, x, bits);
            if (paletted) {
                // An index past the palette names no colour: it is taken as black.
                const BmpColour colour =
                    value < header.palette.size() ? header.palette[value] : BmpColour{};
                out[0] = colour.red;
                out[1] = colour.green;
                out[2] = colour.blue;
                out[3] = 255;
            } else {
                out[0] = masks->red.of(value);
                out[1] = masks->green.of(value);
                out[2] = masks->blue.of(value);
                out[3] = masks->alpha.of(value);
            }
        }
    }
    return picture;
}

}  // namespace tick
