/*
 * Answers the arguments that ask for text instead of a run. answer_arguments reads them into one
 * action, builds the answer's texts and status without writing anything, then writes both texts
 * straight to the file descriptors. Only the help and version options are known; anything else is
 * an error.
 */
#include "common/console/command_line.h"

#include <unistd.h>

#include <vector>

#include "common/system/retry.h"

#ifndef TICK_VERSION
#error "TICK_VERSION is given by the build, from the project's version"
#endif

namespace tick {

namespace {

std::optional<CommandAction> known_argument(std::string_view argument) {
    if (argument == "--help" || argument == "-h") return CommandAction::help;
    if (argument == "--version" || argument == "-V") return CommandAction::version;
    return std::nullopt;
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take only part of the bytes, so the loop goes on with the rest.
        const auto n = retry_interrupted([&] { return ::write(fd, bytes.data(), bytes.size()); });
        // Nothing is left to tell a failure to: the status stays the answer's.
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

CommandLine read_command_line(std::span<const std::string_view> arguments) {
    CommandLine line;
    for (const auto argument : arguments) {
        const auto action = known_argument(argument);
        // An unknown argument wins even after a known one: "--help --bad" is an error about
        // "--bad".
        if (!action) return {CommandAction::unknown, argument};
        // The first known argument decides; later ones are only checked for being known.
        if (line.action == CommandAction::run) line.action = *action;
    }
    return line;
}

std::string_view program_version() {
    return TICK_VERSION;
}

CommandAnswer answer_command_line(const CommandLine& line, const ProgramAbout& program) {
    const std::string name(program.name);
    switch (line.action) {
        case CommandAction::help:
            return {std::string(program.usage), {}, 0};
        case CommandAction::version:
            return {name + " " + std::string(program_version()) + "\n", {}, 0};
        case CommandAction::unknown:
            return {{},
                    name + ": unknown argument '" + std::string(line.unknown) + "'\nTry '" + name +
                        " --help'.\n",
                    usage_error_status};
        case CommandAction::run:
            break;
    }
    return {};
}

std::optional<int> answer_arguments(int argc, const char* const* argv,
                                    const ProgramAbout& program) {
    // argv[0] is the program's own name; a program started with no name at all has no
    // arguments either.
    const std::vector<std::string_view> arguments(argc > 1 ? argv + 1 : argv,
                                                  argc > 1 ? argv + argc : argv);
    const auto line = read_command_line(arguments);
    // No value tells the caller to run the program; otherwise the result is the status to exit
    // with, the answer being already written.
    if (line.action == CommandAction::run) return std::nullopt;
    const auto answer = answer_command_line(line, program);
    write_all(STDOUT_FILENO, answer.output);
    write_all(STDERR_FILENO, answer.error);
    return answer.status;
}

}  // namespace tick
