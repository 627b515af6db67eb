/*
 * Tests how parse_bitmap_command turns a command line into one of several results: the options of
 * a subcommand, a request for help or version, or a usage error with its message. The tests pick
 * the expected alternative out of the returned variant. Where std::get meets another one, it
 * throws and the test fails, so a command line that is wrongly refused cannot pass unnoticed.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <vector>

namespace tick {
namespace {

// Takes the vector by value so that a test can write the words as a braced list.
BitmapCommand parse(std::vector<std::string_view> arguments) {
    return parse_bitmap_command(arguments);
}

TEST(BitmapOptions, EachSubcommandTakesItsOperandsAndOptionsAnywhere) {
    // Covers both ways to give a value, as the next word and after '=', with options before and
    // after the operand.
    const auto check = std::get<CheckOptions>(
        parse({"check", "--offset", "100", "A.BMP", "--pause=2.5", "--flip"}));
    EXPECT_EQ(check.file, "A.BMP");
    EXPECT_EQ(check.offset, 100U);
    EXPECT_EQ(check.pause, 2.5);
    EXPECT_TRUE(check.flip);

    const auto text =
        std::get<TextOptions>(parse({"text", "--proportional", "ПРИВЕТ", "P.BMP", "--gap=2"}));
    EXPECT_EQ(text.text, "ПРИВЕТ");
    EXPECT_EQ(text.out, "P.BMP");
    EXPECT_EQ(text.gap, 2);
    EXPECT_TRUE(text.proportional);
    // Without --gap the field stays empty, which keeps "not given" apart from a gap of 0.
    EXPECT_FALSE(std::get<TextOptions>(parse({"text", "A", "B"})).gap.has_value());
    // After "--" everything is an operand, so a text may begin with dashes.
    EXPECT_EQ(std::get<TextOptions>(parse({"text", "--", "--x--", "B"})).text, "--x--");

    const auto picture = std::get<PictureOptions>(
        parse({"picture", "IN.PNG", "OUT.BMP", "--threshold", "30", "--invert", "--as-is"}));
    EXPECT_EQ(picture.in, "IN.PNG");
    EXPECT_EQ(picture.threshold, 30);
    EXPECT_TRUE(picture.invert && picture.as_is && !picture.flip);
}

TEST(BitmapOptions, HelpAndVersionWinOverEverythingElse) {
    // --bogus alone would be a usage error; --help wins although it comes later. The -V below
    // needs no subcommand.
    EXPECT_EQ(std::get<BitmapRequest>(parse({"check", "--bogus", "--help"})), BitmapRequest::help);
    EXPECT_EQ(std::get<BitmapRequest>(parse({"-V"})), BitmapRequest::version);
}

TEST(BitmapOptions, ABadCommandLineSaysWhatIsWrong) {
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
        {{}, "a subcommand is missing"},
        {{"draw", "A"}, "unknown subcommand 'draw'"},
        {{"check"}, "too few operands"},
        {{"check", "A", "B"}, "too many operands"},
        {{"check", "A", "--offset", "65536"}, "--offset needs a whole number from 0 to 65535"},
        {{"check", "A", "--offset"}, "--offset needs a value"},
        {{"check", "A", "--pause", "fast"}, "--pause needs a number, not 'fast'"},
        {{"check", "A", "--dither=2"}, "unknown option --dither=2"},
        {{"text", "A", "B", "--gap", "-1"}, "--gap needs a whole number from 0 to 64"},
        {{"picture", "A", "B", "--threshold", "101"},
         "--threshold needs a number from 0 to 100, not '101'"},
        {{"picture", "A", "B", "--threshold=-1"}, "--threshold needs a number from 0 to 100"},
        // An option of another subcommand says whose it is, flags and valued ones alike.
        {{"text", "A", "B", "--threshold", "50"},
         "--threshold is an option of 'picture', not of 'text'"},
        {{"check", "A", "--invert"}, "--invert is an option of 'picture', not of 'check'"},
        {{"picture", "A", "B", "--proportional"},
         "--proportional is an option of 'text', not of 'picture'"},
        {{"check", "A", "--font=F"}, "--font is an option of 'text', not of 'check'"},
        {{"text", "A", "B", "--offset", "3"}, "--offset is an option of 'check', not of 'text'"},
        {{"text", "A", "B", "--proportional=1"}, "--proportional takes no value"},
        {{"check", "A", "--flip="}, "--flip takes no value"},
        {{"picture", "A", ""}, "a file name is empty"},
    };
    // Only the start of a message is compared, so a text may go on after the words listed. Note
    // "--gap", "-1": the -1 is taken as the value and refused for its range, not read as an
    // option.
    for (const auto& [arguments, message] : cases) {
        const auto command = parse(arguments);
        // Must hold before the std::get below. A failed ASSERT leaves the test, so the cases after
        // it are not run.
        ASSERT_TRUE(std::holds_alternative<BitmapUsageError>(command)) << message;
        EXPECT_EQ(std::get<BitmapUsageError>(command).message.substr(0, message.size()), message);
    }
}

}  // namespace
}  // namespace tick
