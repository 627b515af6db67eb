#include "file_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "codepage.h"

namespace tick {
namespace {

TEST(FileName, StoredNamesBecomeFileSystemNames) {
    struct Case {
        std::string stored;
        std::string expected;
    };
    const Case cases[] = {
        {"LOGO.bmp", "LOGO.bmp"},
        {"", ""},
        {cp866_from_utf8("ПАПКА\\логотип.bmp"), "ПАПКА/логотип.bmp"},
        {"..\\GFX\\A.bmp", "../GFX/A.bmp"},
        {"C:\\A", "C:/A"},
        {"\xFC\xF0\xF1", "№Ёё"},
        // Control bytes are the characters themselves, not the screen's pictures of them.
        {"A\x01\x1F\x7F", "A\x01\x1F\x7F"},
        {std::string("A\0B", 3), std::string("A\0B", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(file_system_name(c.stored), c.expected) << c.expected;
}

TEST(FileName, WindowsNamesAreUtf16WithBackslashes) {
    struct Case {
        std::string name;
        std::optional<std::u16string> expected;
    };
    const Case cases[] = {
        {"LOGO.bmp", u"LOGO.bmp"},
        {"", u""},
        {"ПАПКА/логотип.bmp", u"ПАПКА\\логотип.bmp"},
        {"../GFX/A.bmp", u"..\\GFX\\A.bmp"},
        {"C:/A\\B", u"C:\\A\\B"},
        {"№Ёё\x01\x7F", u"№Ёё\x01\x7F"},
        {"\xF0\x9F\x98\x80.ini", u"\U0001F600.ini"},  // a pair of halves
        // No file system takes these.
        {std::string("A\0B", 3), std::nullopt},
        {"A\xC0\xAF", std::nullopt},          // '/' spelled long
        {"A\xE0\x80\xAF", std::nullopt},      // '/' spelled longer
        {"A\xED\xA0\x80", std::nullopt},      // half of a pair
        {"A\xF4\x90\x80\x80", std::nullopt},  // past the last character
        {"A\xD0", std::nullopt},              // cut short
        {"A\x80", std::nullopt},              // a continuation alone
        {"\xFF", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(utf16_file_name(c.name), c.expected) << c.name;
}

TEST(FileName, WindowsNamesComeBackAsUtf8) {
    for (const std::string name :
         {"", "LOGO.bmp", "\\\\?\\C:\\ПАПКА\\логотип.bmp", "№Ёё\x01", "\U0001F600"}) {
        const auto wide = utf16_file_name(name);
        ASSERT_TRUE(wide) << name;
        EXPECT_EQ(utf8_file_name(*wide), name);
    }
    EXPECT_EQ(utf8_file_name(u"A/B"), "A/B");
    EXPECT_EQ(utf8_file_name(u"A\xD83D"), std::nullopt);        // a first half alone
    EXPECT_EQ(utf8_file_name(u"A\xDE00-B"), std::nullopt);      // a second half alone
    EXPECT_EQ(utf8_file_name(u"A\xDE00\xD83D"), std::nullopt);  // the halves swapped
}

}  // namespace
}  // namespace tick
