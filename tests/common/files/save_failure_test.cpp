#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "expect_error.h"
#include "run_time_error.h"
#include "settings_folder.h"
#include "settings_reader.h"
#include "settings_writer.h"

namespace tick {
namespace {

using test::error_of;
using Strings = std::vector<std::string>;

// The nineteen lines of a parameter file: 133 bytes.
std::string parameter_file() {
    std::string bytes = "1\r\n";
    for (int i = 0; i < 18; ++i) bytes += "65535\r\n";
    return bytes;
}

void save_parameters(const std::string& name, float value) {
    SettingsWriter writer(name);
    for (int i = 0; i < 19; ++i) writer.write_number(value);
    writer.close();
}

// The save as an unprivileged user, in a child; gives the error raised (0 for none).
ChildEnd save_unprivileged(const std::string& name) {
    return run_in_child([&](std::string&) {
        if (!drop_root()) return 254;
        return error_of([&] { save_parameters(name, 2.0F); });
    });
}

using SaveFailure = SettingsFolder;

TEST_F(SaveFailure, ReadOnlyFileIsPathFileAccessError) {
    ASSERT_EQ(::chmod(".", 0777), 0);
    put("TICKSET.INI", parameter_file());
    ASSERT_EQ(::chmod("TICKSET.INI", 0444), 0);
    const ChildEnd end = save_unprivileged("TICKSET.INI");
    if (end.status == 254) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(end.status, error::path_file_access_error);
    EXPECT_EQ(get("TICKSET.INI"), parameter_file());
    EXPECT_EQ(entries(), Strings{"TICKSET.INI"});

    // Reading a file that may not be read is the same error.
    ASSERT_EQ(::chmod("TICKSET.INI", 0000), 0);
    const ChildEnd read = run_in_child([](std::string&) {
        if (!drop_root()) return 254;
        return error_of([] { SettingsReader reader("TICKSET.INI"); });
    });
    EXPECT_EQ(read.status, error::path_file_access_error);
}

// The superuser may write any file, but one without a single write bit was marked read-only.
TEST_F(SaveFailure, FileWithoutWriteBitsIsReadOnlyForEveryone) {
    for (const mode_t mode : {0444, 0400, 0555}) {
        SCOPED_TRACE(mode);
        put("TICKSET.INI", parameter_file());
        ASSERT_EQ(::chmod("TICKSET.INI", mode), 0);
        EXPECT_EQ(error_of([] { save_parameters("TICKSET.INI", 2.0F); }),
                  error::path_file_access_error);
        EXPECT_EQ(get("TICKSET.INI"), parameter_file());
        EXPECT_EQ(mode_of("TICKSET.INI"), mode);
        EXPECT_EQ(entries(), Strings{"TICKSET.INI"});
        ASSERT_EQ(::chmod("TICKSET.INI", 0644), 0);
    }
    // One write bit is enough for whoever it lets write.
    ASSERT_EQ(::chmod("TICKSET.INI", 0200), 0);
    EXPECT_EQ(error_of([] { save_parameters("TICKSET.INI", 2.0F); }), 0);
    EXPECT_EQ(mode_of("TICKSET.INI"), 0200U);
}

TEST_F(SaveFailure, FolderWithoutNewFilesIsWrittenInPlace) {
    put("TICKSET.INI", parameter_file());
    ASSERT_EQ(::chmod("TICKSET.INI", 0666), 0);
    ASSERT_EQ(::chmod(".", 0555), 0);
    struct stat before {};
    ASSERT_EQ(::stat("TICKSET.INI", &before), 0);
    const ChildEnd end = save_unprivileged("TICKSET.INI");
    if (end.status == 254) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(end.status, 0);
    std::string expected;
    for (int i = 0; i < 19; ++i) expected += "2\r\n";
    EXPECT_EQ(get("TICKSET.INI"), expected);
    struct stat after {};
    ASSERT_EQ(::stat("TICKSET.INI", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entries(), Strings{"TICKSET.INI"});

    // With no old file to write into, such a folder refuses the save.
    EXPECT_EQ(save_unprivileged("TICKGFX.INI").status, error::path_file_access_error);
    EXPECT_EQ(entries(), Strings{"TICKSET.INI"});
}

// The size limit stands for a disk that fills during the save.
TEST_F(SaveFailure, SaveKilledByFileSizeLimitLeavesTheOldFile) {
    put("TICKSET.INI", parameter_file());
    const ChildEnd end = run_in_child([](std::string&) {
        const rlimit limit{40, 40};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        save_parameters("TICKSET.INI", 65535.0F);
        return 0;
    });
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.signal, SIGXFSZ);
    EXPECT_EQ(get("TICKSET.INI"), parameter_file());
}

TEST_F(SaveFailure, SaveRefusedByFileSizeLimitIsDiskFullAndLeavesNothing) {
    put("TICKSET.INI", parameter_file());
    const ChildEnd end = run_in_child([](std::string&) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{40, 40};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return error_of([] { save_parameters("TICKSET.INI", 65535.0F); });
    });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, error::disk_full);
    EXPECT_EQ(get("TICKSET.INI"), parameter_file());
    EXPECT_EQ(entries(), Strings{"TICKSET.INI"});
}

// In a child: a small file system of its own on the folder "disk", seen only by the child, which
// then works in it. False when the system allows no private mount.
bool enter_private_disk() {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", "disk", "tmpfs", 0, "size=16k") == 0 && ::chdir("disk") == 0;
}

TEST_F(SaveFailure, ReadOnlyFileSystemIsPermissionDenied) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    ASSERT_EQ(::mkdir("disk", 0755), 0);
    const ChildEnd end = run_in_child([](std::string& report) {
        if (!enter_private_disk()) return 254;
        put("TICKSET.INI", parameter_file());
        if (::mount(nullptr, ".", nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return 254;
        const int error = error_of([] { save_parameters("TICKSET.INI", 2.0F); });
        SettingsReader reader("TICKSET.INI");
        report = std::to_string(reader.read_number());
        return error;
    });
    if (end.status == 254) GTEST_SKIP() << "no private mount allowed here";
    EXPECT_EQ(end.status, error::permission_denied);
    EXPECT_EQ(end.report, std::to_string(1.0F));  // still readable and unchanged
}

// A tiny file system of its own, filled up.
TEST_F(SaveFailure, FullDiskIsDiskFullAndLeavesTheOldFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    ASSERT_EQ(::mkdir("disk", 0755), 0);
    const ChildEnd end = run_in_child([](std::string& report) {
        if (!enter_private_disk()) return 254;
        put("TICKSET.INI", parameter_file());
        {
            // Fill the rest of the disk.
            const std::string block(1024, 'f');
            FILE* filler = std::fopen("filler", "wb");
            if (filler == nullptr) return 253;
            while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
                   std::fflush(filler) == 0) {
            }
            std::fclose(filler);
        }
        const int error = error_of([] { save_parameters("TICKSET.INI", 65535.0F); });
        report = get("TICKSET.INI") + "|";
        for (const auto& name : entries()) report += name + " ";
        return error;
    });
    if (end.status == 254) GTEST_SKIP() << "no private mount allowed here";
    EXPECT_EQ(end.status, error::disk_full);
    EXPECT_EQ(end.report, parameter_file() + "|TICKSET.INI filler ");
}

}  // namespace
}  // namespace tick
