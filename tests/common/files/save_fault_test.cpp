// The save with a failure injected at each of its steps, through the fault shim that this test
// program is linked with. Each save runs in a child, so that its rules and counts stay there.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "expect_error.h"
#include "fault_shim.h"
#include "run_time_error.h"
#include "settings_folder.h"
#include "settings_writer.h"

namespace tick {
namespace {

using test::error_of;
using Strings = std::vector<std::string>;

const std::string old_content = "\"OLD\"\r\n1\r\n";
// More than two buffers of 512 bytes: the save writes three times.
const std::string long_text(1100, 'n');
const std::string new_content = "\"" + long_text + "\"\r\n2\r\n";

// Which content the bytes are, so that a failure reads briefly.
std::string content_name(const std::string& bytes) {
    if (bytes == old_content) return "the old content";
    if (bytes == new_content) return "the new content";
    return std::to_string(bytes.size()) + " other bytes";
}

void save_new_content() {
    SettingsWriter writer("TICKGFX.INI");
    writer.write_text(long_text);
    writer.write_number(2.0F);
    writer.close();
}

// One counted call of a save: its name, which of its kind it was (from 1), what it concerned.
struct Step {
    std::string call;
    int nth = 0;
    std::string object;
};

struct Save {
    int error = -1;
    std::vector<Step> steps;
};

// The save in a child, with `rules` armed for just the save.
Save save_with_faults(const std::string& rules) {
    const ChildEnd end = run_in_child([&](std::string& report) {
        tick_fault_arm(rules.c_str());
        const int error = error_of(save_new_content);
        report = tick_fault_trace();
        tick_fault_arm(nullptr);
        return error;
    });
    EXPECT_TRUE(end.exited) << rules << " ended by signal " << end.signal;
    Save save{end.status, {}};
    std::istringstream lines(end.report);
    for (std::string line; std::getline(lines, line);) {
        Step step;
        step.call = line.substr(0, line.find(' '));
        step.object = line.substr(line.find(' ') + 1);
        for (const Step& before : save.steps) step.nth += before.call == step.call ? 1 : 0;
        ++step.nth;
        save.steps.push_back(step);
    }
    return save;
}

// The rule for the step's call, or with `onward` for it and every later call of its kind.
std::string rule(const Step& step, const char* action, bool onward = false) {
    return step.call + ":" + std::to_string(step.nth) + (onward ? "+:" : ":") + action;
}

// Two sets of rules armed together.
std::string both(std::string first, const std::string& second) {
    first += ',';
    first += second;
    return first;
}

struct Fault {
    const char* name;
    int value;
    int error;  // the run-time error it is reported as
};

const std::vector<Fault> faults = {
    {"ENOSPC", ENOSPC, error::disk_full},
    {"EIO", EIO, error::device_io_error},
    {"EACCES", EACCES, error::path_file_access_error},
    {"EINTR", EINTR, 0},  // an interrupted call is repeated: the save succeeds
};

class SaveFault : public SettingsFolder {
  protected:
    void SetUp() override {
        SettingsFolder::SetUp();
        char* here = ::getcwd(nullptr, 0);
        folder_path_ = here;
        std::free(here);
    }

    bool is_temporary(const Step& step) const {
        return step.object.find(".TICKGFX.INI.") != std::string::npos;
    }
    bool is_folder(const Step& step) const {
        return step.object == "." || step.object == folder_path_;
    }

    // Empties the folder and puts the old file in place: the one given, or none.
    void start_with(const std::optional<std::string>& old) {
        for (const std::string& name : entries()) std::filesystem::remove(name);
        if (!old) return;
        put("TICKGFX.INI", *old);
        ASSERT_EQ(::chmod("TICKGFX.INI", 0640), 0);
        // Owned by another user, so that the save also hands the owner on.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown("TICKGFX.INI", 65534, 65534), 0);
        }
    }

    // The folder holds the settings file alone, with `content` (none: no file at all).
    void expect_alone(const std::optional<std::string>& content) {
        if (!content) {
            EXPECT_EQ(entries(), Strings{});
            return;
        }
        EXPECT_EQ(entries(), Strings{"TICKGFX.INI"});
        EXPECT_EQ(content_name(get("TICKGFX.INI")), content_name(*content));
    }

