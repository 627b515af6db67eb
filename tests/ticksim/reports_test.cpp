#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ticksim/controller.h"
#include "tools/ticksim/json_report.h"
#include "tools/ticksim/led_picture.h"
#include "tools/ticksim/led_rows.h"
#include "tools/ticksim/png_writer.h"
#include "tools/ticksim/summary.h"

namespace tick {
namespace {

using Bytes = std::vector<std::uint8_t>;

ControllerState fed(const Bytes& stream, std::optional<StoredParameters> store = std::nullopt) {
    ControllerState controller = power_up(store);
    for (const auto byte : stream) take_byte(controller, byte, 1798058465);
    return controller;
}

Bytes bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

std::uint32_t u32_at(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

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

    const std::string fresh = json_report(fed({}), false, "m");
    EXPECT_NE(fresh.find(R"("stored": {"parameters": null, "at": null, "this_run": false})"),
              std::string::npos);
    EXPECT_NE(fresh.find(R"("idle": false)"), std::string::npos);
    EXPECT_EQ(json_string("a\"b\\c\n\x01"), R"("a\"b\\c\u000a\u0001")");
}

TEST(Summary, ShowsParametersStoreCountsAndRows) {
    StoredParameters found;
    found.values.fill(5);
    found.at = 86400;
    // No11 set, rows 10, 11 and 13 (11 written twice: the last byte stands), an odd byte.
    const auto controller =
        fed({11, 0, 42, 0, 0, 13, 1, 0, 0, 10, 128, 0, 0, 11, 2, 0, 0, 11, 255, 99, 0, 0}, found);
    const std::string text = summary_text(controller, 1.5);
    for (const char* line : {
             "ticksim summary after 1.500 s\n",
             "  №1   место временной задержки       5\n",
             "  №11  Начало бег. строки            42  set in this run\n",
             "  №18  Множитель развертки            5\n",
             "Stored: before this run, at 1970-01-02T00:00:00Z (the store found at start)\n",
             "Frames: parameter 1, store 0, graphics 4; bytes read 22\n",
             "Odd: unknown command bytes 1, bad store frames 0, incomplete frame 0 0\n",
             "Graphics rows written in this run: 3\n"
             "     10  ●·······\n"
             "     11  ●●●●●●●●\n"
             "  ...\n"
             "     13  ·······●\n",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    }
    EXPECT_NE(summary_text(fed({}), 0).find("Stored: never\n"), std::string::npos);
    EXPECT_NE(
        summary_text(fed({19, 0, 0}), 0).find("Stored: in this run, at 2026-12-23T20:41:05Z\n"),
        std::string::npos);
    EXPECT_EQ(parameter_name(10), "место временной задержки");
    EXPECT_EQ(parameter_name(15), "Длина матрицы LEDов");
}

TEST(Summary, ShowsAFewHundredRowsAndCountsTheRest) {
    Bytes stream;
    for (unsigned address = 0; address < 1000; ++address) {
        stream.insert(stream.end(), {0, static_cast<std::uint8_t>(address >> 8),
                                     static_cast<std::uint8_t>(address), 1});
    }
    const std::string text = summary_text(fed(stream), 0);
    EXPECT_NE(text.find("    255  ·······●\n  ... 744 more rows\n"), std::string::npos);
    EXPECT_EQ(text.find("    256  "), std::string::npos);
}

TEST(PngWriter, ChecksumsOfKnownValues) {
    EXPECT_EQ(crc32({}), 0U);
    EXPECT_EQ(crc32(bytes_of("123456789")), 0xCBF43926U);
    EXPECT_EQ(crc32(bytes_of("The quick brown fox jumps over the lazy dog")), 0x414FA339U);
    // A sum continues over pieces.
    EXPECT_EQ(crc32(bytes_of("56789"), crc32(bytes_of("1234"))), 0xCBF43926U);
    EXPECT_EQ(adler32({}), 1U);
    EXPECT_EQ(adler32(bytes_of("Wikipedia")), 0x11E60398U);
    // Past the modulus: 100000 bytes of 255.
    EXPECT_EQ(adler32(Bytes(100000, 255)), 0x149A302CU);
}

TEST(PngWriter, StoredBlocksHoldAtMost65535Bytes) {
    EXPECT_EQ(zlib_stored({}), (Bytes{0x78, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0, 0, 0, 1}));

    Bytes data(70000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    const Bytes stream = zlib_stored(data);
    ASSERT_EQ(stream.size(), 2 + 5 + 65535 + 5 + 4465 + 4);
    EXPECT_EQ((stream[0] * 256 + stream[1]) % 31, 0);
    EXPECT_EQ(Bytes(stream.begin() + 2, stream.begin() + 7), (Bytes{0, 0xFF, 0xFF, 0, 0}));
    EXPECT_EQ(Bytes(stream.begin() + 7, stream.begin() + 7 + 65535),
              Bytes(data.begin(), data.begin() + 65535));
    const auto second = stream.begin() + 7 + 65535;
    EXPECT_EQ(Bytes(second, second + 5), (Bytes{1, 0x71, 0x11, 0x8E, 0xEE}));  // 4465 and ~4465
    const std::uint32_t adler = adler32(data);
    EXPECT_EQ(Bytes(stream.end() - 4, stream.end()),
              (Bytes{static_cast<std::uint8_t>(adler >> 24), static_cast<std::uint8_t>(adler >> 16),
                     static_cast<std::uint8_t>(adler >> 8), static_cast<std::uint8_t>(adler)}));
}

TEST(PngWriter, ChunksInOrderWithTheirChecksums) {
    IndexedImage image;
    image.width = 3;
    image.height = 2;
    image.palette = {{0, 0, 0}, {255, 176, 0}};
    image.pixels = {0, 1, 0, 1, 1, 1};
    const std::string png = encode_png(image);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    std::vector<std::string> types;
    std::size_t at = 8;
    while (at < png.size()) {
        const std::uint32_t length = u32_at(png, at);
        const std::string_view typed(png.data() + at + 4, 4 + length);
        types.emplace_back(typed.substr(0, 4));
        EXPECT_EQ(u32_at(png, at + 8 + length), crc32(bytes_of(typed))) << types.back();
        if (types.back() == "IHDR") {
            EXPECT_EQ(length, 13U);
            EXPECT_EQ(u32_at(png, at + 8), 3U);
            EXPECT_EQ(u32_at(png, at + 12), 2U);
            EXPECT_EQ(typed.substr(12), std::string_view("\x08\x03\x00\x00\x00", 5));
        }
        if (types.back() == "PLTE") {
            EXPECT_EQ(length, 6U);
        }
        if (types.back() == "IDAT") {
            // Each row behind its filter byte 0.
            EXPECT_EQ(Bytes(typed.begin() + 4, typed.end()),
                      zlib_stored(Bytes{0, 0, 1, 0, 0, 1, 1, 1}));
        }
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}

TEST(LedPicture, LitAndDarkLedsInAddressOrderWithAGap) {
    const std::vector<GraphicsWrite> written = {{7, 0x01}, {2, 0x80}, {3, 0x00}};
    const auto rows = rows_in_address_order(written);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_FALSE(rows[1].after_gap);
    EXPECT_TRUE(rows[2].after_gap);

    const IndexedImage image = led_picture(rows);
    EXPECT_EQ(image.width, 8 * led_pitch + 1);
    EXPECT_EQ(image.height, 4 * led_pitch + 1);  // three rows and the gap
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        return image.pixels[static_cast<std::size_t>(y) * image.width + x];
    };
    const std::uint32_t last_led = 1 + 7 * led_pitch;
    EXPECT_EQ(pixel(1, 1), led_colour::lit);  // address 2, bit 7 leftmost
    EXPECT_EQ(pixel(led_size, led_size), led_colour::lit);
    EXPECT_EQ(pixel(last_led, 1), led_colour::dark);
    EXPECT_EQ(pixel(0, 1), led_colour::background);
    EXPECT_EQ(pixel(1 + led_size, 1), led_colour::background);       // between two LEDs
    EXPECT_EQ(pixel(1, 1 + led_pitch), led_colour::dark);            // address 3
    EXPECT_EQ(pixel(1, 1 + 2 * led_pitch), led_colour::background);  // the gap
    EXPECT_EQ(pixel(last_led, 1 + 3 * led_pitch), led_colour::lit);  // address 7, bit 0

    EXPECT_EQ(led_picture({}).height, led_pitch + 1);
}

}  // namespace
}  // namespace tick
