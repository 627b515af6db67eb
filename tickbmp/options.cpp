/*
 * Turns the argument list into one BitmapCommand: filled options for a subcommand, a request for
 * help or the version, or a usage error. The help and version switches are looked for first, then
 * the first argument picks a subcommand's parser. That parser hands read_arguments two callbacks
 * that store into its options, and takes its operands from the vector filled there. Errors travel
 * back as values, so nothing is printed here, and options half filled when an error turns up are
 * dropped with it.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "system_help.h"

namespace tick {

// The defaults quoted here are copies: those that take effect are the initialisers in options.h,
// such as threshold 50, so a change there must be repeated here. The caller appends more text
// directly, so the last line has to keep its newline.
const std::string_view bitmap_usage_text =
    "Usage: tickbmp check FILE [--offset N] [--pause F] [--flip]\n"
    "       tickbmp text TEXT OUT [--font FILE] [--gap N] [--proportional] [--flip]\n"
    "       tickbmp text --from FILE OUT [...]\n"
    "       tickbmp picture IN OUT [--threshold P] [--invert] [--flip] [--as-is]\n"
    "       tickbmp --help | --version\n"
    "Makes and checks the bitmaps that tickgfx loads into an LED running line: row k\n"
    "of a bitmap is column k of the line, the line turned a quarter turn clockwise.\n"
    "\n"
    "  check    says whether tickgfx sends exactly the picture, what the board shows\n"
    "           instead if not, and draws the line with the load's length and time\n"
    "    --offset N     the load offset (default 0)\n"
    "    --pause F      the pause factor (default 0)\n"
    "  text     draws TEXT (UTF-8) with an 8-pixel console font into the bitmap OUT\n"
    "    --font FILE    a PSF font with a Unicode table, plain or gzip-compressed\n"
    "    --gap N        blank columns between characters (default 0, proportional 1)\n"
    "    --proportional only each glyph's inked columns, a blank 3 columns wide\n"
    "    --from FILE    TEXT from the one line of a UTF-8 file, - standard input\n"
    "  picture  makes a picture of the line (PNG, JPEG, GIF, BMP) into the bitmap OUT\n"
    "    --threshold P  black below P per cent of full lightness (default 50)\n"
    "    --invert       black and white swapped\n"
    "    --as-is        IN is a bitmap already turned (8 wide): its layout mended\n"
    "  --flip   for a board with bit 7 as its top LED\n"
    "  OUT may be - for standard output (not a terminal)\n"
    "\n"
    "Exit status: 0 done (check: sound), 1 check found it unsound, 2 usage,\n"
    "3 a file that cannot be read or written, 4 what cannot be drawn.\n";
// Where to read more follows: it depends on the system.

const std::string_view own_console_text =
    "\n"
    "tickbmp works from a command line. To open one in this folder, click the\n"
    "address bar of its Explorer window, type cmd and press Enter; then type a\n"
    "command such as\n"
    "\n"
    "    tickbmp text \"ПРИВЕТ!\" PRIVET.BMP\n"
    "\n"
    "In PowerShell (\"Open in Terminal\") type .\\tickbmp instead of tickbmp.\n"
    "\n"
    "Press any key to close this window.\n";

namespace {

// The value of `--name VALUE` or `--name=VALUE`, which then is taken.
struct Arguments {
    std::span<const std::string_view> all;
    std::size_t at = 0;
    std::vector<std::string_view> operands;
};

// True only if the number fills the whole text: "12x" stops before the x and fails, and so do a
// leading space or plus sign, which from_chars does not skip. The number may have been written
// even then (12 here), so callers must not use it after false.
template <typename Number>
bool read_number(std::string_view text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} && end == text.data() + text.size() && !text.empty();
}

std::optional<BitmapUsageError> take_whole(std::string_view name, std::string_view value, long low,
                                           long high, long& into) {
    // The range is tested only once the text has parsed. An out-of-range value such as 70000 is
    // already in `into` when the error returns, so the caller has to heed the error.
    if (!read_number(value, into) || into < low || into > high) {
        return BitmapUsageError{std::string(name) + " needs a whole number from " +
                                std::to_string(low) + " to " + std::to_string(high) + ", not '" +
                                std::string(value) + "'"};
    }
    return std::nullopt;
}

// `range` is how a message names the bounds, empty where they are too wide to be worth naming.
std::optional<BitmapUsageError> take_real(std::string_view name, std::string_view value, double low,
                                          double high, std::string_view range, double& into) {
    // from_chars reads "inf" and "nan" as doubles, so a successful parse alone does not give a
    // usable number.
    if (read_number(value, into) && std::isfinite(into) && into >= low && into <= high) {
        return std::nullopt;
    }
    std::string message = std::string(name) + " needs a number";
    // With a range the message reads "--threshold needs a number from 0 to 100, not '150'",
    // without one "--pause needs a number, not 'x'".
    if (!range.empty()) message.append(" ").append(range);
    return BitmapUsageError{message.append(", not '").append(value).append("'")};
}

// Which subcommand takes each option that not every subcommand takes, so that an option given
// to another one says where it belongs.
struct OptionOwner {
    std::string_view option;
    std::string_view subcommand;
};

// Looked up only after a parser has turned the name down. --flip has no row because all three
// parsers take it.
constexpr OptionOwner option_owners[] = {
    {"--offset", "check"},   {"--pause", "check"},       {"--font", "text"},
    {"--gap", "text"},       {"--proportional", "text"}, {"--threshold", "picture"},
    {"--invert", "picture"}, {"--as-is", "picture"},
};

// `name` is the argument cut at its equals sign and serves the lookup; `argument` is the whole of
// it, so an unknown option is quoted as it was typed.
BitmapUsageError unknown_option(std::string_view subcommand, std::string_view argument,
                                std::string_view name) {
    for (const OptionOwner& owner : option_owners) {
        if (owner.option == name) {
            return BitmapUsageError{std::string(name) + " is an option of '" +
                                    std::string(owner.subcommand) + "', not of '" +
                                    std::string(subcommand) + "'"};
        }
    }
    return BitmapUsageError{"unknown option " + std::string(argument)};
}

// The operands and options of one subcommand: `flag` takes the options without a value,
// `valued` those with one (false when the name is none of them).
template <typename Flag, typename Valued>
std::optional<BitmapUsageError> read_arguments(std::string_view subcommand,
                                               std::span<const std::string_view> arguments,
                                               std::size_t operand_count,
                                               std::vector<std::string_view>& operands, Flag flag,
                                               Valued valued) {
    bool options_end = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Only the first "--" is swallowed. Later arguments are operands whatever they look like,
        // so a text that starts with two dashes can still be given.
        if (!options_end && argument == "--") {
            options_end = true;
            continue;
        }
        // One dash does not make an option: "-" has to arrive as an operand because it names
        // standard output.
        if (options_end || !argument.starts_with("--")) {
            operands.push_back(argument);
            continue;
        }
        const auto equals = argument.find('=');
        // Without an equals sign `equals` is npos, and substr then yields the whole argument.
        const std::string_view name = argument.substr(0, equals);
        if (flag(name)) {
            if (equals == std::string_view::npos) continue;
            return BitmapUsageError{std::string(name) + " takes no value"};
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Only a look ahead: the next argument is not consumed until `valued` has accepted the
            // name. It may start with a dash, so "--pause -1.5" works.
            value = arguments[i + 1];
        }
        std::optional<BitmapUsageError> error;
        // Called even when no value is left, so that a mistyped last option is reported as unknown
        // rather than as lacking a value.
        if (!valued(name, value, error)) return unknown_option(subcommand, argument, name);
        if (equals == std::string_view::npos) {
            // Comes before the test of `error`, since `valued` was given an empty value here and
            // its complaint about that would mislead.
            if (i + 1 >= arguments.size()) {
                return BitmapUsageError{std::string(name) + " needs a value"};
            }
            // Steps over the value just used. In "--gap 2 HI OUT.BMP" i goes from 0 to 1, and the
            // loop's own step then lands on HI.
            ++i;
        }
        if (error) return error;
    }
    // Counted after the whole walk, so a faulty option is reported ahead of a wrong number of
    // operands.
    if (operands.size() != operand_count) {
        return BitmapUsageError{operands.size() < operand_count ? "too few operands"
                                                                : "too many operands"};
    }
    return std::nullopt;
}

BitmapCommand parse_check(std::span<const std::string_view> arguments) {
    CheckOptions options;
    std::vector<std::string_view> operands;
    auto flag = [&](std::string_view name) {
        if (name != "--flip") return false;
        options.flip = true;
        return true;
    };
    auto valued = [&](std::string_view name, std::string_view value,
                      std::optional<BitmapUsageError>& error) {
        if (name == "--offset") {
            long offset = 0;
            error = take_whole(name, value, 0, 65535, offset);
            // Converted before anyone looks at `error`; a value out of range does no harm, because
            // read_arguments then returns the error and the options are discarded.
            options.offset = static_cast<std::uint32_t>(offset);
            return true;
        }
        if (name == "--pause") {
            error = take_real(name, value, -1e38, 1e38, "", options.pause);
            return true;
        }
        return false;
    };
    // No error means exactly one operand was collected, which is what makes operands[0] valid
    // below.
    if (auto error = read_arguments("check", arguments, 1, operands, flag, valued)) return *error;
    options.file = operands[0];
    return options;
}

BitmapCommand parse_text(std::span<const std::string_view> arguments) {
    TextOptions options;
    std::vector<std::string_view> operands;
    auto flag = [&](std::string_view name) {
        if (name == "--flip") options.flip = true;
        if (name == "--proportional") options.proportional = true;
        // The answer tells read_arguments whether the name was a flag; false passes it on to
        // `valued`.
        return name == "--flip" || name == "--proportional";
    };
    auto valued = [&](std::string_view name, std::string_view value,
                      std::optional<BitmapUsageError>& error) {
        if (name == "--font") {
            // Catches "--font=" and an empty quoted argument, because an empty font in the options
            // means the default one.
            if (value.empty()) error = BitmapUsageError{"--font needs a value"};
            options.font = value;
            return true;
        }
        if (name == "--from") {
            if (value.empty()) error = BitmapUsageError{"--from needs a value"};
            options.from = value;
            return true;
        }
        if (name == "--gap") {
            long gap = 0;
            error = take_whole(name, value, 0, 64, gap);
            // Assigned only when the option is given, so an unset gap still lets the default
            // follow the mode. A repeated option overwrites the earlier value.
            options.gap = static_cast<int>(gap);
            return true;
        }
        return false;
    };
    // With --from the text is not an operand.
    const bool from =
        std::any_of(arguments.begin(), std::find(arguments.begin(), arguments.end(), "--"),
                    [](std::string_view a) { return a == "--from" || a.starts_with("--from="); });
    // The operand count must be known before the walk, hence the separate scan for --from: "--from
    // A.TXT OUT.BMP" leaves one operand, "HI OUT.BMP" two.
    if (auto error = read_arguments("text", arguments, from ? 1 : 2, operands, flag, valued))
        return *error;
    if (!from) options.text = operands[0];
    // The last operand is OUT in both forms, at index 0 with --from and at index 1 without.
    options.out = operands.back();
    if (options.out.empty()) return BitmapUsageError{"OUT is empty"};
    return options;
}

BitmapCommand parse_picture(std::span<const std::string_view> arguments) {
    PictureOptions options;
    std::vector<std::string_view> operands;
    auto flag = [&](std::string_view name) {
        if (name == "--flip") options.flip = true;
        if (name == "--invert") options.invert = true;
        if (name == "--as-is") options.as_is = true;
        return name == "--flip" || name == "--invert" || name == "--as-is";
    };
    auto valued = [&](std::string_view name, std::string_view value,
                      std::optional<BitmapUsageError>& error) {
        if (name != "--threshold") return false;
        error = take_real(name, value, 0, 100, "from 0 to 100", options.threshold);
        return true;
    };
    if (auto error = read_arguments("picture", arguments, 2, operands, flag, valued)) return *error;
    options.in = operands[0];
    options.out = operands[1];
    // An empty quoted argument still counts as an operand, so the count alone does not rule out
    // empty names.
    if (options.in.empty() || options.out.empty()) return BitmapUsageError{"a file name is empty"};
    return options;
}

}  // namespace

BitmapCommand parse_bitmap_command(std::span<const std::string_view> arguments) {
    // These switches win wherever they stand before "--", even beside arguments that would be
    // usage errors.
    for (const std::string_view argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") return BitmapRequest::help;
        // Without the test for an empty switch, an empty argument would compare equal to it and
        // bring up the help.
        if (!system_help_switch.empty() && argument == system_help_switch) {
            return BitmapRequest::help;
        }
        if (argument == "--version" || argument == "-V") return BitmapRequest::version;
    }
    // Must precede arguments[0] and subspan(1), which both need at least one argument.
    if (arguments.empty()) return BitmapUsageError{"a subcommand is missing"};
    const std::string_view subcommand = arguments[0];
    const auto rest = arguments.subspan(1);
    if (subcommand == "check") return parse_check(rest);
    if (subcommand == "text") return parse_text(rest);
    if (subcommand == "picture") return parse_picture(rest);
    return BitmapUsageError{"unknown subcommand '" + std::string(subcommand) + "'"};
}

}  // namespace tick
