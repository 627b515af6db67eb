/*
 * Defines eleven file calls under the C library's own names, so that a program's calls land here
 * first. A wrapper asks count_path or count_descriptor whether the call counts; count then raises
 * that call's counter, adds a trace line and returns the rule it meets, and the wrapper fails,
 * alters or forwards the call. Rules, counters and trace share shim_state, filled by
 * tick_fault_arm or, failing that, from TICK_FAULT at the first use. The shim's own file work goes
 * through the real_ pointers, because its wrapped calls would count themselves and recurse.
 */
#include "fault_shim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

// The calls below replace the C library's for the whole process, so the shim keeps its rules
// and counts in plain fixed storage: it works from the first call to the last, also while the
// process ends and other objects are gone.

namespace {

// The values index call_names and State::counts, so a new call goes before call_count and its name
// at the same place in call_names.
enum Call {
    open_call,
    write_call,
    fsync_call,
    fchmod_call,
    fchown_call,
    ftruncate_call,
    fstat_call,
    lstat_call,
    readlink_call,
    rename_call,
    close_call,
    call_count
};

constexpr std::array<std::string_view, call_count> call_names = {
    "open",  "write", "fsync",    "fchmod", "fchown", "ftruncate",
    "fstat", "lstat", "readlink", "rename", "close"};

enum class Action { fail, short_write, plant, stop };

struct Rule {
    Call call = open_call;
    // Counted from 1; parse_rule turns down 0.
    long nth = 0;
    bool onward = false;  // the n-th call and every later one
    Action action = Action::fail;
    int error = 0;
};

struct ErrnoName {
    std::string_view name;
    int value;
};

constexpr std::array<ErrnoName, 14> errno_names = {{
    {"ENOSPC", ENOSPC},
    {"EDQUOT", EDQUOT},
    {"EFBIG", EFBIG},
    {"EIO", EIO},
    {"EACCES", EACCES},
    {"EPERM", EPERM},
    {"EROFS", EROFS},
    {"EBUSY", EBUSY},
    {"EINTR", EINTR},
    {"EEXIST", EEXIST},
    {"EINVAL", EINVAL},
    {"ENOENT", ENOENT},
    {"ENAMETOOLONG", ENAMETOOLONG},
    {"EXDEV", EXDEV},
}};

constexpr std::size_t most_rules = 16;
constexpr std::size_t trace_room = 1 << 16;

struct State {
    bool loaded = false;
    std::array<Rule, most_rules> rules{};
    std::size_t rule_count = 0;
    std::array<long, call_count> counts{};
    std::array<char, trace_room> trace{};
    // Length of the text in trace without its closing NUL, which the next line overwrites.
    std::size_t traced = 0;
};

State shim_state;

// RTLD_NEXT searches the objects loaded after this one, so the result is the definition the
// wrapper hides and not the wrapper itself.
template <typename Function>
Function next_definition(const char* name) {
    void* found = ::dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::fprintf(stderr, "fault shim: no %s below it\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

// The C library's own calls, found once.
#define REAL(name) static const auto real_##name = next_definition<decltype(&::name)>(#name)

[[noreturn]] void bad_rules(std::string_view rules) {
    std::fprintf(stderr, "fault shim: cannot read the rules \"%.*s\"\n",
                 static_cast<int>(rules.size()), rules.data());
    std::abort();
}

// Splits at the first two colons: "write:3+:ENOSPC" gives write_call, nth 3, onward true and the
// error ENOSPC. On false the rule may be half filled, but arm then aborts and never uses it.
bool parse_rule(std::string_view text, Rule& rule) {
    const auto first = text.find(':');
    const auto second = text.find(':', first == std::string_view::npos ? first : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) return false;
    const std::string_view call = text.substr(0, first);
    std::string_view nth = text.substr(first + 1, second - first - 1);
    const std::string_view action = text.substr(second + 1);
    bool known_call = false;
    for (std::size_t i = 0; i < call_names.size(); ++i) {
        if (call_names[i] == call) {
            rule.call = static_cast<Call>(i);
            known_call = true;
        }
    }
    if (!known_call || nth.empty()) return false;
    rule.onward = nth.back() == '+';
    if (rule.onward) nth.remove_suffix(1);
    rule.nth = 0;
    for (const char digit : nth) {
        if (digit < '0' || digit > '9') return false;
        rule.nth = rule.nth * 10 + (digit - '0');
    }
    // Catches "0" and also a bare "+", which leaves no digits once its suffix is gone.
    if (rule.nth < 1) return false;
    if (action == "short") {
        rule.action = Action::short_write;
        return true;
    }
    if (action == "plant") {
        rule.action = Action::plant;
        return true;
    }
    if (action == "stop") {
        rule.action = Action::stop;
        return true;
    }
    for (const auto& known : errno_names) {
        if (known.name == action) {
            rule.action = Action::fail;
            rule.error = known.value;
            return true;
        }
    }
    return false;
}

void arm(std::string_view rules) {
    State& state = shim_state;
    state.loaded = true;
    state.rule_count = 0;
    state.counts.fill(0);
    state.traced = 0;
    state.trace[0] = '\0';
    while (!rules.empty()) {
        const auto comma = rules.find(',');
        const std::string_view text = rules.substr(0, comma);
        // The count is tested first, so that a seventeenth rule aborts before it is parsed into a
        // slot past the array.
        if (state.rule_count == most_rules || !parse_rule(text, state.rules[state.rule_count])) {
            bad_rules(text);
        }
        ++state.rule_count;
        rules = comma == std::string_view::npos ? std::string_view{} : rules.substr(comma + 1);
    }
}

State& state() {
    if (!shim_state.loaded) {
        const char* rules = std::getenv("TICK_FAULT");
        arm(rules == nullptr ? "" : rules);
    }
    return shim_state;
}

bool counted_path(const char* path) {
    const std::string_view name = path == nullptr ? "" : path;
    return name.substr(0, 5) != "/dev/" && name.substr(0, 6) != "/proc/";
}

// A descriptor that cannot be examined is not counted; the wrapper then forwards it and the system
// reports the error.
bool counted_descriptor(int descriptor) {
    REAL(fstat);
    struct stat status {};
    return real_fstat(descriptor, &status) == 0 &&
           (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode));
}

void append_trace(Call call, std::string_view object) {
    State& s = state();
    const std::string_view name = call_names[call];
    // The 3 is for the blank, the newline and the NUL: "open" with "a.txt" needs 4 + 5 + 3 = 12
    // bytes and moves traced by 11. A line that does not fit is left out of the trace file too,
    // though the call is still counted.
    if (s.traced + name.size() + object.size() + 3 > s.trace.size()) return;
    char* at = s.trace.data() + s.traced;
    at = std::copy(name.begin(), name.end(), at);
    *at++ = ' ';
    at = std::copy(object.begin(), object.end(), at);
    *at++ = '\n';
    *at = '\0';
    const char* line = s.trace.data() + s.traced;
    const std::size_t length = static_cast<std::size_t>(at - line);
    s.traced += length;
    if (const char* file = std::getenv("TICK_FAULT_TRACE"); file != nullptr && *file != '\0') {
        REAL(open);
        REAL(write);
        REAL(close);
        // Opened afresh for each line and closed again, so the shim holds no descriptor between
        // calls; O_APPEND adds to what is there.
        const int descriptor = real_open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (descriptor >= 0) {
            [[maybe_unused]] const ssize_t ignored = real_write(descriptor, line, length);
            real_close(descriptor);
        }
    }
}

// The view returned points into `room`, so the caller's array must outlive it. readlink writes no
// closing NUL, hence the view is built from the length.
std::string_view descriptor_name(int descriptor, std::array<char, 4096>& room) {
    REAL(readlink);
    std::array<char, 32> link{};
    std::snprintf(link.data(), link.size(), "/proc/self/fd/%d", descriptor);
    const ssize_t length = real_readlink(link.data(), room.data(), room.size());
    return length < 0 ? std::string_view("?") : std::string_view(room.data(), length);
}

// Counts the call and gives the rule it meets, or nullptr to let it work as usual.
const Rule* count(Call call, std::string_view object) {
    State& s = state();
    // The counter goes up before the comparison, making the first call number 1. The trace line
    // comes before the rules, so it is already written while a stop holds the process.
    const long nth = ++s.counts[call];
    append_trace(call, object);
    // The first match in the order given wins: with "write:2:EIO,write:1+:short" the first write
    // is halved, the second fails and the third is halved again.
    for (std::size_t i = 0; i < s.rule_count; ++i) {
        const Rule& rule = s.rules[i];
        if (rule.call == call && (nth == rule.nth || (rule.onward && nth > rule.nth))) {
            // A stop is the same for every call, and the call then goes on as usual.
            if (rule.action == Action::stop) {
                ::raise(SIGSTOP);
                return nullptr;
            }
            return &rule;
        }
    }
    return nullptr;
}

const Rule* count_path(Call call, const char* path) {
    if (!counted_path(path)) return nullptr;
    return count(call, path);
}

const Rule* count_descriptor(Call call, int descriptor) {
    if (!counted_descriptor(descriptor)) return nullptr;
    std::array<char, 4096> room{};
    return count(call, descriptor_name(descriptor, room));
}

int fail(const Rule& rule) {
    errno = rule.error;
    return -1;
}

// The rule when it fails the call; "short" and "plant" leave other calls alone.
const Rule* failing(const Rule* rule) {
    return rule != nullptr && rule->action == Action::fail ? rule : nullptr;
}

void plant_stranger(const char* path) {
    REAL(open);
    REAL(write);
    REAL(close);
    // O_EXCL leaves a file that already has this name untouched; nothing is planted then, and the
    // open goes on to meet that file.
    const int descriptor = real_open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) return;
    constexpr std::string_view text = "stranger\n";
    [[maybe_unused]] const ssize_t ignored = real_write(descriptor, text.data(), text.size());
    real_close(descriptor);
}

}  // namespace

