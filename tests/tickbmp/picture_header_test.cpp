/*
 * Tests read_picture_header, which reads format, size and first frame from PNG, JPEG and GIF bytes
 * or gives a reason for refusing them, and size_refusal, which applies the limits on pixels and
 * columns. The builders write small files by hand with just enough structure for a header reader;
 * their image data does not match the declared size. The damaged cases are made by changing or
 * cutting such files at positions counted from this exact layout, so a change to a builder can
 * move them.
 */
#include "picture_header.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace tick {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes added one by one: GCC 12 at -O3 misreads an inserted list as out of bounds.
void append(Bytes& out, std::initializer_list<std::uint8_t> bytes) {
    // The initialiser list makes callers cast computed values to a byte themselves, as narrowing
    // inside braces does not compile.
    for (const std::uint8_t byte : bytes) out.push_back(byte);
}

// Appends the low `bytes` bytes of `value`, highest first, the order PNG uses: 300 in 4 bytes
// becomes 00 00 01 2C.
void put_big(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data but not the length, which is why the two are first joined in `typed`.
void put_chunk(Bytes& png, const std::string& kind, const Bytes& data) {
    put_big(png, static_cast<std::uint32_t>(data.size()), 4);
    Bytes typed(kind.begin(), kind.end());
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put_big(png,
            static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))), 4);
}

Bytes png_of(std::uint32_t width, std::uint32_t height) {
    // The signature takes bytes 0 to 7 and IHDR 8 to 32, so IDAT starts at 33, and with IEND's 12
    // bytes the file is 65 long. IDAT holds an empty zlib stream whatever size is declared.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put_big(ihdr, width, 4);
    put_big(ihdr, height, 4);
    append(ihdr, {8, 0, 0, 0, 0});
    put_chunk(png, "IHDR", ihdr);
    put_chunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    put_chunk(png, "IEND", {});
    return png;
}

// A JPEG of `scans` scans with a frame of `components` components.
Bytes jpeg_of(unsigned scans, std::uint8_t components = 1) {
    // A progressive frame header: its length is 8 plus 3 bytes for each component, and the height
    // of 8 comes before the width of 16.
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xC2, 0,  static_cast<std::uint8_t>(8 + 3 * components),
                  8,    0,    8,    0,    16, components};
    for (std::uint8_t c = 0; c < components; ++c) append(jpeg, {c, 0x11, 0});
    for (unsigned i = 0; i < scans; ++i) {
        // The scan data holds FF 00, a stuffed data byte, and FF D0, a restart marker. Neither
        // ends the scan, so a reader that stopped at the first FF would miscount the scans or miss
        // the end.
        append(jpeg, {0xFF, 0xDA, 0, 8, 1, 0, 0, 0, 63, 0});
        append(jpeg, {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56});  // stuffed, restart
    }
    append(jpeg, {0xFF, 0xD9});
    return jpeg;
}

// A GIF screen of 16 by 8 and one frame at (left, top), width by height.
Bytes gif_of(std::uint16_t left, std::uint16_t top, std::uint16_t width, std::uint16_t height) {
    // The four parameters fill only the low byte of their 16-bit fields, so they must stay below
    // 256.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 16, 0, 8, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    append(gif, {0x21, 0xF9, 4, 1, 0, 0, 0, 0});  // an extension before the frame
    append(gif, {0x2C, static_cast<std::uint8_t>(left), 0, static_cast<std::uint8_t>(top), 0,
                 static_cast<std::uint8_t>(width), 0, static_cast<std::uint8_t>(height), 0, 0});
    // One data block of 2 bytes, its end mark and the file's trailer. Dropping the last 4 bytes
    // ends the file right after the block's length.
    append(gif, {2, 2, 0x44, 0x01, 0, 0x3B});
    return gif;
}

// `count` must not exceed the file's size, or the unsigned subtraction wraps.
Bytes without_last(Bytes file, std::size_t count) {
    file.resize(file.size() - count);
    return file;
}

// Returns "read" for a file that is accepted, so that acceptance and refusal can be compared the
// same way.
std::string reason_of(const Bytes& file) {
    const auto read = read_picture_header(file);
    const auto* refusal = std::get_if<PictureRefusal>(&read);
    return refusal != nullptr ? refusal->reason : "read";
}

