/*
 * Checks what the simulator keeps on disk: the store file with its time text, the replacement of
 * whole files, and the graphics memory file. The tests that touch files work in a scratch folder
 * of their own, which goes away with the test. They read files back through separate streams, so
 * they see what another process would see. Missing files, foreign contents and a memory already in
 * use are told apart by an empty result or by the type of the exception.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "failure.h"
#include "file_io.h"
#include "graphics_memory.h"
#include "store_file.h"

namespace tick {
namespace {

namespace fs = std::filesystem;

// A fresh folder, removed with what is in it.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        // mkdtemp replaces the six X characters in place with a unique ending, so the pattern has
        // to be a writable string.
        std::string pattern = (fs::temp_directory_path() / "ticksim-test-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// Read in binary, so zero bytes and newlines arrive unchanged. A file that cannot be opened gives
// an empty string.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(StoreFile, TimesAreUtcText) {
    EXPECT_EQ(utc_text(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(utc_text(1798058465), "2026-12-23T20:41:05Z");
    EXPECT_EQ(parse_utc_text("2026-12-23T20:41:05Z"), 1798058465);
    // In turn: a day that does not exist, a space for the T, no Z, text after the Z, a month of
    // one digit, and nothing at all.
    for (const char* wrong : {"2026-02-30T00:00:00Z", "2026-12-23 20:41:05Z", "2026-12-23T20:41:05",
                              "2026-12-23T20:41:05Zx", "2026-1-23T20:41:05Z", ""}) {
        EXPECT_FALSE(parse_utc_text(wrong)) << wrong;
    }
}

TEST(StoreFile, TextRoundTripsAndOnlyAStoreParses) {
    StoredParameters stored;
    // As 17 x 3855 = 65535, the 18 values run in even steps over the whole 16-bit range and none
    // overflows.
    for (std::size_t k = 0; k < parameter_count; ++k)
        stored.values[k] = static_cast<std::uint16_t>(k * 3855);
    stored.values[17] = 65535;
    stored.at = 1798058465;
    const std::string text = store_text(stored);
    EXPECT_EQ(text,
              "stored 2026-12-23T20:41:05Z\n"
              "0 3855 7710 11565 15420 19275 23130 26985 30840 34695 38550 42405 46260 50115 "
              "53970 57825 61680 65535\n");
    const auto back = parse_store_text(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->values, stored.values);
    EXPECT_EQ(back->at, stored.at);

    const std::string head = "stored 2026-12-23T20:41:05Z\n";
    const std::string values17 = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17";
    // The text must have the exact form that is written: the word "stored", 18 values from 0 to
    // 65535, single spaces and a final newline. Each entry breaks one of these rules, except the
    // empty one, which has none of it.
    for (const std::string& wrong : {
             std::string{},
             "store 2026-12-23T20:41:05Z\n" + values17 + " 18\n",
             head + values17 + "\n",
             head + values17 + " 65536\n",
             head + values17 + " -1\n",
             head + values17 + " 18 19\n",
             head + values17 + " 18",
             head + values17 + "  18\n",
         }) {
        EXPECT_FALSE(parse_store_text(wrong)) << wrong;
    }
}

TEST(StoreFile, SavedStoreLoadsBackAndAForeignFileIsRefused) {
    const ScratchFolder folder;
    const std::string path = folder.file("com1.store");
    // A store that does not exist yet is a normal start and gives an empty result; a file with
    // other contents throws, as shown below.
    EXPECT_FALSE(load_store(path));

    StoredParameters stored;
    stored.values[0] = 258;
    stored.at = 86400;
    save_store(path, stored);
    const auto loaded = load_store(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->values, stored.values);
    EXPECT_EQ(loaded->at, 86400);
    // The temporary file is gone once the store is in place.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator{}), 1);

    // The temporary stream closes at the end of this statement, so the text is in the file before
    // it is loaded.
    std::ofstream(path) << "258 0 0\n";
    EXPECT_THROW(load_store(path), SimulatorFailure);
}

TEST(FileIo, ReplaceFileFailsWithoutTouchingTheOldFile) {
    const ScratchFolder folder;
    const std::string path = folder.file("state.json");
    replace_file(path, "old", false);
    replace_file(path, "new", false);
    EXPECT_EQ(contents(path), "new");
    // The missing folder is not created on the way; the call fails instead.
    EXPECT_THROW(replace_file(folder.file("missing/state.json"), "x", false), SimulatorFailure);
    EXPECT_EQ(folder_of("/tmp/x/com1"), "/tmp/x");
    EXPECT_EQ(name_of("/tmp/x/com1"), "com1");
    // A bare name belongs to the current folder, and a name directly under the root gives "/"
    // rather than an empty string.
    EXPECT_EQ(folder_of("com1"), ".");
    EXPECT_EQ(folder_of("/com1"), "/");
}

TEST(GraphicsMemory, IsCreatedZeroAndWrittenThrough) {
    // Declared before the memory objects and so destroyed after them: the folder is removed once
    // the file is no longer held.
    const ScratchFolder folder;
    const std::string path = folder.file("com1.graphics");
    {
        // The inner block ends this object's hold on the file; without that, opening it again
        // below would be refused.
        GraphicsMemory memory(path);
        EXPECT_EQ(contents(path), std::string(65536, '\0'));
        memory.write(0, 0xFF);
        memory.write(65535, 0x0F);
        memory.write(300, 0xAA);
        // Written through at once: a test reads the file while the simulator runs.
        const std::string now = contents(path);
        // The size is asserted first because the checks below index up to 65535.
        ASSERT_EQ(now.size(), 65536U);
        EXPECT_EQ(static_cast<unsigned char>(now[0]), 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(now[300]), 0xAA);
        EXPECT_EQ(static_cast<unsigned char>(now[65535]), 0x0F);
        // The path is reported in canonical form, absolute and with symbolic links resolved, which
        // can differ from the path passed in.
        EXPECT_EQ(memory.path(), fs::canonical(path).string());
    }
    // A restart keeps the memory as it was.
    GraphicsMemory again(path);
    EXPECT_EQ(static_cast<unsigned char>(contents(path)[300]), 0xAA);
    // Held for the whole run: a second simulator cannot take it, and the first one goes on.
    EXPECT_THROW(GraphicsMemory{path}, MemoryInUse);
    // Writing after the refused attempt shows that it did not disturb the first holder.
    again.write(1, 0x11);
    EXPECT_EQ(static_cast<unsigned char>(contents(path)[1]), 0x11);

    // An existing file of another size, here 12 bytes, is refused rather than extended to 65536.
    std::ofstream(folder.file("short.graphics")) << "not a memory";
    EXPECT_THROW(GraphicsMemory(folder.file("short.graphics")), SimulatorFailure);
    fs::create_directory(folder.file("folder.graphics"));
    EXPECT_THROW(GraphicsMemory(folder.file("folder.graphics")), SimulatorFailure);
}

}  // namespace
}  // namespace tick
