/*
 * Runs SettingsWriter and SettingsReader on real files in the fixture's folder, which is also the
 * working directory, so its helpers and plain system calls share the same names. Content goes in
 * through the writer or put and comes out through the reader or, as raw bytes, through get. A save
 * takes effect at close; until then the old file stays. Many tests list the folder afterwards to
 * show that no extra file stays behind, and error_of turns a raised run-time error into its
 * number.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "expect_error.h"
#include "number_text.h"
#include "run_time_error.h"
#include "settings_folder.h"
#include "settings_reader.h"
#include "settings_writer.h"

namespace tick {
namespace {

using test::error_of;
using Strings = std::vector<std::string>;

// Four items, each ended by CR LF: 8 + 3 + 4 + 3 = 18 bytes. It must match what save_logo writes.
const std::string logo_file = "\"LOGO\"\r\n1\r\n.5\r\n0\r\n";

void save_logo(const std::string& name) {
    SettingsWriter writer(name);
    writer.write_text("LOGO");
    writer.write_number(1.0F);
    writer.write_number(0.5F);
    writer.write_number(0.0F);
    writer.close();
}

using SettingsFile = SettingsFolder;

TEST_F(SettingsFile, WriterIntoReaderRoundTrip) {
    const std::vector<float> numbers = {1.0F,       0.5F,         0.0F,       12.5F,
                                        -3.0F,      70000.0F,     1e7F,       1.5e-7F,
                                        9999999.0F, 3.402823e38F, 2.0F / 3.0F};
    const std::string text866 = "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0";  // with a comma
    {
        SettingsWriter writer("TICKGFX.INI");
        writer.write_text(text866);
        for (const float value : numbers) writer.write_number(value);
        writer.write_text("");
        writer.write_text(std::string(700, 'x'));  // more than one buffer
        writer.close();
    }
    SettingsReader reader("TICKGFX.INI");
    EXPECT_EQ(reader.read_text(), text866);
    // Both sides go through the same seven-digit text, so a value such as 2/3 is compared with
    // what its text can hold, not with the float that went in.
    for (const float value : numbers) {
        // The nearest single value to the seven-digit text comes back.
        EXPECT_EQ(reader.read_number(), parse_number(format_plain(value)).value) << value;
    }
    EXPECT_EQ(reader.read_text(), "");
    EXPECT_EQ(reader.read_text(), std::string(700, 'x'));
    EXPECT_EQ(error_of([&] { reader.read_number(); }), error::input_past_end);
    reader.close();
    EXPECT_EQ(error_of([&] { reader.read_number(); }), error::bad_file_name_or_number);
    EXPECT_EQ(entries(), Strings{"TICKGFX.INI"});
}

TEST_F(SettingsFile, LogoFileIsByteExactAndRewritingShorterLeavesNothingOld) {
    save_logo("TICKGFX.INI");
    EXPECT_EQ(get("TICKGFX.INI"), logo_file);

    // The old file is 2002 + 18 + 18 = 2038 bytes; writing 18 bytes over it without cutting the
    // rest would leave an old tail.
    put("TICKGFX.INI", std::string(2000, '9') + "\r\n" + logo_file + logo_file);
    save_logo("TICKGFX.INI");
    EXPECT_EQ(get("TICKGFX.INI"), logo_file);
    EXPECT_EQ(entries(), Strings{"TICKGFX.INI"});
}

TEST_F(SettingsFile, OpenFailures) {
    put("plain", "1\r\n");
    put("SHORT.INI", "1\r\n2");
    ASSERT_EQ(::mkdir("FOLDER.INI", 0755), 0);
    ASSERT_EQ(::mkfifo("FIFO.INI", 0644), 0);
    put("twice.ini", "1\r\n");
    put("TWICE.ini", "2\r\n");
    // Makes an action to be run later: the error may come from opening or from one of the reads,
    // and error_of catches both. Only the pointer is kept, which the table's string literals
    // outlive.
    const auto read_all = [](const char* name) {
        return [name] {
            SettingsReader reader(name);
            for (int i = 0; i < 3; ++i) reader.read_number();
        };
    };
    const auto save = [](const char* name) { return [name] { save_logo(name); }; };
    struct Failure {
        std::string what;
        std::function<void()> action;
        int error;
    };
    // The same obstacle can give each side a different number: a folder or FIFO under the name is
    // file_not_found for the reader and too_many_files for the writer, while a missing parent is
    // path_not_found for both. TWICE.INI matches twice.ini and TWICE.ini, but neither exactly, so
    // there is no single file to choose.
    const std::vector<Failure> failures = {
        {"reading a missing file", read_all("TICKSET.INI"), error::file_not_found},
        {"reading in a missing folder", read_all("none/TICKSET.INI"), error::path_not_found},
        {"reading below a file", read_all("plain/TICKSET.INI"), error::path_not_found},
        {"saving in a missing folder", save("none/TICKSET.INI"), error::path_not_found},
        {"saving below a file", save("plain/TICKSET.INI"), error::path_not_found},
        {"reading past the end", read_all("SHORT.INI"), error::input_past_end},
        // A folder or a FIFO holds no settings; neither waits for anything.
        {"reading a folder", read_all("FOLDER.INI"), error::file_not_found},
        {"saving over a folder", save("FOLDER.INI"), error::too_many_files},
        {"reading a FIFO", read_all("FIFO.INI"), error::file_not_found},
        {"saving over a FIFO", save("FIFO.INI"), error::too_many_files},
        {"reading a name with two case variants", read_all("TWICE.INI"), error::file_not_found},
        {"reading an empty name", read_all(""), error::file_not_found},
    };
    for (const auto& f : failures) EXPECT_EQ(error_of(f.action), f.error) << f.what;
    EXPECT_EQ(get("SHORT.INI"), "1\r\n2");
    // The failed saves must leave neither a new file nor a partly written one, here or inside
    // FOLDER.INI.
    EXPECT_EQ(entries(),
              (Strings{"FIFO.INI", "FOLDER.INI", "SHORT.INI", "TWICE.ini", "plain", "twice.ini"}));
    EXPECT_TRUE(entries("FOLDER.INI").empty());
}

TEST_F(SettingsFile, CaseVariantIsReadAndSavedBackUnderItsName) {
    put("tickset.ini", "7\r\n");
    {
        SettingsReader reader("TICKSET.INI");
        EXPECT_EQ(reader.read_number(), 7.0F);
    }
    // The save has to find the name as the reader does; a file made as TICKSET.INI would show up
    // as a second entry.
    save_logo("TICKSET.INI");
    EXPECT_EQ(entries(), Strings{"tickset.ini"});
    EXPECT_EQ(get("tickset.ini"), logo_file);

    // Russian letters, in a folder below.
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    put("sub/\xD0\xBB\xD0\xBE\xD0\xB3\xD0\xBE.ini", logo_file);         // лого.ini
    SettingsReader reader("sub/\xD0\x9B\xD0\x9E\xD0\x93\xD0\x9E.INI");  // ЛОГО.INI
    EXPECT_EQ(reader.read_text(), "LOGO");
}

TEST_F(SettingsFile, LinkTargetIsReplacedThroughTheLink) {
    ASSERT_EQ(::mkdir("real", 0755), 0);
    put("real/target.ini", "old\r\n");
    ASSERT_EQ(::symlink("real/target.ini", "TICKGFX.INI"), 0);
    // Replacing the name TICKGFX.INI itself would turn the link into a plain file and leave
    // real/target.ini old.
    save_logo("TICKGFX.INI");
    EXPECT_TRUE(std::filesystem::is_symlink("TICKGFX.INI"));
    EXPECT_EQ(get("real/target.ini"), logo_file);
    EXPECT_EQ(entries("real"), Strings{"target.ini"});
    EXPECT_EQ(entries(), (Strings{"TICKGFX.INI", "real"}));

    // A link to a file not yet there creates that file.
    ASSERT_EQ(::symlink("real/new.ini", "TICKSET.INI"), 0);
    save_logo("TICKSET.INI");
    EXPECT_TRUE(std::filesystem::is_symlink("TICKSET.INI"));
    EXPECT_EQ(get("real/new.ini"), logo_file);
}

TEST_F(SettingsFile, PermissionBitsAndOwnerAreKept) {
    put("TICKSET.INI", "1\r\n");
    ASSERT_EQ(::chmod("TICKSET.INI", 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown("TICKSET.INI", 65534, 65534), 0);
    }
    save_logo("TICKSET.INI");
    EXPECT_EQ(mode_of("TICKSET.INI"), 0640U);
    if (root) {
        struct stat status {};
        ASSERT_EQ(::stat("TICKSET.INI", &status), 0);
        EXPECT_EQ(status.st_uid, 65534U);
        EXPECT_EQ(status.st_gid, 65534U);
    }

    // A new file gets what the user's mask leaves of 0666.
    const mode_t previous = ::umask(027);
    save_logo("NEW.INI");
    ::umask(previous);
    // 0666 without the bits of 027 is 0640: the group loses writing and the others lose
    // everything.
    EXPECT_EQ(mode_of("NEW.INI"), 0640U);
}

// A user who may write a file of their group but not give the new file its owner still keeps
// its group, so that the others of the group keep their access.
TEST_F(SettingsFile, GroupIsKeptWhereTheOwnerCannotBe) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a user of a group";
    constexpr gid_t shared = 4242;
    constexpr uid_t nobody = 65534;
    put("TICKSET.INI", "1\r\n");
    ASSERT_EQ(::chown("TICKSET.INI", 0, shared), 0);
    ASSERT_EQ(::chmod("TICKSET.INI", 0660), 0);
    // The new file is made in this folder by the user nobody, who therefore needs write access to
    // the folder as well.
    ASSERT_EQ(::chmod(".", 0777), 0);
    const ChildEnd end = run_in_child([](std::string&) {
        // The user nobody, a member of the shared group.
        const gid_t groups[] = {shared};
        // setuid comes last, since the two calls before it need the root rights it gives up.
        if (::setgroups(1, groups) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            return 254;
        }
        return error_of([] { save_logo("TICKSET.INI"); });
    });
    if (end.status == 254) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(get("TICKSET.INI"), logo_file);
    struct stat status {};
    ASSERT_EQ(::stat("TICKSET.INI", &status), 0);
    // Owner 0 would mean that the old file was written in place; nobody shows that a new file took
    // over its name.
    EXPECT_EQ(status.st_uid, nobody);
    EXPECT_EQ(status.st_gid, shared);
    EXPECT_EQ(status.st_mode & 07777, 0660U);
}

TEST_F(SettingsFile, WriterDroppedWithoutCloseLeavesTheOldFile) {
    const std::string old = "1\r\n2\r\n3\r\n";
    put("TICKSET.INI", old);
    try {
        SettingsWriter writer("TICKSET.INI");
        writer.write_text(std::string(1500, 'x'));  // some of it has reached the disk
        // Unwinding destroys the writer before close is called, which must drop the new content.
        raise_error(error::overflow);
    } catch (const RunTimeError&) {
    }
    EXPECT_EQ(get("TICKSET.INI"), old);
    EXPECT_EQ(entries(), Strings{"TICKSET.INI"});
}

}  // namespace
}  // namespace tick
