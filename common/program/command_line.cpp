/*
 * Turns the arguments into an action, then the action into text and an exit status.
 * answer_arguments drives the path: read_command_line classifies the whole line, and a run or
 * scripted result goes back to the caller as no status. Any other goes through
 * answer_command_line, which only builds strings, and is then written out. No state is kept
 * between calls.
 */
#include "command_line.h"

#include <algorithm>
#include <vector>

#include "ports_report.h"
#include "standard_streams.h"

#ifndef TICK_VERSION
#error "TICK_VERSION is given by the build, from the project's version"
#endif

namespace tick {

namespace {

std::optional<CommandAction> known_argument(std::string_view argument) {
    if (argument == "--help" || argument == "-h") return CommandAction::help;
    // Without the check for empty, an empty argument would equal an empty switch and be answered
    // as help instead of being reported as unknown.
    if (!system_help_switch.empty() && argument == system_help_switch) return CommandAction::help;
    if (argument == "--version" || argument == "-V") return CommandAction::version;
    if (argument == "--ports") return CommandAction::ports;
    return std::nullopt;
}

}  // namespace

CommandLine read_command_line(std::span<const std::string_view> arguments,
                              std::span<const std::string_view> scripted_forms) {
    const bool scripted = std::any_of(arguments.begin(), arguments.end(), [&](auto argument) {
        return std::find(scripted_forms.begin(), scripted_forms.end(), argument) !=
               scripted_forms.end();
    });
    // This comes before the strict loop below, which would reject a scripted form's own arguments
    // as unknown. Here --ports is not answered: a line with a scripted form and --ports stays
    // scripted.
    if (scripted) {
        for (const auto argument : arguments) {
            const auto action = known_argument(argument);
            if (action == CommandAction::help || action == CommandAction::version)
                return {*action, {}};
        }
        return {CommandAction::scripted, {}};
    }
    CommandLine line;
    for (const auto argument : arguments) {
        const auto action = known_argument(argument);
        // The result views the caller's characters, so they must outlive it.
        if (!action) return {CommandAction::unknown, argument};
        // Only the first action is kept, but the loop goes on to check the rest: "--version
        // --help" gives the version, "--version x" reports x.
        if (line.action == CommandAction::run) line.action = *action;
    }
    return line;
}

std::string help_text(const ProgramAbout& program) {
    return std::string(program.usage) + ports_help() + std::string(program.rest) +
           std::string(end_status_help) + "\n" + manual_reference(program.name);
}

std::string_view program_version() {
    return TICK_VERSION;
}

CommandAnswer answer_command_line(const CommandLine& line, const ProgramAbout& program) {
    const std::string name(program.name);
    switch (line.action) {
        case CommandAction::help:
            return {help_text(program), {}, 0};
        case CommandAction::version:
            return {name + " " + std::string(program_version()) + "\n", {}, 0};
        case CommandAction::ports:
            return {system_ports_report(), {}, 0};
        case CommandAction::unknown:
            return {{},
                    name + ": unknown argument '" + std::string(line.unknown) + "'\nTry '" + name +
                        " --help'.\n",
                    usage_error_status};
        case CommandAction::run:
        case CommandAction::scripted:
            break;
    }
    // Run and scripted lines get an empty answer with status 0; answer_arguments returns before
    // asking for one.
    return {};
}

std::optional<int> answer_arguments(std::span<const std::string> arguments,
                                    const ProgramAbout& program) {
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    const auto line = read_command_line(views, program.scripted_forms);
    if (line.action == CommandAction::run || line.action == CommandAction::scripted) {
        return std::nullopt;
    }
    // Nothing is left to tell a failure to: the status stays the answer's.
    const auto answer = answer_command_line(line, program);
    // A failed write leaves the status the answer's: nothing is left to tell it to.
    write_standard_text(StandardStream::output, answer.output);
    write_standard_text(StandardStream::error, answer.error);
    return answer.status;
}

}  // namespace tick
