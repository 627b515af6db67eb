/*
 * Checks how a file name is matched to the disk without regard to case, and how the file is then
 * opened with whatever access it grants. The tests share the settings folder fixture and use names
 * relative to the current folder, so each builds its own files before asking for them.
 */
#include "any_access_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "expect_error.h"
#include "run_time_error.h"
#include "settings_folder.h"

namespace tick {
namespace {

using test::error_of;

using AnyAccessFile = SettingsFolder;

TEST_F(AnyAccessFile, EachFolderAndTheFileAreFoundWithoutRegardToCase) {
    std::filesystem::create_directories("папка/Sub");
    put("папка/Sub/логотип.BMP", "bytes");
    put("LOGO.BMP", "logo");
    struct Case {
        std::string asked;
        std::string found;
    };
    // Parts are corrected from the left until one is missing; the rest stays as asked. So
    // ПАПКА/missing.bmp gets its folder corrected, while NONE/LOGO.bmp is returned unchanged
    // although LOGO.BMP exists one level up.
    const Case cases[] = {
        {"LOGO.bmp", "LOGO.BMP"},
        {"ПАПКА/sub/ЛОГОТИП.bmp", "папка/Sub/логотип.BMP"},
        {"./папка/SUB/логотип.bmp", "./папка/Sub/логотип.BMP"},
        {"ПАПКА/missing.bmp", "папка/missing.bmp"},
        {"NONE/LOGO.bmp", "NONE/LOGO.bmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(find_path_ignoring_case(c.asked), c.found) << c.asked;
    const auto absolute = std::filesystem::current_path().string();
    EXPECT_EQ(find_path_ignoring_case(absolute + "/logo.BMP"), absolute + "/LOGO.BMP");

    const File file = open_with_any_access("ПАПКА/SUB/Логотип.bmp");
    EXPECT_EQ(read_byte_at(file, 0), 'b');
    EXPECT_EQ(read_byte_at(file, 4), 's');
    // The file holds five bytes, at offsets 0 to 4, so offset 5 is the end and not an error.
    EXPECT_EQ(read_byte_at(file, 5), std::nullopt);
}

// Neither file is spelled as asked, and taking one would be arbitrary. The test needs a file
// system that tells case apart, or both calls write one file.
TEST_F(AnyAccessFile, TwoCaseVariantsAreNoMatch) {
    put("logo.bmp", "a");
    put("LOGO.bmp", "b");
    EXPECT_EQ(error_of([] { open_with_any_access("Logo.bmp"); }), error::file_not_found);
}

TEST_F(AnyAccessFile, FailuresToOpenCreateNothing) {
    std::filesystem::create_directory("folder.bmp");
    put("plain", "x");
    // Nobody holds the other end of this pipe, so a plain blocking open for reading would hang
    // instead of failing.
    ASSERT_EQ(::mkfifo("pipe.bmp", 0600), 0);
    struct Case {
        std::string name;
        int error;
    };
    // The explicit length 7 keeps the zero byte inside the name; without it the string would end
    // after A.
    const Case cases[] = {
        {"MISSING.bmp", error::file_not_found},
        {"", error::file_not_found},
        {"NO/MISSING.bmp", error::path_not_found},
        {"plain/MISSING.bmp", error::path_not_found},
        {std::string("A\0B.bmp", 7), error::bad_file_name},
        {std::string(300, 'n') + ".bmp", error::bad_file_name},
        {"folder.bmp", error::path_file_access_error},
        {"pipe.bmp", error::path_file_access_error},
    };
    const auto before = entries();
    for (const auto& c : cases) {
        EXPECT_EQ(error_of([&] { open_with_any_access(c.name); }), c.error) << c.name;
    }
    EXPECT_EQ(entries(), before) << "a missing bitmap is never created";
}

TEST_F(AnyAccessFile, AReadOnlyFileIsOpenedForReading) {
    put("RO.bmp", "ro");
    ASSERT_EQ(::chmod("RO.bmp", 0444), 0);
    const File file = open_with_any_access("RO.bmp");
    EXPECT_EQ(read_byte_at(file, 1), 'o');
}

TEST_F(AnyAccessFile, AFileThatGrantsWritingOnlyFailsAtItsFirstRead) {
    put("WO.bmp", "wo");
    // Opened directly for writing only, because file modes would not stop root from reading.
    const int descriptor = ::open("WO.bmp", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    const File file(descriptor, "WO.bmp");
    EXPECT_EQ(error_of([&] { read_byte_at(file, 0); }), error::path_file_access_error);
}

}  // namespace
}  // namespace tick