    // Fails every step of a clean save in turn, with each fault, and also cuts each write
    // short before the failure.
    void walk_every_step(const std::optional<std::string>& old) {
        start_with(old);
        const Save clean = save_with_faults("");
        ASSERT_EQ(clean.error, 0);
        expect_alone(new_content);
        std::size_t renamed = clean.steps.size();
        for (std::size_t i = 0; i < clean.steps.size(); ++i) {
            if (clean.steps[i].call == "rename") renamed = i;
        }
        ASSERT_LT(renamed, clean.steps.size());

        for (std::size_t i = 0; i < clean.steps.size(); ++i) {
            const Step& step = clean.steps[i];
            std::vector<std::pair<std::string, const Fault*>> cases;
            cases.reserve(faults.size() + 1);
            for (const Fault& fault : faults) cases.emplace_back(rule(step, fault.name), &fault);
            if (step.call == "write") {
                const Step next{step.call, step.nth + 1, step.object};
                cases.emplace_back(both(rule(step, "short"), rule(next, "ENOSPC")), &faults[0]);
            }
            for (const auto& [rules, fault] : cases) {
                SCOPED_TRACE(rules + " at " + step.object);
                start_with(old);
                struct stat before {};
                if (old) {
                    ASSERT_EQ(::stat("TICKGFX.INI", &before), 0);
                }
                const Save save = save_with_faults(rules);
                // Steps whose failure the save may pass over: the owner is handed on only where
                // the system allows it, a folder that cannot be opened cannot be flushed, and
                // closing it loses nothing.
                const bool passed_over =
                    fault->error == 0 || step.call == "fchown" ||
                    (is_folder(step) && (step.call == "open" || step.call == "close"));
                // A folder that takes no new file has the old file written in place.
                const bool in_place =
                    old && step.call == "open" && is_temporary(step) && fault->value == EACCES;
                if (passed_over || in_place) {
                    EXPECT_EQ(save.error, 0);
                    expect_alone(new_content);
                } else {
                    EXPECT_EQ(save.error, fault->error);
                    expect_alone(i <= renamed ? old : new_content);
                }
                struct stat after {};
                if (old && ::stat("TICKGFX.INI", &after) == 0) {
                    if (in_place) {
                        EXPECT_EQ(after.st_ino, before.st_ino);
                    }
                    if (!in_place && get("TICKGFX.INI") == new_content) {
                        EXPECT_EQ(after.st_mode & 07777, 0640U);
                        // The owner too, unless handing it on was what failed; the group
                        // even then.
                        if (::geteuid() == 0 && (step.call != "fchown" || fault->error == 0)) {
                            EXPECT_EQ(after.st_uid, 65534U);
                        }
                        if (::geteuid() == 0) {
                            EXPECT_EQ(after.st_gid, 65534U);
                        }
                    }
                }
            }
        }
    }

    // Which step of a clean save over the old file creates the temporary file.
    Step temporary_creation() {
        start_with(old_content);
        const Save clean = save_with_faults("");
        for (const Step& step : clean.steps) {
            if (step.call == "open" && is_temporary(step)) return step;
        }
        ADD_FAILURE() << "no temporary file was created";
        return {};
    }

    std::string folder_path_;
};

TEST_F(SaveFault, EveryStepOfReplacingAFile) {
    walk_every_step(old_content);
}

TEST_F(SaveFault, EveryStepOfCreatingAFile) {
    walk_every_step(std::nullopt);
}

// Where the folder takes no new file, the old file is written in place and cannot be kept: a
// failure part way is reported, and the file holds the old content or a start of the new one.
TEST_F(SaveFault, InPlaceSaveFailingPartWayIsReported) {
    const std::string no_new_file = rule(temporary_creation(), "EACCES");
    start_with(old_content);
    struct stat before {};
    ASSERT_EQ(::stat("TICKGFX.INI", &before), 0);
    const Save clean = save_with_faults(no_new_file);
    ASSERT_EQ(clean.error, 0);
    expect_alone(new_content);
    struct stat after {};
    ASSERT_EQ(::stat("TICKGFX.INI", &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);

    bool past_creation = false;
    for (const Step& step : clean.steps) {
        if (!past_creation) {
            past_creation = step.call == "open" && is_temporary(step);
            continue;
        }
        for (const Fault& fault : faults) {
            std::vector<std::string> cases = {rule(step, fault.name)};
            if (step.call == "write") {
                cases.push_back(both(rule(step, "short"),
                                     rule(Step{step.call, step.nth + 1, step.object}, fault.name)));
            }
            for (const std::string& rules : cases) {
                SCOPED_TRACE(rules);
                start_with(old_content);
                const Save save = save_with_faults(both(no_new_file, rules));
                EXPECT_EQ(save.error, fault.error);
                EXPECT_EQ(entries(), Strings{"TICKGFX.INI"});
                const std::string left = get("TICKGFX.INI");
                if (fault.error == 0) {
                    EXPECT_EQ(content_name(left), content_name(new_content));
                } else {
                    EXPECT_TRUE(left == old_content || new_content.starts_with(left))
                        << content_name(left);
                }
            }
        }
    }
    EXPECT_TRUE(past_creation);
}

// The hidden name already taken, by a stranger's file or by the leftover of a killed save: the
// save takes another, and a stranger's file is never touched.
TEST_F(SaveFault, TakenTemporaryNameIsPassedBy) {
    const Step creation = temporary_creation();
    start_with(old_content);
    const Save once = save_with_faults(rule(creation, "plant"));
    EXPECT_EQ(once.error, 0);
    Strings taken;
    for (const Step& step : once.steps) {
        if (step.call == "open" && is_temporary(step)) taken.push_back(step.object);
    }
    ASSERT_EQ(taken.size(), 2U);
    EXPECT_NE(taken[0], taken[1]);
    EXPECT_EQ(entries(), (Strings{taken[0], "TICKGFX.INI"}));
    EXPECT_EQ(get(taken[0]), "stranger\n");
    EXPECT_EQ(content_name(get("TICKGFX.INI")), content_name(new_content));

    // Every name taken: the save gives up after many, and leaves all as they were.
    start_with(old_content);
    const Save never = save_with_faults(rule(creation, "plant", true));
    EXPECT_EQ(never.error, error::too_many_files);
    const Strings left = entries();
    EXPECT_GT(left.size(), 10U);
    for (const std::string& name : left) {
        if (name == "TICKGFX.INI") {
            EXPECT_EQ(content_name(get(name)), content_name(old_content));
        } else {
            EXPECT_EQ(get(name), "stranger\n") << name;
        }
    }
}

}  // namespace
}  // namespace tick