TEST(PictureHeader, EachFormatGivesItsDeclaredSizeAndFrame) {
    const auto png = std::get<PictureHeader>(read_picture_header(png_of(300, 20)));
    EXPECT_EQ(png.format, PictureFormat::png);
    EXPECT_EQ(png.width, 300U);
    EXPECT_EQ(png.frame.height, 20U);
    const auto jpeg = std::get<PictureHeader>(read_picture_header(jpeg_of(3)));
    EXPECT_EQ(jpeg.format, PictureFormat::jpeg);
    EXPECT_EQ(jpeg.width, 16U);
    EXPECT_EQ(jpeg.height, 8U);
    const auto gif = std::get<PictureHeader>(read_picture_header(gif_of(4, 2, 8, 5)));
    EXPECT_EQ(gif.width, 16U);
    EXPECT_EQ(gif.frame.left, 4U);
    EXPECT_EQ(gif.frame.top, 2U);
    EXPECT_EQ(gif.frame.width, 8U);
    EXPECT_EQ(gif.frame.height, 5U);
}

TEST(PictureHeader, WhatTheDecodersWouldPassOverIsRefused) {
    Bytes bad_sum = png_of(8, 8);
    // IEND takes the last 12 bytes, so the 13th from the end is the last byte of IDAT's checksum.
    bad_sum[bad_sum.size() - 13] ^= 1;  // IDAT's checksum
    Bytes no_end = png_of(8, 8);
    no_end.resize(no_end.size() - 12);
    Bytes long_chunk = png_of(8, 8);
    // The lowest byte of the length at 33 to 36: it now declares 127 bytes, far more than a file
    // of 65 has left.
    long_chunk[36] = 0x7F;  // IDAT's length: past the file's end
    const struct {
        Bytes file;
        std::string reason;
    } cases[] = {
        {bad_sum, "a damaged PNG (the checksum of its IDAT chunk is wrong)"},
        {no_end, "a PNG cut short (it ends before IEND)"},
        {long_chunk, "a PNG cut short (a chunk ends past the file's end)"},
        {gif_of(9, 0, 8, 8),
         "a damaged GIF (its first frame, 8 by 8 pixels at 9, 0, lies outside "
         "its screen of 16 by 8)"},
        {gif_of(0, 1, 16, 8),
         "a damaged GIF (its first frame, 16 by 8 pixels at 0, 1, lies "
         "outside its screen of 16 by 8)"},
        {without_last(gif_of(0, 0, 16, 8), 4),
         "a GIF cut short (it ends before its first frame's data does)"},
        {jpeg_of(101), "a JPEG of more than 100 scans is not read"},
        {jpeg_of(1, 4), "a JPEG in CMYK colours is not read"},
        {without_last(jpeg_of(2), 2),
         "a JPEG cut short (it ends before its end "
         "marker)"},
        {jpeg_of(0), "a damaged JPEG (it holds no scan)"},
    };
    for (const auto& c : cases) EXPECT_EQ(reason_of(c.file), c.reason);
    EXPECT_EQ(reason_of(jpeg_of(100)), "read");
}

TEST(PictureHeader, TheLimitsAreThePixelsReadAndTheLineColumns) {
    // The frame covers the whole picture, so size alone decides. A refusal must also be marked
    // cannot_draw, which is checked on the way.
    const auto refused = [](std::uint32_t width, std::uint32_t height, bool as_is) {
        const PictureHeader header{PictureFormat::png, width, height, {0, 0, width, height}};
        const auto refusal = size_refusal(header, as_is);
        if (refusal) {
            EXPECT_TRUE(refusal->cannot_draw);
        }
        return refusal.has_value();
    };
    // Scaled to 8 rows, 256 rows shrink by 32 and 65536 columns become 2048. One row more passes
    // 2^24 pixels.
    EXPECT_FALSE(refused(65536, 256, false));  // 2^24 pixels, 2048 columns
    EXPECT_TRUE(refused(65536, 257, false));
    EXPECT_TRUE(refused(100000, 100000, false));
    EXPECT_FALSE(refused(65536, 8, false));
    EXPECT_TRUE(refused(65537, 8, false));    // one column too many
    EXPECT_TRUE(refused(131073, 16, false));  // 65537 columns once scaled
    // Taken as it is, the height counts the columns: 8 by 65537 is far below the pixel limit and
    // still refused, and 16 by 10 is refused for not being 8 wide.
    EXPECT_FALSE(refused(8, 65536, true));
    EXPECT_TRUE(refused(8, 65537, true));
    EXPECT_TRUE(refused(16, 10, true));
}

}  // namespace
}  // namespace tick
