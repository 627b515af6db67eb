#pragma once
// The command line of the scripted forms, which do what a key of the screen does without the
// screen, for cron and scheduled tasks:
//
//     tickgfx --load [BITMAP] [--port P] [--offset A] [--pause F] [--settings FILE]
//                    [--wait SECONDS] [--dry-run] [--quiet]
//     tickset --upload [--store] | --store   [--port P] [--settings FILE] [--wait SECONDS]
//                    [--dry-run] [--quiet]
//
// Options stand anywhere, as `--name VALUE` or `--name=VALUE`; `--` ends them. Numbers are read
// as the screen's entries read them. A line that is none of these forms is a usage error (exit
// status 2), with a message that says what is wrong.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tick {

// Which program's forms a line is read for.
enum class ScriptedProgram { loader, parameter_tool };

// The highest load offset that the loader's screen takes.
inline constexpr float highest_load_offset = 65536.0F;

// The longest --wait: a day.
inline constexpr double longest_port_wait = 86400.0;

struct ScriptLine {
    bool load = false;                    // tickgfx --load
    bool upload = false;                  // tickset --upload
    bool store = false;                   // tickset --store (after the upload when both are given)
    std::optional<std::string> bitmap;    // a path as given, or "-" for standard input
    std::optional<std::string> port;      // as given: a port number or a device
    std::optional<float> offset;          // at most highest_load_offset
    std::optional<float> pause;           // any number
    std::optional<std::string> settings;  // another settings file than the program's own
    double wait_seconds = 0.0;            // how long a port held by another program is tried
    bool dry_run = false;
    bool quiet = false;
};

// What is wrong with a line, for "tickgfx: <message>".
struct ScriptUsageError {
    std::string message;
};

std::variant<ScriptLine, ScriptUsageError> read_script_line(
    std::span<const std::string_view> arguments, ScriptedProgram program);

// A port as --port gives it: a text that reads as a number is a port number, anything else a
// device (a path on Linux, a name such as COM5 on Windows).
struct PortChoice {
    std::optional<float> number;
    std::string device;
};

PortChoice read_port_choice(std::string_view text);

}  // namespace tick
