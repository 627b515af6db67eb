#pragma once
// The command line:
//
//     ticksim [--fast] [--quiet] [--flip] [--json FILE] [--png FILE] [--state DIR] LINK
//     ticksim --help | --version

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tick {

struct Options {
    bool fast = false;   // read as fast as the pty gives bytes, not at the line's pace
    bool quiet = false;  // no log on standard error
    bool flip = false;   // the board has bit 7 on top: the summary and the PNG drawn so
    std::string json_path;
    std::string png_path;
    std::string state_folder;  // empty: the folder that holds the link
    std::string link;
};

enum class Request { help, version };

// A command line that is not one of the forms above, with what is wrong.
struct UsageError {
    std::string message;
};

using CommandLine = std::variant<Options, Request, UsageError>;

CommandLine parse_command_line(std::span<const std::string_view> arguments);

extern const std::string_view usage_text;

}  // namespace tick
