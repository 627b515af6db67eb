/*
 * Checks that a raised error carries its number, message and place, and that resources caught in
 * an unwinding stay open until they are closed together. The error tests go from single lookups to
 * a scan of the source tree. For the resources, Holder's destructor either logs its own closing or
 * hands over a Recorder, and the shared log then shows who closed and when.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "open_resources.h"
#include "run_time_error.h"

namespace tick {
namespace {

TEST(RunTimeError, MessagesAndUnprintable) {
    // The last three numbers have no message of their own: 0, 24 and 77 must all give the fallback
    // text.
    const std::vector<std::pair<int, std::string_view>> cases = {
        {5, "Illegal function call"},    {6, "Overflow"},           {13, "Type mismatch"},
        {52, "Bad file name or number"}, {53, "File not found"},    {62, "Input past end of file"},
        {75, "Path/File access error"},  {76, "Path not found"},    {0, "Unprintable error"},
        {24, "Unprintable error"},       {77, "Unprintable error"},
    };
    for (const auto& [number, message] : cases) EXPECT_EQ(error_message(number), message) << number;
}

TEST(RunTimeError, AddressIsTwoGroupsOfUpperCaseHex) {
    // Each half is padded to four digits, so 0x2 becomes 0002 and 0x1A4 becomes 01A4.
    EXPECT_EQ(format_address({0x2, 0x1A4}), "0002:01A4");
    EXPECT_EQ(format_address({0xABCD, 0xFFFF}), "ABCD:FFFF");
}

TEST(RunTimeError, RaiseCarriesNumberAndPlace) {
    try {
        raise_error(error::file_not_found);
        FAIL();
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_GT(e.place().line, 0U);
        EXPECT_STREQ(e.what(), "File not found");
    }
}

// Every source file that raises an error has a number of its own, so that a report's address
// tells where the failure was; 0000 would hide it.
TEST(RunTimeError, EverySourceThatRaisesHasItsOwnNumber) {
    namespace fs = std::filesystem;
    std::map<unsigned, std::string> owner;
    int raising = 0;
    for (const char* folder : {"common", "tickset", "tickgfx"}) {
        const fs::path root = fs::path(TICK_SOURCE_DIR) / folder;
        // A missing folder is passed over without a failure, so the count of raising files at the
        // end keeps a wrong root from passing with nothing scanned.
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.path().extension() != ".cpp") continue;
            std::ifstream in(entry.path());
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            if (text.find("raise_error(") == std::string::npos &&
                text.find("raise_file_error(") == std::string::npos) {
                continue;
            }
            ++raising;
            const std::string path = entry.path().string();
            const ErrorPlace place = place_of({path.c_str(), 1});
            EXPECT_NE(place.file, 0U) << path;
            // The implementations of one concept for each system share its number.
            std::string concept_path = path;
            // With the suffix cut, a_posix.cpp and a_windows.cpp both become a.cpp and may share a
            // number.
            for (const std::string suffix : {"_posix.cpp", "_windows.cpp"}) {
                if (concept_path.ends_with(suffix)) {
                    concept_path.replace(concept_path.size() - suffix.size(), suffix.size(),
                                         ".cpp");
                }
            }
            // emplace keeps the first owner of a number, so a later file is compared with it.
            // Number 0 has already failed above and is not reported twice.
            const auto [at, fresh] = owner.emplace(place.file, concept_path);
            EXPECT_TRUE(fresh || place.file == 0 || at->second == concept_path)
                << path << " shares its number with " << at->second;
        }
    }
    EXPECT_GT(raising, 5);
}

// A resource handed over while an error unwinds stays open until the end closes it.
class Recorder : public OpenResource {
  public:
    // Only a reference to the log is kept, so the log must outlive the call that closes the
    // resources.
    explicit Recorder(std::vector<int>& log, int id) : log_(log), id_(id) {}
    void close_at_end() noexcept override { log_.push_back(id_); }

  private:
    std::vector<int>& log_;
    int id_;
};

struct Holder {
    std::vector<int>& log;
    int id;
    // Taken at construction, so the destructor can tell an exception thrown since then from one
    // already in flight.
    int uncaught = std::uncaught_exceptions();
    ~Holder() {
        if (unwinding_since(uncaught)) {
            adopt_open_resource(std::make_unique<Recorder>(log, id));
        } else {
            // A negative id marks a normal end of scope: id 9 is logged as -9.
            log.push_back(-id);
        }
    }
};

TEST(OpenResources, UnwoundResourcesCloseAtTheEndOldestFirst) {
    std::vector<int> log;
    { Holder normal{log, 9}; }
    EXPECT_EQ(log, std::vector<int>{-9});
    try {
        // Held for their destructors only.
        Holder first{log, 1};   // NOLINT(clang-analyzer-deadcode.DeadStores)
        Holder second{log, 2};  // NOLINT(clang-analyzer-deadcode.DeadStores)
        throw std::runtime_error("end");
    } catch (const std::runtime_error&) {
        EXPECT_EQ(log, std::vector<int>{-9});  // nothing closed before the report
    }
    close_open_resources();
    // Locals die in reverse order, so second is handed over before first and closes before it.
    EXPECT_EQ(log, (std::vector<int>{-9, 2, 1}));
    close_open_resources();
    EXPECT_EQ(log.size(), 3U);
}

}  // namespace
}  // namespace tick
