/*
 * Checks how a line that asks for a scripted form is recognised and then read. read_command_line,
 * given the program's forms, decides whether the line is scripted at all; read_script_line then
 * turns it into a ScriptLine or a ScriptUsageError, under the options of the given program.
 * read_port_choice is tested on its own, as the reader of a port's value into a number or a device
 * name.
 */
#include "script_line.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "command_line.h"

namespace tick {
namespace {

std::string shown(const std::vector<std::string_view>& arguments) {
    std::string text;
    for (const auto argument : arguments) text += " '" + std::string(argument) + "'";
    return text;
}

TEST(ScriptLine, AScriptedFormTakesTheLineUnlessHelpOrVersionIsAsked) {
    // The caller hands in the forms, so --load, which is not among them, is unknown here. A form
    // counts at any place in the line, but only as a whole argument: --upload=1 does not match.
    constexpr std::string_view forms[] = {"--upload", "--store"};
    struct Case {
        std::vector<std::string_view> arguments;
        CommandAction action;
    };
    const Case cases[] = {
        {{"--upload"}, CommandAction::scripted},
        {{"--port", "2", "--store"}, CommandAction::scripted},
        // What the scripted form does not know is its own usage error, not "unknown".
        {{"--store", "--ports"}, CommandAction::scripted},
        {{"--upload", "--help"}, CommandAction::help},
        {{"-V", "--store"}, CommandAction::version},
        {{"--load"}, CommandAction::unknown},  // another program's form
        {{"--upload=1"}, CommandAction::unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_command_line(c.arguments, forms).action, c.action) << shown(c.arguments);
    }
}

TEST(ScriptLine, OptionsAndTheirValues) {
    // Values come both after = and as the next argument, and -1 is taken as the value of --pause
    // although it starts with a dash. 1.5E+2 reads as 150.
    const std::vector<std::string_view> load = {"--quiet",  "--load", "Курс.bmp", "--port=COM5",
                                                "--offset", "1.5E+2", "--pause",  "-1",
                                                "--wait",   "2.5",    "--dry-run"};
    // std::get throws if the line gave a usage error instead, which fails the test.
    const auto line = std::get<ScriptLine>(read_script_line(load, ScriptedProgram::loader));
    EXPECT_TRUE(line.load && line.quiet && line.dry_run);
    EXPECT_EQ(line.bitmap, "Курс.bmp");
    EXPECT_EQ(line.port, "COM5");
    EXPECT_EQ(line.offset, 150.0F);
    EXPECT_EQ(line.pause, -1.0F);
    EXPECT_EQ(line.wait_seconds, 2.5);
    EXPECT_FALSE(line.settings);

    // "-" is standard input; after "--" a name may start with a dash.
    const std::vector<std::string_view> input = {"--load", "-"};
    EXPECT_EQ(std::get<ScriptLine>(read_script_line(input, ScriptedProgram::loader)).bitmap, "-");
    const std::vector<std::string_view> dashed = {"--load", "--", "--odd.bmp"};
    EXPECT_EQ(std::get<ScriptLine>(read_script_line(dashed, ScriptedProgram::loader)).bitmap,
              "--odd.bmp");

    const std::vector<std::string_view> both = {"--store", "--upload", "--settings", "B.INI"};
    const auto upload =
        std::get<ScriptLine>(read_script_line(both, ScriptedProgram::parameter_tool));
    EXPECT_TRUE(upload.upload && upload.store);
    EXPECT_EQ(upload.settings, "B.INI");
}

TEST(ScriptLine, WhatIsWrongIsSaid) {
    struct Case {
        std::vector<std::string_view> arguments;
        ScriptedProgram program;
        std::string_view message;
    };
    using enum ScriptedProgram;
    // The messages about numbers quote the value as typed. 65536.5 lies just above the limit, and
    // 1E+40 is beyond what a float can hold. Options are judged by program: the loader does not
    // know --store, nor the parameter tool --offset.
    const Case cases[] = {
        {{"--load", "--offset", "65536.5"},
         loader,
         "--offset needs a number up to 65536, not '65536.5'"},
        {{"--load", "--offset", ""}, loader, "--offset needs a number up to 65536, not ''"},
        {{"--load", "--offset", "1E+40"},
         loader,
         "--offset needs a number up to 65536, not '1E+40'"},
        {{"--load", "--pause", "5 ms"}, loader, "--pause needs a number, not '5 ms'"},
        {{"--load", "--wait", "-1"},
         loader,
         "--wait needs a number of seconds from 0 to 86400, not '-1'"},
        {{"--load", "--port"}, loader, "--port needs a value"},
        {{"--load", "A.bmp", "B.bmp"}, loader, "--load takes one BITMAP at most"},
        {{"--load", ""}, loader, "BITMAP is empty"},
        {{"--load", "--store"}, loader, "unknown option '--store'"},
        {{"--upload", "--offset", "1"}, parameter_tool, "unknown option '--offset'"},
        {{"--upload", "X"}, parameter_tool, "unexpected operand 'X'"},
        {{"--port", "1"}, parameter_tool, "--upload or --store is missing"},
    };
    for (const auto& c : cases) {
        const auto line = read_script_line(c.arguments, c.program);
        // ASSERT leaves the test here, because the std::get below would throw for a line that was
        // accepted.
        ASSERT_TRUE(std::holds_alternative<ScriptUsageError>(line)) << shown(c.arguments);
        EXPECT_EQ(std::get<ScriptUsageError>(line).message, c.message) << shown(c.arguments);
    }
}

TEST(ScriptLine, APortIsANumberOrADevice) {
    EXPECT_EQ(read_port_choice("2").number, 2.0F);
    // Blanks around the number and a decimal part are accepted. The 3 below is read as a number as
    // well, so the reading itself does not limit the choice to ports 1 and 2.
    EXPECT_EQ(read_port_choice(" 1.0 ").number, 1.0F);
    EXPECT_EQ(read_port_choice("3").number, 3.0F);
    EXPECT_EQ(read_port_choice("/dev/ttyUSB0").device, "/dev/ttyUSB0");
    // A text that is no number leaves `number` empty and is kept as the device.
    EXPECT_FALSE(read_port_choice("COM5").number);
    EXPECT_EQ(read_port_choice("COM5").device, "COM5");
}

}  // namespace
}  // namespace tick
