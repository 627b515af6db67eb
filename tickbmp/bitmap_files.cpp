#include "bitmap_files.h"

#include <cstdio>
#include <span>

#include "check.h"
#include "file_save.h"
#include "file_system.h"
#include "program_streams.h"
#include "run_time_error.h"
#include "tool_failure.h"

namespace tick {

namespace {

// The run-time error gives a folder, a device and a missing file one number; what the name is
// tells the user more.
std::string why_not_used(const std::string& path, const RunTimeError& error) {
    switch (file_kind(path)) {
        case FileKind::folder:
            return "is a folder";
        case FileKind::not_regular:
            return "is not a regular file";
        case FileKind::link_loop:
            return "too many levels of links";
        case FileKind::regular:
        case FileKind::missing:
            break;
    }
    return std::string(error_message(error.number()));
}

[[noreturn]] void fail_on_file(const std::string& path, const RunTimeError& error,
                               std::string_view missing = {}) {
    std::string message = path + ": " + why_not_used(path, error);
    const int number = error.number();
    if (!missing.empty() && (number == error::file_not_found || number == error::path_not_found)) {
        message.append(": ").append(missing);
    }
    throw BitmapToolFailure(bitmap_status::file, message);
}

}  // namespace

std::string read_whole_file(const std::string& path, std::string_view missing) {
    try {
        const File file = open_for_reading(path);
        std::string content;
        char buffer[65536];
        for (;;) {
            const std::size_t n = read_some(file, buffer);
            if (n == 0) break;
            content.append(buffer, n);
        }
        return content;
    } catch (const RunTimeError& error) {
        fail_on_file(path, error, missing);
    }
}

std::string read_standard_input() {
    use_binary_stream(stdin);
    std::string content;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        content.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(stdin) != 0) {
        throw BitmapToolFailure(bitmap_status::file, "standard input cannot be read");
    }
    return content;
}

void write_bitmap_file(const std::string& path, std::string_view bitmap) {
    if (!check_bmp(byte_view(bitmap), 0).sound) {
        throw BitmapToolFailure(bitmap_status::cannot_draw,
                                path + ": the bitmap made would not load as drawn; not written");
    }
    if (path == "-") {
        // A bitmap's bytes would only garble a terminal.
        if (is_terminal(stdout)) {
            throw BitmapToolFailure(bitmap_status::usage,
                                    "-: standard output is a terminal; redirect it or name a file");
        }
        use_binary_stream(stdout);
        if (std::fwrite(bitmap.data(), 1, bitmap.size(), stdout) != bitmap.size() ||
            std::fflush(stdout) != 0) {
            throw BitmapToolFailure(bitmap_status::file, "standard output cannot be written");
        }
        return;
    }
    try {
        FileSave save(path);
        // Writing into the old file would leave it short after a failure.
        if (save.in_place()) {
            throw BitmapToolFailure(bitmap_status::file,
                                    path + ": its folder takes no new file; not written");
        }
        save.write(bitmap);
        save.finish();
    } catch (const RunTimeError& error) {
        fail_on_file(path, error);
    }
}

}  // namespace tick
