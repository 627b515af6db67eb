#pragma once
// The command line of both programs. They take no arguments but the two that every command
// answers, --help and --version, and --ports, the serial ports that port 1 and 2 may be
// pointed at; these are answered before the terminal, a port or any settings file is touched.
// Anything else is a usage error.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "system_help.h"

namespace tick {

// What the arguments ask for.
enum class CommandAction { run, help, version, ports, unknown };

struct CommandLine {
    CommandAction action = CommandAction::run;
    std::string_view unknown;  // the first argument not understood, for CommandAction::unknown
};

// Reads the arguments after the program's name. None runs the program; --help (or -h, or the
// system's own help switch),
// --version (or -V) and --ports ask for an answer, the first of them deciding when several are
// given; any other argument, wherever it stands, makes the whole line a usage error.
CommandLine read_command_line(std::span<const std::string_view> arguments);

// What a program says of itself. Its --help is the usage, the paragraph on the ports (which
// names this system's devices), the rest, the system's own exit statuses and where the program
// is described at length.
struct ProgramAbout {
    std::string_view name;   // as typed: "tickset"
    std::string_view usage;  // the help before the ports, ending with a line end
    std::string_view rest;   // the help after them up to the exit statuses of the system's
                             // ends, ending with a line end
};

// The whole --help text.
std::string help_text(const ProgramAbout& program);

// The exit status of a usage error, apart from the run-time errors' numbers (5 to 76).
inline constexpr int usage_error_status = 2;

// The version of both programs, as the build gives it ("1.0.0").
std::string_view program_version();

// The answer to a command line that does not run the program.
struct CommandAnswer {
    std::string output;  // for standard output
    std::string error;   // for standard error
    int status = 0;
};

// The answer to --ports lists this system's ports as it finds them now.
CommandAnswer answer_command_line(const CommandLine& line, const ProgramAbout& program);

// The step at the top of main: writes the answer that the arguments ask for and gives its
// exit status, or gives nothing when the program is to run.
std::optional<int> answer_arguments(int argc, const char* const* argv, const ProgramAbout& program);

}  // namespace tick
