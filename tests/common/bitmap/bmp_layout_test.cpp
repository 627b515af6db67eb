#include "bmp_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "loader_rows.h"

namespace tick {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& file) {
    return {file.begin(), file.end()};
}

TEST(BmpLayout, ASoundBitmapLoadsBackAsItsColumns) {
    for (const std::vector<std::uint8_t>& columns :
         {std::vector<std::uint8_t>{0x01}, std::vector<std::uint8_t>{0x00, 0xFF, 0x81, 0x3C}}) {
        const auto file = bytes_of(sound_bmp(columns));
        EXPECT_EQ(file.size(), 62 + 4 * columns.size());
        EXPECT_EQ(loader_columns(file), columns);
    }
}

TEST(BmpLayout, TheTopLedIsTheRightmostPixelAndALitLedABlackPixel) {
    // Column 0 with only its top LED lit: the top row holds one black pixel, at the right.
    const auto file = bytes_of(sound_bmp(std::vector<std::uint8_t>{0x01, 0x00}));
    EXPECT_EQ(file[file.size() - 4], 0xFE);
    EXPECT_EQ(file[62], 0xFF);
    // Colour 0 black, colour 1 white.
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 54, file.begin() + 62),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
}

TEST(BmpLayout, TheLoaderTakesEveryFourthByteDownToOffset62) {
    // 70 bytes: the byte at 66, then the one at 62; 65 bytes give nothing.
    std::vector<std::uint8_t> file(70, 0xFF);
    file[66] = 0x0F;
    file[62] = 0xF0;
    EXPECT_EQ(loader_columns(file), (std::vector<std::uint8_t>{0xF0, 0x0F}));
    EXPECT_TRUE(loader_columns(std::vector<std::uint8_t>(65)).empty());
    EXPECT_EQ(loader_columns(std::vector<std::uint8_t>(66)).size(), 1U);
    EXPECT_EQ(loader_columns(std::vector<std::uint8_t>(62 + 4 * 65537)).size(), 65536U);
}

// Past 2^24 bytes the loader holds the length rounded to single precision: its positions are
// rounded with it, and one past the file's end reads as 0 (the column of an inverted 0).
TEST(BmpLayout, TheLoadersRowsPastTwoToThe24Bytes) {
    struct Case {
        std::uint64_t length;
        std::size_t row;
        std::uint64_t offset;
    };
    constexpr std::uint64_t big = std::uint64_t{1} << 24;
    const Case cases[] = {
        {70, 0, 66},                      // exact below 2^24
        {70, 1, 62},                      //
        {big - 4, 0, big - 8},            //
        {big + 1, 0, big - 4},            // the length rounded down to 2^24
        {big * 4 + 12, 0, big * 4 + 15},  // rounded up by 4, the position too: past the end
        {big * 4 + 12, 1, big * 4 + 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loader_row_offset(c.length, c.row), c.offset) << c.length;
    }
    EXPECT_EQ(loader_row_count(65), 0U);
    EXPECT_EQ(loader_row_count(66), 1U);
    EXPECT_EQ(loader_row_count(big * 4), bmp_max_rows);
    std::vector<std::uint8_t> file(big * 4 + 12, 0x0F);
    const auto columns = loader_columns(file);
    ASSERT_EQ(columns.size(), bmp_max_rows);
    EXPECT_EQ(columns[0], 0xFF) << "a position past the end reads 0";
    EXPECT_EQ(columns[1], 0xF0);
}

TEST(BmpLayout, FlippingSwapsTopAndBottom) {
    EXPECT_EQ(flip_column(0x01), 0x80);
    EXPECT_EQ(flip_column(0x3A), 0x5C);
    EXPECT_EQ(flip_column(flip_column(0xA7)), 0xA7);
}

}  // namespace
}  // namespace tick
