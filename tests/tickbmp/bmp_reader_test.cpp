/*
 * Tests read_bmp_picture on BMP files built in memory. make_bmp lays out headers, palette and
 * padded rows from a BmpLayout and the stored value of each pixel, and values turns the shared
 * pattern into such rows. read hands back the picture or records a failure, while refusal_of gives
 * the reason for a refusal. The test for compressed data takes files from make_bmp and swaps their
 * pixels with with_pixel_data; the one for refusals also cuts files or changes a byte at a known
 * offset.
 */
#include "bmp_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_header.h"

namespace tick {
namespace {

// How a test file stores its pixels.
struct BmpLayout {
    // 12 selects the short OS/2 header; other sizes get the 40-byte fields, with zeros up to the
    // size asked for.
    std::uint32_t info_size = 40;
    std::uint16_t bits = 1;
    bool top_down = false;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> masks;  // at offset 54: inside a larger header, after a 40-byte one
    std::vector<BmpColour> palette;
};

// Low byte first, as BMP stores numbers: 0x7C00 in two bytes becomes 00 7C.
void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A BMP file of the pixel values `rows` (top row first) stored as `layout` says.
std::vector<std::uint8_t> make_bmp(const BmpLayout& layout,
                                   const std::vector<std::vector<std::uint32_t>>& rows) {
    // Takes the width from the first row, so `rows` must not be empty and its rows must be equally
    // long.
    const auto width = static_cast<std::uint32_t>(rows[0].size());
    const auto height = static_cast<std::int32_t>(rows.size());
    const bool os2 = layout.info_size == 12;
    std::vector<std::uint8_t> info;
    put(info, layout.info_size, 4);
    if (os2) {
        put(info, width, 2);
        put(info, static_cast<std::uint32_t>(height), 2);
        put(info, 1, 2);
        put(info, layout.bits, 2);
    } else {
        put(info, width, 4);
        // A negative height marks rows stored from the top; its two's complement goes out as four
        // bytes.
        put(info, static_cast<std::uint32_t>(layout.top_down ? -height : height), 4);
        put(info, 1, 2);
        put(info, layout.bits, 2);
        put(info, layout.compression, 4);
        put(info, 0, 4);
        put(info, 2835, 4);
        put(info, 2835, 4);
        put(info, static_cast<std::uint32_t>(layout.palette.size()), 4);
        put(info, 0, 4);
        for (const std::uint32_t mask : layout.masks) put(info, mask, 4);
        // Fills a 108-byte header with zeros after the fields and masks. A 40-byte header with
        // three masks has already reached 52 bytes and stays so, the masks following the header.
        if (info.size() < layout.info_size) info.resize(layout.info_size);
    }
    for (const BmpColour& colour : layout.palette) {
        info.insert(info.end(), {colour.blue, colour.green, colour.red});
        if (!os2) info.push_back(0);
    }
    std::vector<std::uint8_t> pixels;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Stored bottom row first unless top_down: of three rows, i = 0 takes rows[2].
        const auto& row = rows[layout.top_down ? i : rows.size() - 1 - i];
        std::vector<std::uint8_t> stored;
        if (layout.bits < 8) {
            stored.assign((width * layout.bits + 7) / 8, 0);
            for (std::size_t x = 0; x < width; ++x) {
                const std::size_t bit = x * layout.bits;
                // The leftmost pixel goes into the highest bits: at 4 bits, pixel 0 is shifted by
                // 8 - 4 - 0 = 4 and pixel 1 by 8 - 4 - 4 = 0.
                stored[bit / 8] |= static_cast<std::uint8_t>(row[x] << (8 - layout.bits - bit % 8));
            }
        } else {
            for (const std::uint32_t value : row) put(stored, value, layout.bits / 8);
        }
        // Rows are padded to a multiple of four bytes: ten 24-bit pixels give 30 bytes, stored as
        // 32.
        stored.resize((stored.size() + 3) / 4 * 4);
        pixels.insert(pixels.end(), stored.begin(), stored.end());
    }
    std::vector<std::uint8_t> file = {'B', 'M'};
    // 14 is the file header's size: with a 40-byte header and two colours the pixels start at 14 +
    // 40 + 8 = 62.
    const auto offset = static_cast<std::uint32_t>(14 + info.size());
    put(file, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    put(file, 0, 4);
    put(file, offset, 4);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

Picture read(const std::vector<std::uint8_t>& file) {
    auto read = read_bmp_picture(file);
    if (const auto* refusal = std::get_if<PictureRefusal>(&read)) {
        // The failure does not stop the test; the empty picture lets the comparisons after it run.
        ADD_FAILURE() << refusal->reason;
        return {};
    }
    return std::get<Picture>(read);
}

std::string refusal_of(const std::vector<std::uint8_t>& file) {
    const auto read = read_bmp_picture(file);
    const auto* refusal = std::get_if<PictureRefusal>(&read);
    return refusal ? refusal->reason : "read";
}

// 10 wide, so that a 1-bit row spans two bytes and is padded; no row is the mirror of another.
const std::vector<std::vector<int>> pattern = {
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {0, 1, 1, 0, 0, 0, 0, 0, 1, 1},
    {0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
};
const BmpColour red{255, 0, 0};
const BmpColour blue{0, 0, 255};

std::vector<std::vector<std::uint32_t>> values(std::uint32_t of_red, std::uint32_t of_blue) {
    std::vector<std::vector<std::uint32_t>> rows;
    for (const auto& row : pattern) {
        rows.emplace_back();
        for (const int pixel : row) rows.back().push_back(pixel != 0 ? of_blue : of_red);
    }
    return rows;
}

TEST(BmpReader, EveryLayoutOfTheSamePictureGivesTheSamePixels) {
    Picture expected{10, 3, {}};
    for (const auto& row : pattern) {
        for (const int pixel : row) {
            const BmpColour colour = pixel != 0 ? blue : red;
            expected.rgba.insert(expected.rgba.end(), {colour.red, colour.green, colour.blue, 255});
        }
    }
    const std::vector<BmpColour> two = {red, blue};
    struct Case {
        const char* name;
        BmpLayout layout;
        // The values that stand for red and blue in this layout: palette indices up to 8 bits,
        // packed channels above.
        std::uint32_t red, blue;
    };
    // In the last case the masks put red at 0x0000FF00 and alpha at 0x000000FF, so an opaque red
    // is stored as 0x0000FFFF.
    const Case cases[] = {
        {"1 bit, 40-byte header", {40, 1, false, 0, {}, two}, 0, 1},
        {"1 bit, 108-byte header", {108, 1, false, 0, {}, two}, 0, 1},
        {"1 bit, 124-byte header", {124, 1, false, 0, {}, two}, 0, 1},
        {"1 bit, OS/2 header", {12, 1, false, 0, {}, two}, 0, 1},
        {"1 bit, top-down", {40, 1, true, 0, {}, two}, 0, 1},
        {"1 bit, colour 0 blue", {40, 1, false, 0, {}, {blue, red}}, 1, 0},
        {"2 bits", {40, 2, false, 0, {}, two}, 0, 1},
        {"4 bits", {40, 4, false, 0, {}, two}, 0, 1},
        {"8 bits", {40, 8, true, 0, {}, two}, 0, 1},
        {"16 bits, 5-5-5", {40, 16, false, 0, {}, {}}, 0x7C00, 0x001F},
        {"16 bits, 5-6-5 fields", {40, 16, false, 3, {0xF800, 0x07E0, 0x001F}, {}}, 0xF800, 0x1F},
        {"24 bits", {40, 24, false, 0, {}, {}}, 0xFF0000, 0x0000FF},
        {"24 bits, top-down", {108, 24, true, 0, {}, {}}, 0xFF0000, 0x0000FF},
        // The fourth byte of a plain 32-bit pixel is no alpha.
        {"32 bits", {40, 32, false, 0, {}, {}}, 0x00FF0000, 0x120000FF},
        {"32 bits, fields in a 124-byte header",
         {124, 32, false, 3, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, {}},
         0x0000FFFF,
         0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = read(make_bmp(c.layout, values(c.red, c.blue)));
        EXPECT_EQ(picture.width, expected.width);
        EXPECT_EQ(picture.height, expected.height);
        EXPECT_EQ(picture.rgba, expected.rgba);
    }
}

TEST(BmpReader, BitFieldsCarryAlphaAndScaleNarrowChannels) {
    // 4 bits of alpha and 4 of each colour.
    const BmpLayout layout{56, 16, false, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, {}};
    // A four-bit channel n widens to n * 17: 0x7085 has alpha 7, red 0, green 8 and blue 5, giving
    // 0, 136, 85 and 119 in RGBA order, and 0x0F00 is full red with alpha 0.
    const Picture picture = read(make_bmp(layout, {{0x0F00, 0x7085}}));
    EXPECT_EQ(picture.rgba, (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 136, 85, 119}));
}

// `file` with its pixel data replaced by `data`.
std::vector<std::uint8_t> with_pixel_data(std::vector<std::uint8_t> file,
                                          const std::vector<std::uint8_t>& data) {
    // Two of the four offset bytes are enough, as the headers built here end far below 65536.
    const std::size_t offset = file[10] | file[11] << 8;
    file.resize(offset);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

TEST(BmpReader, RunLengthDataGivesItsPixelsAndSkippedOnesTakeColourZero) {
    const std::vector<BmpColour> three = {red, blue, {0, 255, 0}};
    // Top row first: a delta skips two pixels, then a run; a literal of three and a run of
    // one; a run of four.
    const std::vector<std::vector<std::uint32_t>> indices = {
        {0, 0, 2, 2}, {0, 1, 2, 1}, {1, 1, 1, 1}};
    // A pair is a count and a colour; a zero count introduces 0 for end of row, 1 for end of data,
    // 2 for a delta, and from 3 on a literal of that many pixels. The delta 0, 2, 2, 0 moves two
    // to the right and none up.
    const std::vector<std::uint8_t> rle8 = {4, 1, 0, 0,                    // the bottom row
                                            0, 3, 0, 1, 2, 0, 1, 1, 0, 0,  // literal, padded
                                            0, 2, 2, 0, 2, 2, 0, 1};       // delta, run, end
    // Two indices share a byte here, so 0, 4, 0x01, 0x21 is a literal of 0, 1, 2, 1; its two bytes
    // need no padding.
    const std::vector<std::uint8_t> rle4 = {4, 0x11, 0, 0, 0, 4, 0x01, 0x21, 0,
                                            0, 0,    2, 2, 0, 2, 0x22, 0,    1};
    const Picture expected = read(make_bmp({40, 8, false, 0, {}, three}, indices));
    const auto rle8_file = with_pixel_data(make_bmp({40, 8, false, 1, {}, three}, indices), rle8);
    const auto rle4_file = with_pixel_data(make_bmp({40, 4, false, 2, {}, three}, indices), rle4);
    EXPECT_EQ(read(rle8_file).rgba, expected.rgba);
    EXPECT_EQ(read(rle4_file).rgba, expected.rgba);
    // Without its end mark, or past the end of a literal, the data is cut short.
    for (const auto& file : {rle8_file, rle4_file}) {
        EXPECT_EQ(refusal_of({file.begin(), file.end() - 2}),
                  "a BMP whose compressed pixels are cut short");
    }
    // The literal promises five bytes and two follow.
    EXPECT_EQ(refusal_of(with_pixel_data(rle8_file, {0, 5, 1, 2})),
              "a BMP whose compressed pixels are cut short");
}

TEST(BmpReader, WhatItCannotReadIsRefusedWithTheReason) {
    const std::vector<BmpColour> two = {red, blue};
    // Run-length compression of 8 bits at 4 bits per pixel, and a PNG inside a BMP.
    const auto mismatched = make_bmp({40, 4, false, 1, {}, two}, values(0, 1));
    EXPECT_EQ(refusal_of(mismatched),
              "a BMP compressed by method 1 at 4 bits per pixel is not read");
    const auto png_inside = make_bmp({40, 24, false, 5, {}, {}}, values(0, 1));
    EXPECT_EQ(refusal_of(png_inside),
              "a BMP compressed by method 5 at 24 bits per pixel is not read");
    const auto odd = make_bmp({40, 3, false, 0, {}, two}, {{0}});
    EXPECT_EQ(refusal_of(odd), "a BMP of 3 bits per pixel is not read");

    auto cut = make_bmp({40, 24, false, 0, {}, {}}, values(0, 1));
    // 32 bytes are one row: 10 * 3 = 30, padded.
    cut.resize(cut.size() - 32);  // the top row, stored last
    EXPECT_EQ(refusal_of(cut), "a BMP that ends inside its pixel rows");
    auto unpadded = make_bmp({40, 24, false, 0, {}, {}}, values(0, 1));
    unpadded.resize(unpadded.size() - 2);  // its last row keeps its pixels, not its padding
    EXPECT_EQ(read(unpadded).height, 3U);

    auto empty = make_bmp({40, 1, false, 0, {}, two}, {{0}});
    // The width starts at 14 + 4 = 18, low byte first, and was 1, so clearing this byte is enough.
    empty[18] = 0;  // width 0
    EXPECT_EQ(refusal_of(empty), "a BMP of 0 by 1 pixels holds no picture");
    const auto headers = make_bmp({108, 1, false, 0, {}, two}, {{0}});
    // 60 bytes leave 46 of the 108 that the header declares.
    EXPECT_EQ(refusal_of({headers.begin(), headers.begin() + 60}),
              "a BMP whose headers are cut short or of no known size");
}

TEST(BmpReader, AnIndexPastThePaletteIsBlack) {
    // The palette holds one colour, so index 0 is red and index 5 has no entry.
    const Picture picture = read(make_bmp({40, 4, false, 0, {}, {red}}, {{0, 5}}));
    EXPECT_EQ(picture.rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 0, 255}));
}

}  // namespace
}  // namespace tick
