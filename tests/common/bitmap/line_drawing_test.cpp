/*
 * Checks the text picture that draw_line makes of a line of eight-dot columns. Each test gives it
 * a start address, columns and marks, cuts the result into rows with lines_of and compares chosen
 * rows by their index, so the order of scale, marks and bit rows is fixed here too.
 */
#include "line_drawing.h"

#include <gtest/gtest.h>

#include <vector>

namespace tick {
namespace {

using Columns = std::vector<std::optional<std::uint8_t>>;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        lines.push_back(text.substr(from, end - from));
    }
    return lines;
}

// Counts the bytes that are not of the form 10xxxxxx, which in UTF-8 gives one per character: the
// three bytes of ● count as 1.
std::size_t characters(const std::string& line) {
    std::size_t count = 0;
    for (const char c : line) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

TEST(LineDrawing, EachColumnIsOneAddressWithBitZeroOnTop) {
    // A column without a value is drawn blank, not as eight unlit dots: address 9 is a space in
    // every bit row.
    const Columns columns = {0x01, std::nullopt, 0x80, 0xFF};
    const auto lines = lines_of(draw_line({8, columns, false}, {}));
    ASSERT_EQ(lines.size(), 10U);
    EXPECT_EQ(lines[0], "address 8 10");
    EXPECT_EQ(lines[1], "          |");
    EXPECT_EQ(lines[2], "bit 0   ● ·●");
    EXPECT_EQ(lines[3], "bit 1   · ·●");
    EXPECT_EQ(lines[9], "bit 7   · ●●");
    // Flipped, bit 7 is the top row.
    const auto flipped = lines_of(draw_line({8, columns, true}, {}));
    EXPECT_EQ(flipped[2], "bit 7   · ●●");
    EXPECT_EQ(flipped[9], "bit 0   ● ·●");
}

TEST(LineDrawing, ALongLineWrapsWithinThePageAndMarksItsPositions) {
    const Columns columns(150, std::uint8_t{0x55});
    const std::vector<LineMark> marks = {{11, 11}, {149, 12}, {0, 1}, {0, 2}, {500, 5}};
    const auto lines = lines_of(draw_line({0, columns, false}, marks));
    for (const auto& line : lines) EXPECT_LE(characters(line), 80U) << line;
    // Three parts of 70, 70 and 10 columns, each under its own scale.
    EXPECT_EQ(lines[0].substr(0, 20), "address 0         10");
    EXPECT_EQ(lines[2], "№       1,2        11");
    EXPECT_EQ(characters(lines[3]), 78U);
    const auto second = std::find(lines.begin() + 1, lines.end(),
                                  "address 70        80        90"
                                  "        100       110       120"
                                  "       130");
    ASSERT_NE(second, lines.end());
    EXPECT_EQ(lines.back(), "№5 at 500 lies outside the columns 0 to 149");
    // Address 149 is in the part that starts at 140, so its mark follows 8 characters of label and
    // 9 columns.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "№                12"), lines.end());
}

TEST(LineDrawing, NoColumnsDrawNothing) {
    EXPECT_EQ(draw_line({0, {}, false}, {}), "");
}

}  // namespace
}  // namespace tick