extern "C" {

void tick_fault_arm(const char* rules) {
    arm(rules == nullptr ? "" : rules);
}

const char* tick_fault_trace() {
    // Points into the shim's own buffer: later counted calls add to it and arming empties it, so a
    // caller that needs a lasting text copies it.
    return state().trace.data();
}

int open(const char* path, int flags, ...) {
    REAL(open);
    mode_t mode = 0;
    // O_TMPFILE contains the bits of O_DIRECTORY, so the whole mask is compared; testing for a
    // single bit would read a mode that a plain directory open never passed.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        // The analysis loses the va_start above when it has looked at another file first.
        // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
        mode = static_cast<mode_t>(va_arg(arguments, unsigned int));
        va_end(arguments);
    }
    if (const Rule* rule = count_path(open_call, path)) {
        if (rule->action == Action::fail) return fail(*rule);
        // With O_EXCL the real open below then fails with EEXIST; without it, the stranger's file
        // is what gets opened.
        if (rule->action == Action::plant && (flags & O_CREAT) != 0) plant_stranger(path);
    }
    return real_open(path, flags, mode);
}

ssize_t write(int descriptor, const void* bytes, size_t size) {
    REAL(write);
    if (const Rule* rule = count_descriptor(write_call, descriptor)) {
        if (rule->action == Action::fail) return fail(*rule);
        // Rounds down, 5 bytes becoming 2, and leaves a single byte whole, since half of it would
        // be a write of nothing.
        if (rule->action == Action::short_write && size > 1) size /= 2;
    }
    return real_write(descriptor, bytes, size);
}

