/*
 * Checks file_system_name against a table of stored names: code page 866 bytes are to come out as
 * UTF-8 and backslashes as slashes.
 */
#include "common/text/file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text/codepage.h"

namespace tick {
namespace {

TEST(FileName, StoredNamesBecomeFileSystemNames) {
    struct Case {
        std::string stored;
        std::string expected;
    };
    // The name with a NUL is built with its length of 3, since a plain literal would end at the
    // NUL.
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

}  // namespace
}  // namespace tick
