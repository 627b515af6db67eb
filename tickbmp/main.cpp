// tickbmp: makes and checks the bitmaps that tickgfx loads into the running line.

#include <exception>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "check.h"
#include "options.h"
#include "picture_bitmap.h"
#include "program_edge.h"
#include "program_streams.h"
#include "save_cleanup.h"
#include "shown_text.h"
#include "standard_streams.h"
#include "system_help.h"
#include "text_bitmap.h"
#include "tool_failure.h"

namespace {

using tick::StandardStream;

std::string help() {
    return std::string(tick::bitmap_usage_text) + tick::manual_reference("tickbmp");
}

int run(const std::vector<std::string_view>& arguments) {
    // A double-click: the window closes as the program ends, so the help waits to be read.
    // Never with arguments, so that a scheduled run with no one at its console ends.
    if (arguments.empty() && tick::console_of_its_own()) {
        tick::write_standard_text(StandardStream::output,
                                  help() + std::string(tick::own_console_text));
        tick::wait_for_any_key();
        return tick::bitmap_status::usage;
    }
    const tick::BitmapCommand command = tick::parse_bitmap_command(arguments);
    if (const auto* usage = std::get_if<tick::BitmapUsageError>(&command)) {
        tick::write_standard_text(
            StandardStream::error,
            "tickbmp: " + tick::shown_text(usage->message) + "\nTry 'tickbmp --help'.\n");
        return tick::bitmap_status::usage;
    }
    if (const auto* request = std::get_if<tick::BitmapRequest>(&command)) {
        tick::write_standard_text(StandardStream::output,
                                  *request == tick::BitmapRequest::version
                                      ? std::string("tickbmp ") + TICK_VERSION + "\n"
                                      : help());
        return tick::bitmap_status::done;
    }
    try {
        if (const auto* check = std::get_if<tick::CheckOptions>(&command)) {
            return tick::run_check(*check);
        }
        if (const auto* text = std::get_if<tick::TextOptions>(&command)) tick::run_text(*text);
        if (const auto* picture = std::get_if<tick::PictureOptions>(&command)) {
            tick::run_picture(*picture);
        }
        return tick::bitmap_status::done;
    } catch (const tick::BitmapToolFailure& failure) {
        // The message may hold a file name or a text from outside.
        tick::write_standard_text(StandardStream::error,
                                  "tickbmp: " + tick::shown_text(failure.what()) + "\n");
        return failure.status;
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // A break or an end signal leaves no temporary file beside OUT.
        const tick::SaveCleanup save_cleanup;
        const std::vector<std::string> arguments = tick::program_arguments(argc, argv);
        return run({arguments.begin(), arguments.end()});
    } catch (const std::exception& failure) {
        // Only running out of memory gets here.
        tick::write_standard_text(StandardStream::error,
                                  std::string("tickbmp: ") + failure.what() + "\n");
        return tick::bitmap_status::file;
    }
}
