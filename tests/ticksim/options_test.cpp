/*
 * Checks how a command line becomes one of three results: options with the link path, a request
 * for help or the version, or a usage error with a message. They are alternatives of one variant,
 * so a test picks the expected alternative before it looks inside.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tick {
namespace {

CommandLine parse(std::vector<std::string_view> arguments) {
    return parse_command_line(arguments);
}

TEST(Options, TakesTheOptionsAndTheLink) {
    // A value may be the next argument, as for --json, or follow an equals sign, as for --png.
    const auto all = parse({"--fast", "--quiet", "--flip", "--json", "s.json", "--png=s.png",
                            "--state", "/var/x", "/tmp/x/com1"});
    const auto* options = std::get_if<Options>(&all);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->fast);
    EXPECT_TRUE(options->quiet);
    EXPECT_TRUE(options->flip);
    EXPECT_EQ(options->json_path, "s.json");
    EXPECT_EQ(options->png_path, "s.png");
    EXPECT_EQ(options->state_folder, "/var/x");
    EXPECT_EQ(options->link, "/tmp/x/com1");

    const auto plain = std::get<Options>(parse({"com1"}));
    EXPECT_FALSE(plain.fast);
    EXPECT_FALSE(plain.quiet);
    EXPECT_FALSE(plain.flip);
    EXPECT_TRUE(plain.json_path.empty());
    EXPECT_TRUE(plain.state_folder.empty());

    EXPECT_EQ(std::get<Request>(parse({"--version"})), Request::version);
    EXPECT_EQ(std::get<Request>(parse({"com1", "--help"})), Request::help);
}

TEST(Options, RefusesOtherCommandLines) {
    // Covers missing, doubled and empty links, missing and empty values, an unknown option, and a
    // value given to a switch.
    const std::vector<std::vector<std::string_view>> wrong = {
        {},
        {"--fast"},
        {"com1", "com2"},
        {"--json"},
        {"com1", "--json"},
        {"--json=", "com1"},
        {"--slow", "com1"},
        {"--fast=yes", "com1"},
        {""},
    };
    for (const auto& arguments : wrong) {
        const auto result = parse(arguments);
        const auto* error = std::get_if<UsageError>(&result);
        ASSERT_NE(error, nullptr) << (arguments.empty() ? "(none)" : arguments[0]);
        EXPECT_FALSE(error->message.empty());
    }
}

}  // namespace
}  // namespace tick
