/*
 * Checks the code page 866 tables in both directions: glyph_of gives each byte a picture, cp866_of
 * takes back only printable characters, and the string conversions apply this to whole texts.
 */
#include "codepage.h"

#include <gtest/gtest.h>

#include <set>

namespace tick {
namespace {

TEST(Codepage, Bytes1To255Show255DistinctCharacters) {
    // A set drops duplicates, so its size shows whether two bytes share a picture. Byte 0 is left
    // out because it shows as a blank, like byte 32.
    std::set<char32_t> glyphs;
    for (int byte = 1; byte <= 255; ++byte) {
        const char32_t glyph = glyph_of(static_cast<unsigned char>(byte));
        EXPECT_GE(glyph, U' ') << byte;  // never a control code on the terminal
        glyphs.insert(glyph);
    }
    EXPECT_EQ(glyphs.size(), 255U);
    EXPECT_EQ(glyph_of(0), U' ');
    EXPECT_EQ(glyph_of(1), U'☺');
    EXPECT_EQ(glyph_of(3), U'♥');
    EXPECT_EQ(glyph_of(24), U'↑');
    EXPECT_EQ(glyph_of(127), U'⌂');
    EXPECT_EQ(glyph_of(0x80), U'А');
    EXPECT_EQ(glyph_of(0xAF), U'п');
    EXPECT_EQ(glyph_of(0xE0), U'р');
    EXPECT_EQ(glyph_of(0xF1), U'ё');
    EXPECT_EQ(glyph_of(0xFC), U'№');
}

TEST(Codepage, TypedCharactersMapBackOnlyToPrintableBytes) {
    for (int byte = 0; byte <= 255; ++byte) {
        const auto back = cp866_of(glyph_of(static_cast<unsigned char>(byte)));
        if ((byte >= 32 && byte <= 126) || byte >= 128) {
            ASSERT_TRUE(back.has_value()) << byte;
            // Byte 0 is not tested in either branch: its picture is a space, which maps back to
            // 32.
            EXPECT_EQ(*back, byte);
        } else if (byte != 0) {
            // The pictures of the control codes, typed or pasted, give no byte.
            EXPECT_FALSE(back.has_value()) << byte;
        }
    }
    EXPECT_FALSE(cp866_of(U'\t').has_value());
    EXPECT_FALSE(cp866_of(0x7F).has_value());
    EXPECT_FALSE(cp866_of(U'€').has_value());
    EXPECT_FALSE(cp866_of(U'😀').has_value());
}

TEST(Codepage, ConvertsBothWays) {
    const std::string russian = "Порт: COM №1 ёЁ";
    const std::string bytes = cp866_from_utf8(russian);
    // The literal is split after FC because the hex escape would take in the digit 1 that follows.
    EXPECT_EQ(bytes,
              "\x8F\xAE\xE0\xE2: COM \xFC"
              "1 \xF1\xF0");
    EXPECT_EQ(utf8_from_cp866(bytes), russian);
    EXPECT_EQ(cp866_from_utf8("a\xFF"
                              "b€"),
              "a?b?");  // a broken byte and a foreign sign
    // The length is given because a plain literal would end at the zero byte.
    EXPECT_EQ(utf8_from_cp866(std::string("\0\x01", 2)), " ☺");
}

}  // namespace
}  // namespace tick
