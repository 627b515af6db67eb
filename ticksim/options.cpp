/*
 * Turns the command line into options, a request for help or the version, or a usage error.
 * parse_command_line goes through the arguments once from left to right and returns at the first
 * request or mistake, so what stands earlier decides: "--help --bad" gives the help, "--bad
 * --help" an error. Options may stand before or after LINK.
 */
#include "options.h"

namespace tick {

// Ends in a newline, because main prints it without adding one.
const std::string_view usage_text =
    "usage: ticksim [--fast] [--quiet] [--flip] [--json FILE] [--png FILE]\n"
    "               [--state DIR] LINK\n"
    "       ticksim --help | --version\n"
    "A simulated display controller: a pty offered at LINK, a symbolic link (point a\n"
    "program at it with TICK_COM1=LINK), that takes the controller's frames at 9600\n"
    "bit/s. LINK may be missing, dangling or a link into /dev/pts; one simulator at a\n"
    "time serves it. On SIGUSR1 and at the end it prints a summary that draws the\n"
    "line written in this run as the board shows it: a column of 8 LEDs per address.\n"
    "  --fast        read as fast as bytes come, not at the line's pace\n"
    "  --quiet       no log on standard error\n"
    "  --flip        the board has bit 7 on top: the summary and the PNG drawn so\n"
    "  --json FILE   the whole state as JSON, at each idle, on SIGUSR1 and at the end\n"
    "  --png FILE    the line written in this run as a picture, at the same times\n"
    "  --state DIR   where NAME.store and NAME.graphics are kept (default: the folder\n"
    "                that holds LINK)\n";

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
    Options options;
    std::optional<std::string> link;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help") return Request::help;
        if (argument == "--version") return Request::version;
        // The flags are compared whole, so "--fast=1" is not taken here and ends as an unknown
        // option.
        if (argument == "--fast") {
            options.fast = true;
            continue;
        }
        if (argument == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (argument == "--flip") {
            options.flip = true;
            continue;
        }
        // Points to the option's place in `options`; still null after the three tests when the
        // argument is no option with a value. An option given twice keeps its last value.
        std::string* value = nullptr;
        // Without "=" the name is the whole argument.
        std::string_view name = argument.substr(0, argument.find('='));
        if (name == "--json") value = &options.json_path;
        if (name == "--png") value = &options.png_path;
        if (name == "--state") value = &options.state_folder;
        if (value != nullptr) {
            std::string_view given;
            // "--json=out" carries its value after the sign. "--json out" takes the next argument,
            // whatever it looks like, and steps the index past it.
            if (name.size() < argument.size()) {
                given = argument.substr(name.size() + 1);
            } else if (i + 1 < arguments.size()) {
                given = arguments[++i];
            }
            // Covers "--json=", an empty next argument and no next argument at all.
            if (given.empty()) return UsageError{std::string(name) + " needs a value"};
            *value = given;
            continue;
        }
        // A lone "-" passes as a LINK. A link whose name begins with a dash has to be written with
        // its folder, as in "./-name".
        if (argument.starts_with("-") && argument != "-") {
            return UsageError{"unknown option " + std::string(argument)};
        }
        if (link) return UsageError{"more than one LINK"};
        if (argument.empty()) return UsageError{"LINK is empty"};
        link = argument;
    }
    // Can be told only after the last argument.
    if (!link) return UsageError{"LINK is missing"};
    options.link = *link;
    return options;
}

}  // namespace tick
