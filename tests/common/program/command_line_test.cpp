/*
 * Checks how a program's arguments become one action, and how that action becomes output text,
 * error text and an exit status. A table of lines goes through read_command_line, whose result
 * holds the action and the argument it refused. Handmade results then go to answer_command_line
 * with a made-up program description, so the two steps are tested apart. The last test ties the
 * help text and the /? switch to the system the test is built for.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <regex>
#include <span>
#include <string>
#include <vector>

#include "ports_report.h"
#include "serial_device.h"

namespace tick {
namespace {

// `unknown` is the argument that the result must name, and is empty for a known action. The empty
// argument is refused under an empty name too, so that case is told apart by its action, not by
// this text.
struct LineCase {
    std::vector<std::string_view> arguments;
    CommandAction action;
    std::string_view unknown;
};

TEST(CommandLine, EachLineAsksForOneAction) {
    using enum CommandAction;
    const LineCase cases[] = {
        {{}, run, ""},
        {{"--help"}, help, ""},
        {{"-h"}, help, ""},
        {{"--version"}, version, ""},
        {{"-V"}, version, ""},
        {{"--ports"}, ports, ""},
        // The first of the known ones decides.
        {{"--help", "--version"}, help, ""},
        {{"-V", "-h", "-V"}, version, ""},
        {{"--ports", "--help"}, ports, ""},
        // Nothing else is taken: no prefixes, values, other cases, bundles or operands.
        {{"foo"}, unknown, "foo"},
        {{"--hel"}, unknown, "--hel"},
        {{"--port"}, unknown, "--port"},
        {{"--ports=COM5"}, unknown, "--ports=COM5"},
        {{"--help=all"}, unknown, "--help=all"},
        {{"-H"}, unknown, "-H"},
        {{"-v"}, unknown, "-v"},
        {{"-hV"}, unknown, "-hV"},
        {{"help"}, unknown, "help"},
        {{""}, unknown, ""},
        {{"--"}, unknown, "--"},
        {{"-"}, unknown, "-"},
        // An unknown argument spoils the line wherever it stands; the first one is named.
        {{"--help", "foo"}, unknown, "foo"},
        {{"foo", "--version"}, unknown, "foo"},
        {{"foo", "bar"}, unknown, "foo"},
    };
    for (const auto& c : cases) {
        std::string shown;
        // The quotes keep an empty argument visible in the trace: it shows as '', while a line
        // without arguments shows nothing.
        for (const auto argument : c.arguments) shown += " '" + std::string(argument) + "'";
        SCOPED_TRACE(shown);
        const auto line = read_command_line(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.unknown, c.unknown);
    }
}

TEST(CommandLine, AnswersGoToTheirStreamsWithTheirStatus) {
    // The help puts the ports between `usage` and `rest`, so `rest` opens with a line feed to set
    // itself apart from them.
    const ProgramAbout program{"tickset", "Usage: tickset [--help | --version]\n...\n",
                               "\nExit status:\n  0      a normal end\n"};

    // The system's own ends and where the program is described close the help.
    const auto help = answer_command_line({CommandAction::help, {}}, program);
    EXPECT_EQ(help.output, std::string(program.usage) + ports_help() + std::string(program.rest) +
                               std::string(end_status_help) + "\n" + manual_reference("tickset"));
#ifdef _WIN32
    EXPECT_EQ(help.output.find("signal"), std::string::npos);
    EXPECT_TRUE(help.output.ends_with("\nSee README.txt beside the programs.\n"));
#else
    EXPECT_TRUE(help.output.ends_with("  128+n  ended by signal n\n\nSee tickset(1).\n"));
#endif
    EXPECT_EQ(help.error, "");
    EXPECT_EQ(help.status, 0);

    const auto version = answer_command_line({CommandAction::version, {}}, program);
    EXPECT_EQ(version.output, "tickset " + std::string(program_version()) + "\n");
    // regex_match has to match the whole text, so a version with a suffix, such as 1.2.3-rc, would
    // fail.
    EXPECT_TRUE(std::regex_match(std::string(program_version()), std::regex(R"(\d+\.\d+\.\d+)")));
    EXPECT_EQ(version.error, "");
    EXPECT_EQ(version.status, 0);

    // The ports of the machine that runs the test; their lines are the listing's own tests.
    const auto ports = answer_command_line({CommandAction::ports, {}}, program);
    // Searching backwards from position 0 can match there alone, so 0 means that the output begins
    // with port 1.
    EXPECT_EQ(ports.output.rfind("Port 1 opens ", 0), 0U) << ports.output;
    EXPECT_NE(ports.output.find("\nPort 2 opens "), std::string::npos) << ports.output;
    EXPECT_EQ(ports.error, "");
    EXPECT_EQ(ports.status, 0);

    const auto unknown = answer_command_line({CommandAction::unknown, "-x"}, program);
    EXPECT_EQ(unknown.output, "");
    EXPECT_EQ(unknown.error, "tickset: unknown argument '-x'\nTry 'tickset --help'.\n");
    EXPECT_EQ(unknown.status, 2);
}

TEST(CommandLine, HelpNamesThisSystemsPortsAndTakesItsHelpSwitch) {
    // The devices that port 1 and 2 open when no variable names one are this system's own.
    EXPECT_EQ(ports_help(), "Ports:    port 1 is the device in TICK_COM1, or else " +
                                std::string(default_serial_device(1)) +
                                ";\n          port 2 is the device in TICK_COM2, or else " +
                                std::string(default_serial_device(2)) + ".\n");
    const std::string_view slash_help = "/?";
    const auto line = read_command_line(std::span(&slash_help, 1));
    // On a system without a help switch of its own, /? is refused like other unknown arguments;
    // elsewhere the switch must be exactly /? and ask for help.
    if (system_help_switch.empty()) {
        EXPECT_EQ(line.action, CommandAction::unknown);
    } else {
        EXPECT_EQ(system_help_switch, slash_help);
        EXPECT_EQ(line.action, CommandAction::help);
    }
}

}  // namespace
}  // namespace tick
