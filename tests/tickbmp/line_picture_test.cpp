/*
 * Draws small RGBA pictures in memory and checks how they become bytes for a line of LEDs, one
 * byte a column with the top LED in bit 0. picture_of, paint and drawn make the source.
 * line_columns scales, shades and packs it, line_greys shows the lightness values before the
 * threshold applies, and as_is_columns packs a picture that is already turned. columns_of and
 * refusal_of unwrap a result that is either the bytes or a PictureRefusal.
 */
#include "line_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tick {
namespace {

struct Rgba {
    std::uint8_t red, green, blue, alpha = 255;
};

constexpr Rgba black{0, 0, 0};
constexpr Rgba white{255, 255, 255};

Picture picture_of(std::size_t width, std::size_t height, Rgba fill = white) {
    Picture picture{width, height, std::vector<std::uint8_t>(width * height * 4)};
    for (std::size_t i = 0; i < width * height; ++i) {
        picture.rgba[4 * i] = fill.red;
        picture.rgba[4 * i + 1] = fill.green;
        picture.rgba[4 * i + 2] = fill.blue;
        picture.rgba[4 * i + 3] = fill.alpha;
    }
    return picture;
}

// Replaces the pixel, alpha included, without blending. x and y must lie inside the picture: an x
// past the width would land in the next row.
void paint(Picture& picture, std::size_t x, std::size_t y, Rgba colour) {
    std::uint8_t* pixel = picture.rgba.data() + 4 * (y * picture.width + x);
    pixel[0] = colour.red;
    pixel[1] = colour.green;
    pixel[2] = colour.blue;
    pixel[3] = colour.alpha;
}

// A black-and-white picture drawn as text, top row first: '#' black.
Picture drawn(const std::vector<std::string>& rows) {
    // The first row sets the width; a longer row below it would paint into the next one.
    Picture picture = picture_of(rows[0].size(), rows.size());
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            if (rows[y][x] == '#') paint(picture, x, y, black);
        }
    }
    return picture;
}

// A refusal fails the test without stopping it, and the result is then empty.
std::vector<std::uint8_t> columns_of(const Picture& picture, LineShading shading = {}) {
    auto columns = line_columns(picture, shading);
    if (const auto* refusal = std::get_if<PictureRefusal>(&columns)) {
        ADD_FAILURE() << refusal->reason;
        return {};
    }
    return std::get<std::vector<std::uint8_t>>(columns);
}

std::string refusal_of(const std::variant<std::vector<std::uint8_t>, PictureRefusal>& columns) {
    const auto* refusal = std::get_if<PictureRefusal>(&columns);
    return refusal ? refusal->reason : "drawn";
}

TEST(LinePicture, EachPixelRowIsAnLedRowAndEachPixelColumnALineColumn) {
    const Picture banner = drawn({
        "#..",
        ".#.",
        "..#",
        "...",
        "...",
        "...",
        "...",
        "#.#",
    });
    // Column 0 is black in rows 0 and 7, so bits 0 and 7 give 0x81. Inverting gives the
    // complement, 0x7E.
    EXPECT_EQ(columns_of(banner), (std::vector<std::uint8_t>{0x81, 0x02, 0x84}));
    EXPECT_EQ(columns_of(banner, {50, true}), (std::vector<std::uint8_t>{0x7E, 0xFD, 0x7B}));
}

TEST(LinePicture, ALowerPictureSitsAtTheTopWithTheLowerLedsDark) {
    const Picture low = drawn({"#.", "..", ".#"});
    EXPECT_EQ(columns_of(low), (std::vector<std::uint8_t>{0x01, 0x04}));
    // Inversion stays within the three rows of the picture: 0x01 becomes 0x06, not 0xFE.
    EXPECT_EQ(columns_of(low, {50, true}), (std::vector<std::uint8_t>{0x06, 0x03}));
}