int fsync(int descriptor) {
    REAL(fsync);
    if (const Rule* rule = failing(count_descriptor(fsync_call, descriptor))) {
        return fail(*rule);
    }
    return real_fsync(descriptor);
}

int fchmod(int descriptor, mode_t mode) {
    REAL(fchmod);
    if (const Rule* rule = failing(count_descriptor(fchmod_call, descriptor))) {
        return fail(*rule);
    }
    return real_fchmod(descriptor, mode);
}

int fchown(int descriptor, uid_t owner, gid_t group) {
    REAL(fchown);
    if (const Rule* rule = failing(count_descriptor(fchown_call, descriptor))) {
        return fail(*rule);
    }
    return real_fchown(descriptor, owner, group);
}

int ftruncate(int descriptor, off_t length) {
    REAL(ftruncate);
    if (const Rule* rule = failing(count_descriptor(ftruncate_call, descriptor))) {
        return fail(*rule);
    }
    return real_ftruncate(descriptor, length);
}

int fstat(int descriptor, struct stat* status) {
    REAL(fstat);
    if (const Rule* rule = failing(count_descriptor(fstat_call, descriptor))) {
        return fail(*rule);
    }
    return real_fstat(descriptor, status);
}

int lstat(const char* path, struct stat* status) {
    REAL(lstat);
    if (const Rule* rule = failing(count_path(lstat_call, path))) return fail(*rule);
    return real_lstat(path, status);
}

ssize_t readlink(const char* path, char* into, size_t size) {
    REAL(readlink);
    if (const Rule* rule = failing(count_path(readlink_call, path))) return fail(*rule);
    return real_readlink(path, into, size);
}

int rename(const char* from, const char* to) {
    REAL(rename);
    // The rule and the trace go by the new name; `from` is neither tested nor recorded.
    if (const Rule* rule = failing(count_path(rename_call, to))) return fail(*rule);
    return real_rename(from, to);
}

int close(int descriptor) {
    REAL(close);
    // Counted while the descriptor is still open, because the type and the name are read from it.
    if (const Rule* rule = failing(count_descriptor(close_call, descriptor))) {
        // A failed close has still released the descriptor, as the system's does.
        real_close(descriptor);
        return fail(*rule);
    }
    return real_close(descriptor);
}

}  // extern "C"
