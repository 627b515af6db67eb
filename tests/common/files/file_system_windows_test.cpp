/*
 * Checks the file functions on Windows: splitting names, finding and reading files, and turning
 * system failures into run-time errors. The tests work on relative names in the settings folder
 * fixture. Handle plays the other program that keeps a file open, and read_all gathers a whole
 * file through repeated short reads. The last test checks the table of error codes directly, which
 * explains the errors the opening tests expect.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "any_access_file.h"
#include "expect_error.h"
#include "file_system.h"
#include "run_time_error.h"
#include "settings_folder.h"

namespace tick {
namespace {

using test::error_of;

using WindowsFiles = SettingsFolder;

// A handle of the test's own on a file, closed when dropped.
struct Handle {
    HANDLE handle;
    // OPEN_EXISTING never creates the file, so a wrong name leaves an invalid handle that the test
    // has to check. The sharing value says what others may do while this handle is open; 0 allows
    // them nothing.
    Handle(const wchar_t* name, DWORD access, DWORD sharing)
        : handle(::CreateFileW(name, access, sharing, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    // A copy would close the same handle a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
};

std::string read_all(const std::string& name) {
    const File file = open_for_reading(name);
    std::string bytes;
    // Three bytes are fewer than the files hold, so the loop has to run several times. A piece may
    // end inside a two-byte letter; appending the raw bytes joins it again. A count of 0 is the
    // end of the file.
    std::array<char, 3> piece{};
    while (const std::size_t count = read_some(file, piece)) bytes.append(piece.data(), count);
    return bytes;
}

TEST_F(WindowsFiles, NamesSplitAtEitherSeparator) {
    struct Case {
        std::string name;
        std::string folder;
        std::string entry;
    };
    // The last separator of either kind splits the name, and a name without one lies in ".". A
    // root keeps its separator, since C: alone means the current folder of that drive, not its
    // top. A trailing separator leaves an empty entry.
    const Case cases[] = {
        {"TICKSET.INI", ".", "TICKSET.INI"},
        {"GFX/LOGO.bmp", "GFX", "LOGO.bmp"},
        {"GFX\\SUB/LOGO.bmp", "GFX\\SUB", "LOGO.bmp"},
        {"/LOGO.bmp", "/", "LOGO.bmp"},
        {"\\LOGO.bmp", "\\", "LOGO.bmp"},
        {"C:/LOGO.bmp", "C:/", "LOGO.bmp"},
        {"C:\\GFX\\LOGO.bmp", "C:\\GFX", "LOGO.bmp"},
        {"C:LOGO.bmp", "C:", "LOGO.bmp"},
        {"GFX/", "GFX", ""},
        {"\\\\?\\C:\\TICKSET.INI", "\\\\?\\C:\\", "TICKSET.INI"},
        {"\\\\?\\C:\\GFX\\LOGO.bmp", "\\\\?\\C:\\GFX", "LOGO.bmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folder_of(c.name), c.folder) << c.name;
        EXPECT_EQ(entry_of(c.name), c.entry) << c.name;
    }
    std::filesystem::create_directory("GFX");
    // The argument is the name of a file, and only the folder part is looked for: no LOGO.bmp
    // exists here.
    EXPECT_TRUE(folder_exists("GFX\\LOGO.bmp"));
    EXPECT_TRUE(folder_exists("LOGO.bmp"));
    EXPECT_FALSE(folder_exists("NONE/LOGO.bmp"));
}

// The file system ignores case, so a name is found as it is asked for.
TEST_F(WindowsFiles, NamesAreReadWhateverTheirCaseAndLetters) {
    std::filesystem::create_directory(utf8_path("папка"));
    put("папка/логотип.ini", "\"ЛОГО\"\r\n1\r\n");
    EXPECT_EQ(read_all("ПАПКА/ЛОГОТИП.INI"), "\"ЛОГО\"\r\n1\r\n");
    EXPECT_EQ(read_all("папка\\логотип.ini"), "\"ЛОГО\"\r\n1\r\n");
    // The answer keeps the spelling asked for, not the stored папка/логотип.ini. From
    // find_case_variant an empty string means that nothing was found.
    EXPECT_EQ(find_path_ignoring_case("ПАПКА/Логотип.INI"), "ПАПКА/Логотип.INI");
    EXPECT_EQ(find_case_variant("ПАПКА/Логотип.INI"), "ПАПКА/Логотип.INI");
    EXPECT_EQ(find_case_variant("ПАПКА/missing.ini"), "");

    const File file = open_with_any_access("ПАПКА/логотип.INI");
    // Two quotes, four letters of two bytes, the digit 1 and two line ends of two bytes make 2 + 8
    // + 1 + 4 = 15.
    EXPECT_EQ(file_size(file), 15U);
    std::array<char, 4> piece{};
    // Only offsets 13 and 14 are left, so two of the four bytes are filled and the rest of the
    // buffer must not be read as data.
    EXPECT_EQ(read_at(file, 13, piece), 2U);
    EXPECT_EQ(std::string(piece.data(), 2), "\r\n");
    EXPECT_EQ(read_byte_at(file, 0), '"');
    EXPECT_EQ(read_byte_at(file, 14), '\n');
    EXPECT_EQ(read_byte_at(file, 15), std::nullopt);
}

TEST_F(WindowsFiles, FailuresToOpenCreateNothing) {
    put("plain", "x");
    std::filesystem::create_directory("FOLDER.INI");
    struct Case {
        std::string name;
        int reading;     // open_for_reading
        int any_access;  // open_with_any_access
    };
    // The two ways of opening differ only in the last two rows: reading reports a folder or device
    // as not found, any access as an access error.
    const Case cases[] = {
        {"MISSING.INI", error::file_not_found, error::file_not_found},
        {"", error::file_not_found, error::file_not_found},
        {"NONE/MISSING.INI", error::path_not_found, error::path_not_found},
        {"plain/MISSING.INI", error::path_not_found, error::path_not_found},
        {std::string("A\0B.INI", 7), error::bad_file_name, error::bad_file_name},
        {"A\xD0.INI", error::bad_file_name, error::bad_file_name},  // no UTF-8
        {"A*B.INI", error::bad_file_name, error::bad_file_name},
        {"A?B.INI", error::bad_file_name, error::bad_file_name},
        {"A|B.INI", error::bad_file_name, error::bad_file_name},
        // A folder or a device holds neither settings nor a picture.
        {"FOLDER.INI", error::file_not_found, error::path_file_access_error},
        {"NUL", error::file_not_found, error::path_file_access_error},
    };
    const auto before = entries();
    for (const auto& c : cases) {
        EXPECT_EQ(error_of([&] { open_for_reading(c.name); }), c.reading) << c.name;
        EXPECT_EQ(error_of([&] { open_with_any_access(c.name); }), c.any_access) << c.name;
    }
    EXPECT_EQ(entries(), before);
}

TEST_F(WindowsFiles, LesserAccessIsTakenAndRefusalsAreTold) {
    put("RO.bmp", "ro");
    // The mark makes Windows refuse an ordinary user writing, so the open has to settle for
    // reading. It is cleared afterwards because a read-only file could not be removed with the
    // folder.
    ASSERT_NE(::SetFileAttributesW(L"RO.bmp", FILE_ATTRIBUTE_READONLY), 0);
    {
        const File file = open_with_any_access("RO.bmp");
        EXPECT_EQ(read_byte_at(file, 1), 'o');
    }
    ::SetFileAttributesW(L"RO.bmp", FILE_ATTRIBUTE_NORMAL);

    // A file that grants writing only fails at its first read.
    put("WO.bmp", "wo");
    {
        HANDLE writing = ::CreateFileW(L"WO.bmp", GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(writing, INVALID_HANDLE_VALUE);
        const File file(reinterpret_cast<NativeHandle>(writing), "WO.bmp");
        // Windows refuses a read through a handle without read access as access denied, which
        // becomes this error.
        EXPECT_EQ(error_of([&] { read_byte_at(file, 0); }), error::path_file_access_error);
    }

    // Another program that holds the file without sharing it is a lock, for every kind of
    // access.
    put("HELD.bmp", "held");
    // Must stay alive through both checks, as the lock ends with it. It is closed at the end of
    // the test body, before the fixture cleans up.
    const Handle held(L"HELD.bmp", GENERIC_READ, 0);
    ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(error_of([] { open_with_any_access("HELD.bmp"); }), error::permission_denied);
    EXPECT_EQ(error_of([] { open_for_reading("HELD.bmp"); }), error::permission_denied);
}

TEST_F(WindowsFiles, SystemErrorsAreRunTimeErrors) {
    struct Case {
        DWORD code;
        int reading;
        int writing;
    };
    // Only the last row depends on the use: a code without an error of its own becomes file not
    // found when reading and too many files when writing.
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, error::file_not_found, error::file_not_found},
        {ERROR_PATH_NOT_FOUND, error::path_not_found, error::path_not_found},
        {ERROR_ACCESS_DENIED, error::path_file_access_error, error::path_file_access_error},
        {ERROR_SHARING_VIOLATION, error::permission_denied, error::permission_denied},
        {ERROR_LOCK_VIOLATION, error::permission_denied, error::permission_denied},
        {ERROR_WRITE_PROTECT, error::permission_denied, error::permission_denied},
        {ERROR_DISK_FULL, error::disk_full, error::disk_full},
        {ERROR_HANDLE_DISK_FULL, error::disk_full, error::disk_full},
        {ERROR_CRC, error::device_io_error, error::device_io_error},
        {ERROR_INVALID_NAME, error::bad_file_name, error::bad_file_name},
        {ERROR_NOT_ENOUGH_MEMORY, error::file_not_found, error::too_many_files},
    };
    for (const auto& c : cases) {
        // A.INI lies in the current folder, which exists, so a missing file is not turned into a
        // missing path.
        EXPECT_EQ(file_error(static_cast<int>(c.code), FileUse::reading, "A.INI"), c.reading)
            << c.code;
        EXPECT_EQ(file_error(static_cast<int>(c.code), FileUse::writing, "A.INI"), c.writing)
            << c.code;
    }
    // Without the name, a missing file cannot tell a missing folder, nor a refused name a bad one.
    EXPECT_EQ(file_error(ERROR_FILE_NOT_FOUND, FileUse::reading, "NONE/A.INI"),
              error::path_not_found);
    EXPECT_EQ(file_error(ERROR_FILE_NOT_FOUND, FileUse::reading), error::file_not_found);
    // The same code with a name gave bad file name in the table; without one it falls to the
    // general error for writing.
    EXPECT_EQ(file_error(ERROR_INVALID_NAME, FileUse::writing), error::too_many_files);
}

}  // namespace
}  // namespace tick
