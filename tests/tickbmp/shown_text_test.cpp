#include "shown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tick {
namespace {

TEST(ShownText, ControlCharactersAndStrayBytesAreShownByNumber) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"LOGO.BMP", "LOGO.BMP"},
        {"ПРИВЕТ ☃ €.bmp", "ПРИВЕТ ☃ €.bmp"},
        {"a\x1b[31mred", "a<U+001B>[31mred"},
        {"line\nbreak\tand\rreturn", "line<U+000A>break<U+0009>and<U+000D>return"},
        {"del\x7f", "del<U+007F>"},
        // C1 codes in UTF-8 (U+009B is a terminal's one-byte CSI), and the byte alone.
        {"c1\xc2\x9b"
         "2J",
         "c1<U+009B>2J"},
        {"raw\x9b"
         "2J",
         "raw<0x9B>2J"},
        // Not UTF-8: a lone lead byte, an overlong form, a surrogate, a cut end.
        {"\xff\xfe", "<0xFF><0xFE>"},
        {"\xc0\x9b", "<0xC0><0x9B>"},
        {"\xed\xa0\x80", "<0xED><0xA0><0x80>"},
        {"end\xd0", "end<0xD0>"},
        {std::string("nul\0!", 5), "nul<U+0000>!"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(shown_text(text), shown) << shown;
}

}  // namespace
}  // namespace tick
