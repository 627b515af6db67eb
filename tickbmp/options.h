#pragma once
// The command line:
//
//     tickbmp check FILE [--offset N] [--pause F] [--flip]
//     tickbmp text TEXT OUT [--font FILE] [--gap N] [--proportional] [--flip]
//     tickbmp text --from FILE OUT [...]
//     tickbmp picture IN OUT [--threshold P] [--invert] [--flip] [--as-is]
//     tickbmp --help | --version
//
// Options may stand before, between or after the operands, as `--name VALUE` or
// `--name=VALUE`.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tick {

struct CheckOptions {
    std::string file;
    std::uint32_t offset = 0;  // the load offset, 0 to 65535
    double pause = 0;          // the loader's pause factor
    bool flip = false;         // bit 7 is the board's top LED
};

struct TextOptions {
    std::string text;        // UTF-8, checked by the drawing
    std::string from;        // a file that holds the text instead, or "-" for standard input
    std::string out;         // "-": standard output
    std::string font;        // empty: the default font
    std::optional<int> gap;  // blank columns between characters; the default depends on the mode
    bool proportional = false;
    bool flip = false;
};

struct PictureOptions {
    std::string in;
    std::string out;
    double threshold = 50;  // per cent of full lightness
    bool invert = false;
    bool flip = false;
    bool as_is = false;  // already in the loader's orientation: only its layout is mended
};

enum class BitmapRequest { help, version };

// A command line that is not one of the forms above, with what is wrong.
struct BitmapUsageError {
    std::string message;
};

using BitmapCommand =
    std::variant<CheckOptions, TextOptions, PictureOptions, BitmapRequest, BitmapUsageError>;

BitmapCommand parse_bitmap_command(std::span<const std::string_view> arguments);

extern const std::string_view bitmap_usage_text;

// What follows the usage when the program was started without arguments in a console of its
// own (a double-click in Explorer), whose window closes as soon as it ends.
extern const std::string_view own_console_text;

}  // namespace tick
