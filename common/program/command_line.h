#pragma once
// The command line of both programs. Without arguments they run their screen. They answer the
// two that every command answers, --help and --version, and --ports, the serial ports that port
// 1 and 2 may be pointed at, before the terminal, a port or any settings file is touched. A
// line that names one of the program's scripted forms (tickgfx --load, tickset --upload and
// --store) is that form's to read (script_line.h). Anything else is a usage error.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "system_help.h"

namespace tick {

// What the arguments ask for.
enum class CommandAction { run, help, version, ports, scripted, unknown };

struct CommandLine {
    CommandAction action = CommandAction::run;
    std::string_view unknown;  // the first argument not understood, for CommandAction::unknown
};

// Reads the arguments after the program's name. None runs the program; --help (or -h, or the
// system's own help switch),
// --version (or -V) and --ports ask for an answer, the first of them deciding when several are
// given; any other argument, wherever it stands, makes the whole line a usage error. An
// argument among `scripted_forms` makes the line a scripted one, whatever else it holds, unless
// it also asks for help or the version, which are answered.
CommandLine read_command_line(std::span<const std::string_view> arguments,
                              std::span<const std::string_view> scripted_forms = {});

// What a program says of itself. Its --help is the usage, the paragraph on the ports (which
// names this system's devices), the rest, the system's own exit statuses and where the program
// is described at length.
struct ProgramAbout {
    std::string_view name;   // as typed: "tickset"
    std::string_view usage;  // the help before the ports, ending with a line end
    std::string_view rest;   // the help after them up to the exit statuses of the system's
                             // ends, ending with a line end
    std::span<const std::string_view> scripted_forms = {};  // "--load"; none: no scripted form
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
// exit status, or gives nothing when the program is to run its screen or a scripted form (which
// read_command_line tells).
std::optional<int> answer_arguments(std::span<const std::string> arguments,
                                    const ProgramAbout& program);

}  // namespace tick
