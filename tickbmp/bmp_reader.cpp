#include "bmp_reader.h"

#include <bit>
#include <cstdlib>
#include <string>

#include "bmp_header.h"

namespace tick {

namespace {

constexpr std::uint32_t compression_none = 0;
constexpr std::uint32_t compression_rle8 = 1;
constexpr std::uint32_t compression_rle4 = 2;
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

// The palette indices of a run-length compressed picture, bottom row first as stored. Pixels
// that the data skips (a delta, a line ended early) keep index 0; nothing when the data ends
// before its end mark.
std::optional<std::vector<std::uint8_t>> run_length_indices(std::span<const std::uint8_t> data,
                                                            std::size_t width, std::size_t height,
                                                            unsigned bits) {
    std::vector<std::uint8_t> indices(width * height);
    std::size_t x = 0;
    std::size_t y = 0;
    const auto put = [&](std::uint8_t index) {
        if (x < width && y < height) indices[y * width + x] = index;
        ++x;
    };
    std::size_t at = 0;
    while (y < height) {
        if (data.size() - at < 2) return std::nullopt;
        const std::uint8_t count = data[at];
        const std::uint8_t code = data[at + 1];
        at += 2;
        if (count > 0) {
            // A run: in 4 bits the two nibbles of `code` by turns.
            for (unsigned i = 0; i < count; ++i) {
                put(bits == 8 ? code
                              : static_cast<std::uint8_t>(i % 2 == 0 ? code >> 4 : code & 15));
            }
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            if (data.size() - at < 2) return std::nullopt;
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {
            // `code` pixels as they are, padded to a 16-bit boundary.
            const std::size_t bytes = bits == 8 ? code : (code + 1U) / 2;
            const std::size_t padded = (bytes + 1) / 2 * 2;
            if (data.size() - at < padded) return std::nullopt;
            for (unsigned i = 0; i < code; ++i) {
                const std::uint8_t byte = data[at + (bits == 8 ? i : i / 2)];
                put(bits == 8 ? byte
                              : static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 15));
            }
            at += padded;
        }
    }
    return indices;
}

class PictureCollector final : public PictureRows {
  public:
    explicit PictureCollector(Picture& picture) : picture_(picture) {}
    void row(std::span<const std::uint8_t> rgba) override {
        picture_.rgba.insert(picture_.rgba.end(), rgba.begin(), rgba.end());
    }

  private:
    Picture& picture_;
};

}  // namespace

std::optional<PictureRefusal> read_bmp_rows(std::span<const std::uint8_t> file, PictureRows& rows) {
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
    const bool run_length = (header.compression == compression_rle8 && bits == 8) ||
                            (header.compression == compression_rle4 && bits == 4);
    if (header.compression != compression_none && !run_length &&
        !(bit_fields && (bits == 16 || bits == 32))) {
        return refusal("a BMP compressed by method " + std::to_string(header.compression) + " at " +
                       std::to_string(bits) + " bits per pixel is not read");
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
    const std::uint64_t start = header.data_offset;
    if (start > file.size()) return refusal("a BMP that ends inside its pixel rows");
    std::optional<std::vector<std::uint8_t>> indices;
    std::uint64_t row_size = bmp_row_size(header);
    if (run_length) {
        if (header.height < 0) return refusal("a compressed BMP stored top row first is not read");
        indices = run_length_indices(file.subspan(start), width, height, bits);
        if (!indices) return refusal("a BMP whose compressed pixels are cut short");
        row_size = width;
    } else {
        // The last row needs its pixels, not its padding.
        const std::uint64_t last_row = (std::uint64_t{width} * bits + 7) / 8;
        if (file.size() - start < last_row ||
            (file.size() - start - last_row) / row_size < height - 1) {
            return refusal("a BMP that ends inside its pixel rows");
        }
    }

    std::vector<std::uint8_t> out_row(width * 4);
    for (std::size_t y = 0; y < height; ++y) {
        // A positive height stores the bottom row first.
        const std::size_t stored = header.height > 0 ? height - 1 - y : y;
        const std::uint8_t* row =
            indices ? indices->data() + stored * row_size : file.data() + start + stored * row_size;
        std::uint8_t* out = out_row.data();
        for (std::size_t x = 0; x < width; ++x, out += 4) {
            const std::uint32_t value = indices ? row[x] : pixel_value(row, x, bits);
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
        rows.row(out_row);
    }
    return std::nullopt;
}

std::variant<Picture, PictureRefusal> read_bmp_picture(std::span<const std::uint8_t> file) {
    Picture picture;
    PictureCollector collector(picture);
    if (auto refused = read_bmp_rows(file, collector)) return *refused;
    const BmpHeader header = *read_bmp_header(file);
    picture.width = static_cast<std::size_t>(header.width);
    picture.height = static_cast<std::size_t>(bmp_row_count(header));
    return picture;
}

}  // namespace tick
