#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expect_error.h"
#include "run_time_error.h"
#include "settings_folder.h"
#include "settings_reader.h"
#include "settings_writer.h"

namespace tick {
namespace {

using test::error_of;
using Strings = std::vector<std::string>;

// The name as the settings hold it, in code page 866: ЛОГО.
const std::string logo_name = "\x8B\x8E\x83\x8E";
const std::string logo_file = "\"" + logo_name + "\"\r\n1\r\n.5\r\n0\r\n";

void save_logo(const std::string& name) {
    SettingsWriter writer(name);
    writer.write_text(logo_name);
    writer.write_number(1.0F);
    writer.write_number(0.5F);
    writer.write_number(0.0F);
    writer.close();
}

DWORD attributes_of(const std::string& name) {
    return ::GetFileAttributesW(utf8_path(name).c_str());
}

constexpr DWORD user_marks =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

class WindowsSave : public SettingsFolder {
  protected:
    // A read-only file cannot be removed with the folder.
    void TearDown() override {
        for (const auto& name : entries()) {
            ::SetFileAttributesW(utf8_path(name).c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        SettingsFolder::TearDown();
    }
};

TEST_F(WindowsSave, ReplacingKeepsTheMarksAndLeavesNoTemporary) {
    for (const DWORD marks : {DWORD{0}, DWORD{FILE_ATTRIBUTE_HIDDEN},
                              DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
        SCOPED_TRACE(marks);
        put("TICKGFX.INI", std::string(2000, '9') + "\r\n" + logo_file);
        ASSERT_NE(::SetFileAttributesW(L"TICKGFX.INI", FILE_ATTRIBUTE_ARCHIVE | marks), 0);
        save_logo("TICKGFX.INI");
        EXPECT_EQ(get("TICKGFX.INI"), logo_file);
        EXPECT_EQ(attributes_of("TICKGFX.INI") & user_marks, marks);
        EXPECT_EQ(entries(), Strings{"TICKGFX.INI"});
    }
}

TEST_F(WindowsSave, CreatingGivesAPlainFile) {
    std::filesystem::create_directory(utf8_path("папка"));
    save_logo("папка/ТИКГФХ.INI");
    EXPECT_EQ(get("папка/ТИКГФХ.INI"), logo_file);
    EXPECT_EQ(attributes_of("папка/ТИКГФХ.INI") & user_marks, 0U);
    EXPECT_EQ(entries("папка"), Strings{"ТИКГФХ.INI"});
    SettingsReader reader("ПАПКА\\тикгфх.ini");
    EXPECT_EQ(reader.read_text(), logo_name);
}

TEST_F(WindowsSave, LinkTargetIsReplacedThroughTheLink) {
    std::filesystem::create_directory("real");
    put("real/target.ini", "old\r\n");
    constexpr DWORD unprivileged = 2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    // Wine 8 answers that it made the link, and makes none.
    if (::CreateSymbolicLinkW(L"TICKGFX.INI", L"real\\target.ini", unprivileged) == 0 ||
        attributes_of("TICKGFX.INI") == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "this system makes no links here";
    }
    save_logo("TICKGFX.INI");
    EXPECT_NE(attributes_of("TICKGFX.INI") & FILE_ATTRIBUTE_REPARSE_POINT, 0U);
    EXPECT_EQ(get("real/target.ini"), logo_file);
    EXPECT_EQ(entries("real"), Strings{"target.ini"});
    EXPECT_EQ(entries(), (Strings{"TICKGFX.INI", "real"}));
}

// The read-only mark is the user's word that the file is not to change, whoever runs the
// program: the superuser under Wine, whom the system lets write it, leaves it alone too.
TEST_F(WindowsSave, ReadOnlyFileIsPathFileAccessErrorAndStaysAsItWas) {
    put("TICKSET.INI", "1\r\n");
    ASSERT_NE(::SetFileAttributesW(L"TICKSET.INI", FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_EQ(error_of([] { save_logo("TICKSET.INI"); }), error::path_file_access_error);
    EXPECT_EQ(get("TICKSET.INI"), "1\r\n");
    EXPECT_EQ(attributes_of("TICKSET.INI") & user_marks, DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(entries(), Strings{"TICKSET.INI"});
}

TEST_F(WindowsSave, FailuresToStartCreateNothing) {
    put("plain", "x");
    std::filesystem::create_directory("FOLDER.INI");
    struct Case {
        std::string name;
        int error;
    };
    const Case cases[] = {
        {"none/TICKSET.INI", error::path_not_found},
        {"plain/TICKSET.INI", error::path_not_found},
        {"", error::file_not_found},
        {std::string("A\0B.INI", 7), error::bad_file_name},
        {"A\xD0.INI", error::bad_file_name},
        {"A*B.INI", error::bad_file_name},
        {"FOLDER.INI", error::too_many_files},
        {"NUL", error::too_many_files},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of([&] { save_logo(c.name); }), c.error) << c.name;
    }
    EXPECT_EQ(entries(), (Strings{"FOLDER.INI", "plain"}));
    EXPECT_TRUE(entries("FOLDER.INI").empty());
}

// Another program that holds the old file without letting it go makes the last step fail: the
// old file stays whole, and neither the new content nor the old one is left under another name.
TEST_F(WindowsSave, FailingReplacementKeepsTheOldFile) {
    const std::string old = "1\r\n2\r\n3\r\n";
    put("TICKSET.INI", old);
    {
        SettingsWriter writer("TICKSET.INI");
        writer.write_text(std::string(1500, 'x'));
        HANDLE held =
            ::CreateFileW(L"TICKSET.INI", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_EQ(error_of([&] { writer.close(); }), error::permission_denied);
        ::CloseHandle(held);
    }
    EXPECT_EQ(get("TICKSET.INI"), old);
    EXPECT_EQ(entries(), Strings{"TICKSET.INI"});

    // A writer dropped before its close leaves the old file too.
    try {
        SettingsWriter dropped("TICKSET.INI");
        dropped.write_text(std::string(1500, 'x'));
        raise_error(error::overflow);
    } catch (const RunTimeError&) {
    }
    EXPECT_EQ(get("TICKSET.INI"), old);
    EXPECT_EQ(entries(), Strings{"TICKSET.INI"});
}

}  // namespace
}  // namespace tick