TEST(LinePicture, APixelIsBlackBelowTheThresholdOfItsLightness) {
    struct Case {
        Rgba colour;
        double threshold;
        bool black;
    };
    // The threshold is a percentage of 255 and the comparison is strict: 50 means 127.5, so 127 is
    // black and 128 is not. At 0 even black is not below it, and at 100 white is not. Green at
    // 182.4 lies between 70 % (178.5) and 72 % (183.6).
    const Case cases[] = {
        {{127, 127, 127}, 50, true},
        {{128, 128, 128}, 50, false},
        {{0, 0, 0}, 0, false},
        {{254, 254, 254}, 100, true},
        {{255, 255, 255}, 100, false},
        // Green weighs most and blue least: 182.4, 18.4 and 54.2.
        {{0, 255, 0}, 70, false},
        {{0, 255, 0}, 72, true},
        {{0, 0, 255}, 7, false},
        {{0, 0, 255}, 8, true},
        {{255, 0, 0}, 21, false},
        {{255, 0, 0}, 22, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colour.red) + " " + std::to_string(c.colour.green) + " " +
                     std::to_string(c.colour.blue) + " at " + std::to_string(c.threshold));
        const auto columns = columns_of(picture_of(1, 1, c.colour), {c.threshold, false});
        EXPECT_EQ(columns, std::vector<std::uint8_t>{c.black ? std::uint8_t{1} : std::uint8_t{0}});
        const auto inverted = columns_of(picture_of(1, 1, c.colour), {c.threshold, true});
        EXPECT_EQ(inverted, std::vector<std::uint8_t>{c.black ? std::uint8_t{0} : std::uint8_t{1}});
    }
}

TEST(LinePicture, TransparentPartsLieOnWhite) {
    Picture picture = picture_of(4, 1);
    paint(picture, 0, 0, {0, 0, 0, 0});
    paint(picture, 1, 0, {0, 0, 0, 51});
    paint(picture, 2, 0, {0, 0, 0, 204});
    paint(picture, 3, 0, {255, 0, 0, 0});
    // Black with alpha 51 lets 255 x (1 - 51 / 255) = 204 of the white through. With alpha 0 the
    // stored colour does not count, be it black or red.
    const LineGreys greys = line_greys(picture);
    ASSERT_EQ(greys.lightness.size(), 4U);
    EXPECT_NEAR(greys.lightness[0], 255, 1e-9);
    EXPECT_NEAR(greys.lightness[1], 204, 1e-9);
    EXPECT_NEAR(greys.lightness[2], 51, 1e-9);
    EXPECT_NEAR(greys.lightness[3], 255, 1e-9);
    EXPECT_EQ(columns_of(picture), (std::vector<std::uint8_t>{0, 0, 1, 0}));
}

TEST(LinePicture, ATallerPictureIsScaledToEightByTheAverageOfItsPixels) {
    // 32 high: each line pixel is a block of 4 by 4, block n holding n black pixels.
    Picture tall = picture_of(8, 32);
    for (std::size_t block = 0; block < 16; ++block) {
        for (std::size_t n = 0; n < block; ++n) {
            // Block n sits in line column n % 2 and row n / 2, and its black pixels fill it row by
            // row.
            paint(tall, block % 2 * 4 + n % 4, block / 2 * 4 + n / 4, black);
        }
    }
    // lightness runs row by row, so the block number is its index. Block 8 is exactly half black,
    // at 127.5, and stays white; blocks 10, 12 and 14 set bits 5 to 7 of column 0, which gives
    // 0xE0.
    const LineGreys greys = line_greys(tall);
    ASSERT_EQ(greys.rows, 8U);
    ASSERT_EQ(greys.columns, 2U);
    for (std::size_t block = 0; block < 16; ++block) {
        EXPECT_NEAR(greys.lightness[block], 255.0 * static_cast<double>(16 - block) / 16, 1e-9)
            << "block " << block;
    }
    // Black where more than half of a block is.
    EXPECT_EQ(columns_of(tall), (std::vector<std::uint8_t>{0xE0, 0xF0}));
}

