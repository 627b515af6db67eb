/*
 * Feeds byte streams to a simulated controller and checks what is reported of the state they
 * leave: the JSON report, the text summary with its drawing of the written line, and the LED
 * picture with its PNG file. The streams consist of frames that begin with a command byte: 0
 * writes a graphics byte to a two-byte address, 1 to 18 set a parameter from two bytes, and 19
 * stores the parameters when two zeros follow. In both kinds of two-byte number the high byte
 * comes first. The picture tests start from columns directly and need no controller.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controller.h"
#include "json_report.h"
#include "led_picture.h"
#include "summary.h"
#include "written_line.h"

namespace tick {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each byte arrives at the same fixed second, so a store made by the stream has a time that the
// expected texts can spell out as 2026-12-23T20:41:05Z. Without a store the controller powers up
// with none.
ControllerState fed(const Bytes& stream, std::optional<StoredParameters> store = std::nullopt) {
    ControllerState controller = power_up(store);
    for (const auto byte : stream) take_byte(controller, byte, 1798058465);
    return controller;
}

// The 20 bytes split into 1,1,2 (parameter 1 = 1 * 256 + 2 = 258), 19,0,0 (a store), 0,0,16,240
// (240 to address 16), 20 (no command), 19,0,1 (a bad store frame), 0,255,255,7 (7 to address
// 65535) and 0,0, a graphics frame cut off after two bytes. The whole text is compared, so key
// order and spacing count too.
TEST(JsonReport, HasExactlyTheStateKeys) {
    const auto controller =
        fed({1, 1, 2, 19, 0, 0, 0, 0, 16, 240, 20, 19, 0, 1, 0, 255, 255, 7, 0, 0});
    EXPECT_EQ(json_report(controller, true, "/tmp/x/com1.graphics"),
              R"({
  "bytes": 20,
  "idle": true,
  "parameters": [258, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
  "received": [true, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false],
  "stored": {"parameters": [258, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "at": "2026-12-23T20:41:05Z", "this_run": true},
  "frames": {"parameter": 1, "store": 1, "graphics": 2},
  "odd": {"unknown_command_bytes": 1, "bad_store_frames": 1, "incomplete_frame": [0, 0]},
  "graphics": {"memory": "/tmp/x/com1.graphics", "written": [[16, 240], [65535, 7]]}
}
)");

    // With neither a store at start nor a store frame, the parameters and the time are null rather
    // than zeros.
    const std::string fresh = json_report(fed({}), false, "m");
    EXPECT_NE(fresh.find(R"("stored": {"parameters": null, "at": null, "this_run": false})"),
              std::string::npos);
    EXPECT_NE(fresh.find(R"("idle": false)"), std::string::npos);
    // A quote and a backslash get a backslash before them; control characters, the newline among
    // them, take the four-digit form.
    EXPECT_EQ(json_string("a\"b\\c\n\x01"), R"("a\"b\\c\u000a\u0001")");
}

// Each expected piece is searched for on its own, so the order of the pieces is not tested. Column
// 10 holds 128, which lights bit 7 alone; column 11 holds 255 and lights every bit; column 13
// holds 1 and lights bit 0. Column 12 was not written and stays blank, unlike a dark LED, which is
// drawn as a dot. №13 to №18 are 5 as well but are no positions on the line, so the list of those
// outside leaves them out.
TEST(Summary, ShowsParametersStoreCountsAndTheLine) {
    StoredParameters found;
    found.values.fill(5);
    found.at = 86400;
    // No11 set, columns 10, 11 and 13 (11 written twice: the last byte stands), an odd byte.
    const auto controller =
        fed({11, 0, 42, 0, 0, 13, 1, 0, 0, 10, 128, 0, 0, 11, 2, 0, 0, 11, 255, 99, 0, 0}, found);
    const std::string text = summary_text(controller, 1.5, false);
    for (const char* line : {
             "ticksim summary after 1.500 s\n",
             "  №1   место временной задержки       5\n",
             "  №11  Начало бег. строки            42  set in this run, stored 5\n",
             "  №18  Множитель развертки            5\n",
             "Stored: before this run, at 1970-01-02T00:00:00Z (the store found at start)\n",
             "Frames: parameter 1, store 0, graphics 4; bytes read 22\n",
             "Odd: unknown command bytes 1, bad store frames 0, incomplete frame 0 0\n",
             // The stored positions lie outside the columns written.
             "Line written in this run: 3 columns, addresses 10 to 13\n"
             "address 10\n"
             "        |\n"
             "bit 0   ·● ●\n"
             "bit 1   ·● ·\n",
             "bit 7   ●● ·\n"
             "№1,2,3,4,5,6,7,8,9,10,12 at 5 lies outside the columns 10 to 13\n"
             "№11 at 42 lies outside the columns 10 to 13\n",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    }
    // A store frame in the stream changes the wording from the store found at start to one made in
    // this run.
    EXPECT_NE(summary_text(fed({19, 0, 0}), 0, false)
                  .find("Stored: in this run, at 2026-12-23T20:41:05Z\n"),
              std::string::npos);
    // Names go by the parameter's number, counted from 1; 10 is the last of the delay positions.
    EXPECT_EQ(parameter_name(10), "место временной задержки");
    EXPECT_EQ(parameter_name(15), "Длина матрицы LEDов");
}

// Each label starts above the column of its address: №11 over 10, №12 over 13 and №3 over 12. On
// one row the 3 would stand directly between 11 and 12 and read as one number, so it moves to a
// second row.
TEST(Summary, MarksThePositionsThatArrivedOnTheScale) {
    // The line's start at 10, its end at 13, delay position No3 at 12; columns 10 to 13.
    const auto controller = fed({11, 0, 10, 12,   0, 13, 3,  0,    12, 0, 0,  10,  0x0F,
                                 0,  0, 11, 0xF0, 0, 0,  12, 0x81, 0,  0, 13, 0xFF});
    const std::string text = summary_text(controller, 0, false);
    const std::string drawing =
        "Line written in this run: 4 columns, addresses 10 to 13\n"
        "address 10\n"
        "        |\n"
        "№       11 12\n"
        "          3\n"
        "bit 0   ●·●●\n"
        "bit 1   ●··●\n"
        "bit 2   ●··●\n"
        "bit 3   ●··●\n"
        "bit 4   ·●·●\n"
        "bit 5   ·●·●\n"
        "bit 6   ·●·●\n"
        "bit 7   ·●●●\n";
    // The text must end with the drawing: all three positions lie within the columns, so no line
    // about positions outside may follow.
    EXPECT_TRUE(text.ends_with(drawing)) << text;
    // A flipped board has bit 7 on top; the scale and the marks stay.
    const std::string flipped = summary_text(controller, 0, true);
    EXPECT_NE(flipped.find("№       11 12\n          3\nbit 7   ·●●●\nbit 6   ·●·●\n"),
              std::string::npos)
        << flipped;
    EXPECT_TRUE(flipped.ends_with("bit 0   ●·●●\n")) << flipped;
    // Not stored, so the positions that did not arrive are not marked.
    EXPECT_EQ(parameter_marks(controller).size(), 3U);
    EXPECT_NE(text.find("  №3   место временной задержки      12  set in this run\n"),
              std::string::npos);
}

// One stream is empty and the other writes a single graphics byte to address 5. Neither brings a
// parameter, so the number sign may not occur anywhere, not even as a row of marks over the
// drawing.
TEST(Summary, LeavesOutTheParameterTableWhenNoneArrivedOrAreStored) {
    for (const Bytes& stream : {Bytes{}, Bytes{0, 0, 5, 1}}) {
        const std::string text = summary_text(fed(stream), 0, false);
        EXPECT_NE(text.find("Parameters: none arrived in this run, none stored\n"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("№"), std::string::npos) << text;
        EXPECT_EQ(text.find("Stored"), std::string::npos) << text;
        EXPECT_EQ(text.find("Odd"), std::string::npos) << text;
    }
    EXPECT_NE(summary_text(fed({}), 0, false).find("Line written in this run: nothing\n"),
              std::string::npos);
    // That a store exists is what counts, not its values: one with nothing filled in still brings
    // the table.
    EXPECT_NE(summary_text(fed({}, StoredParameters{}), 0, false).find("Parameters:\n"),
              std::string::npos);
}

// The count of 2 is of columns written, while the range runs over all addresses from 0 to 65535.
// The limit cuts the range at address 699, so №12 at 65535 is reported as outside the columns
// drawn, although a byte was written there.
TEST(Summary, DrawsAtMostTheLimitOfAWideRangeAndSaysSo) {
    // Two columns 65535 apart, and the line's end at the far one.
    const auto controller = fed({0, 0, 0, 1, 0, 255, 255, 2, 12, 255, 255});
    const std::string text = summary_text(controller, 0, false);
    EXPECT_NE(text.find("Line written in this run: 2 columns, addresses 0 to 65535\n"
                        "  (drawn: 0 to 699, as the summary draws at most 700 columns;\n"
                        "   the PNG shows them all)\n"),
              std::string::npos)
        << text;
    // A block of the drawing starts at address 630, and none may start at 700, the first address
    // past the limit.
    EXPECT_NE(text.find("address 630 "), std::string::npos);
    EXPECT_EQ(text.find("address 700"), std::string::npos);
    EXPECT_TRUE(text.ends_with("№12 at 65535 lies outside the columns 0 to 699\n")) << text;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        std::size_t characters = 0;
        // Counts characters, not bytes: a UTF-8 continuation byte has 10 as its top two bits and
        // is skipped, so the three bytes of a lit LED's sign count as one.
        for (std::size_t i = from; i < end; ++i)
            characters += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        EXPECT_LE(characters, 80U) << text.substr(from, end - from);
    }
}

// Addresses 7 to 9 give three columns: 2 at 7, nothing at 8, and 3 at 9, where the later write
// replaces the 1. The gap is an empty optional, which a written 0 is not.
TEST(WrittenLine, FromTheLowestAddressToTheHighestWithTheLastByteOfEach) {
    const std::vector<GraphicsWrite> written = {{9, 1}, {7, 2}, {9, 3}};
    const WrittenLine line = written_line(written);
    EXPECT_EQ(line.first_address, 7U);
    EXPECT_EQ(line.columns, (std::vector<std::optional<std::uint8_t>>{2, std::nullopt, 3}));
    EXPECT_TRUE(written_line({}).columns.empty());
}

TEST(LedPicture, OneColumnOfLedsPerAddressBitZeroOnTop) {
    const std::vector<std::optional<std::uint8_t>> columns = {0x01, std::nullopt, 0x80};
    const RgbImage image = led_picture({7, columns, false});
    EXPECT_EQ(image.width, 3 * led_pitch + 1);
    EXPECT_EQ(image.height, 8 * led_pitch + 1);
    ASSERT_EQ(image.pixels.size(), 3U * image.width * image.height);
    // Samples a pixel inside the LED: one pixel of board runs along the edge, then each LED starts
    // a whole pitch after the one before, and 2 more steps in from its corner.
    const auto led = [&](const RgbImage& picture, std::uint32_t column, std::uint32_t row) {
        return picture.at(1 + column * led_pitch + 2, 1 + row * led_pitch + 2);
    };
    EXPECT_EQ(led(image, 0, 0), led_colour::lit);  // bit 0 of 0x01 on top
    EXPECT_EQ(led(image, 0, 7), led_colour::dark);
    EXPECT_EQ(led(image, 1, 0), led_colour::board);  // not written: no LEDs
    EXPECT_EQ(led(image, 1, 4), led_colour::board);
    EXPECT_EQ(led(image, 2, 0), led_colour::dark);
    EXPECT_EQ(led(image, 2, 7), led_colour::lit);  // bit 7 of 0x80 at the bottom
    // An LED is led_size across, then the board between two LEDs and at the edges.
    EXPECT_EQ(image.at(1, 1), led_colour::lit);
    // The first LED starts at pixel 1, so led_size is its last pixel and led_size + 1 is board
    // again.
    EXPECT_EQ(image.at(led_size, led_size), led_colour::lit);
    EXPECT_EQ(image.at(1 + led_size, 1), led_colour::board);
    EXPECT_EQ(image.at(0, 1), led_colour::board);
    EXPECT_EQ(image.at(1, 0), led_colour::board);

    // Flipping turns the rows over, not the columns: bit 0 of the first column moves to the bottom
    // and the third column's bit 7 to the top.
    const RgbImage flipped = led_picture({7, columns, true});
    EXPECT_EQ(led(flipped, 0, 0), led_colour::dark);
    EXPECT_EQ(led(flipped, 0, 7), led_colour::lit);
    EXPECT_EQ(led(flipped, 2, 0), led_colour::lit);

    // No columns still give a picture one pitch wide, all board; a PNG of width 0 would not be
    // valid.
    const RgbImage empty = led_picture({0, {}, false});
    EXPECT_EQ(empty.width, led_pitch + 1);
    EXPECT_EQ(empty.at(3, 3), led_colour::board);
}

TEST(LedPicture, ThePngFileHoldsThePictureExactly) {
    const std::vector<std::optional<std::uint8_t>> columns = {0x5A, std::nullopt, 0xC3, 0xFF};
    const RgbImage image = led_picture({0, columns, false});
    const std::string png = png_file(image);
    // libpng wants the structure zeroed and its version set before the first call.
    png_image decoded{};
    decoded.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&decoded, png.data(), png.size()), 0);
    // The file's own format has to be looked at before it is replaced by RGB below, since a grey
    // file would be converted to RGB without complaint.
    EXPECT_EQ(decoded.format & PNG_FORMAT_FLAG_COLOR, PNG_FORMAT_FLAG_COLOR);
    ASSERT_EQ(decoded.width, image.width);
    ASSERT_EQ(decoded.height, image.height);
    decoded.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE goes by the format set, so the buffer can only be sized after the change to
    // RGB, which gives three bytes a pixel like the picture itself.
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(decoded));
    ASSERT_NE(png_image_finish_read(&decoded, nullptr, pixels.data(), 0, nullptr), 0);
    EXPECT_EQ(pixels, image.pixels);
}

}  // namespace
}  // namespace tick