TEST(LinePicture, APixelCoveringPartsOfLinePixelsWeighsByTheirShares) {
    // 3 by 12 to 2 by 8: each line pixel covers 1.5 by 1.5 source pixels.
    Picture picture = picture_of(3, 12);
    paint(picture, 1, 1, black);   // a third of each of two columns and two rows
    paint(picture, 0, 2, black);   // two thirds of column 0 and of row 1
    paint(picture, 2, 11, black);  // two thirds of column 1 and of row 7
    const LineGreys greys = line_greys(picture);
    ASSERT_EQ(greys.columns, 2U);
    // The index is 2 x row + column. The pixel at 1, 1 takes 1/3 x 1/3 = 1/9 from four line
    // pixels. The one at 0, 2 takes 2/3 x 2/3 = 4/9 more from row 1, column 0, which leaves 4/9 of
    // the white there.
    std::vector<double> expected(16, 255);
    expected[0] = expected[1] = expected[3] = 255.0 * 8 / 9;
    expected[2] = 255.0 * 4 / 9;
    expected[15] = 255.0 * 5 / 9;
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(greys.lightness[i], expected[i], 1e-9)
            << "row " << i / 2 << " column " << i % 2;
    }
}

TEST(LinePicture, TheWidthFollowsInProportionToTheNearestColumn) {
    struct Case {
        std::size_t width, height, columns;
    };
    // Above 8 rows the result is width x 8 / height, rounded: 38 x 8 / 32 = 9.5 gives 10, and 0.08
    // is raised to 1. The pictures of 8 and 3 rows keep their width.
    const Case cases[] = {
        {37, 32, 9}, {38, 32, 10},  {39, 32, 10},  // 9.25, 9.5, 9.75
        {1, 100, 1}, {300, 9, 267},                // at least one; 266.7
        {3, 8, 3},   {5, 3, 5},                    // pixel for pixel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line_width(c.width, c.height), c.columns) << c.width << " by " << c.height;
    }
    EXPECT_EQ(line_greys(picture_of(39, 32)).columns, 10U);
}

TEST(LinePicture, ALineLongerThanTheGraphicsMemoryIsRefused) {
    // A one-row picture is not scaled, so 65536 columns just fit. The 73729 case below shows that
    // the limit applies to the rounded width.
    EXPECT_EQ(columns_of(picture_of(65536, 1)).size(), 65536U);
    EXPECT_EQ(refusal_of(line_columns(picture_of(65537, 1), {})),
              "the line would be 65537 columns long, more than the 65536 that the graphics "
              "memory holds");
    // 73729 by 9 scales to 65536.9 columns.
    EXPECT_EQ(refusal_of(line_columns(picture_of(73729, 9), {})).substr(0, 31),
              "the line would be 65537 columns");
}

TEST(LinePicture, AsIsTakesEachRowAsAColumnWithTheRightmostPixelOnTop) {
    Picture turned = drawn({
        "#.......",
        ".......#",
        "##.....#",
        "........",
    });
    paint(turned, 3, 3, {100, 0, 0});      // dark red is dark
    paint(turned, 4, 3, {255, 255, 100});  // light yellow is light
    paint(turned, 5, 3, {0, 0, 0, 0});     // transparent is white
    // A row of eight pixels makes one byte, its leftmost pixel in bit 7: "##.....#" gives 0xC1. In
    // the last row the dark red pixel at x = 3 alone counts, as bit 4.
    const auto columns = as_is_columns(turned, {});
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(columns),
              (std::vector<std::uint8_t>{0x80, 0x01, 0xC1, 0x10}));
    const auto inverted = as_is_columns(turned, {50, true});
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(inverted),
              (std::vector<std::uint8_t>{0x7F, 0xFE, 0x3E, 0xEF}));

    // Nothing is scaled here: a width of 16 is refused, and the height is the length of the line,
    // with the same limit of 65536.
    EXPECT_EQ(refusal_of(as_is_columns(picture_of(16, 10), {})),
              "the picture is 16 pixels wide; --as-is takes a bitmap already turned, 8 wide");
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(as_is_columns(picture_of(8, 65536), {})).size(),
              65536U);
    EXPECT_EQ(refusal_of(as_is_columns(picture_of(8, 65537), {})).substr(0, 31),
              "the line would be 65537 columns");
}

}  // namespace
}  // namespace tick
