/*
 * Turns a numbered run-time error into an exception that carries its number and the place it was
 * raised. The raising call's path and line are reduced to a file number and a line through a fixed
 * table, and only then is the exception thrown. The message text is looked up later from the
 * number, and the address text is made from the stored place. Both tables are constant, so no call
 * order is needed.
 */
#include "run_time_error.h"

#include <array>
#include <cstdio>
#include <utility>

namespace tick {

namespace {

// Each text must stay a string literal: RunTimeError::what() hands out the view's data() as a C
// string, which needs the closing zero. The count must match the rows, since a larger one would
// add rows of number 0 with an empty view.
constexpr std::array<std::pair<int, std::string_view>, 20> messages{{
    {error::illegal_function_call, "Illegal function call"},
    {error::overflow, "Overflow"},
    {error::out_of_memory, "Out of memory"},
    {error::type_mismatch, "Type mismatch"},
    {error::out_of_string_space, "Out of string space"},
    {error::device_fault, "Device fault"},
    {error::bad_file_name_or_number, "Bad file name or number"},
    {error::file_not_found, "File not found"},
    {error::file_already_open, "File already open"},
    {error::device_io_error, "Device I/O error"},
    {error::disk_full, "Disk full"},
    {error::input_past_end, "Input past end of file"},
    {error::bad_file_name, "Bad file name"},
    {error::too_many_files, "Too many files"},
    {error::device_unavailable, "Device unavailable"},
    {error::permission_denied, "Permission denied"},
    {error::disk_not_ready, "Disk not ready"},
    {error::disk_media_error, "Disk-media error"},
    {error::path_file_access_error, "Path/File access error"},
    {error::path_not_found, "Path not found"},
}};

// The first group of a report's address names the source file of the failing operation. The
// numbers are fixed so that a report reads the same from one build to the next; a file missing
// here reports 0000.
constexpr std::array<std::pair<std::string_view, unsigned>, 30> source_files{{
    {"run_time_error.cpp", 0x0001},   {"number_text.cpp", 0x0002},
    {"settings_reader.cpp", 0x0003},  {"settings_writer.cpp", 0x0004},
    {"file_system.cpp", 0x0005},      {"screen.cpp", 0x0006},
    {"console.cpp", 0x0007},          {"terminal.cpp", 0x0008},
    {"line_entry.cpp", 0x0009},       {"key_polling.cpp", 0x000A},
    {"serial_link.cpp", 0x000B},      {"serial_device.cpp", 0x000C},
    {"frames.cpp", 0x000D},           {"parameter_set.cpp", 0x000E},
    {"parameter_screen.cpp", 0x000F}, {"parameter_entry.cpp", 0x0010},
    {"parameter_upload.cpp", 0x0011}, {"main.cpp", 0x0012},
    {"loader_settings.cpp", 0x0013},  {"loader_screen.cpp", 0x0014},
    {"bitmap_stream.cpp", 0x0015},    {"fatal_error.cpp", 0x0016},
    {"open_resources.cpp", 0x0017},   {"line_editor.cpp", 0x0018},
    {"item_reader.cpp", 0x0019},      {"file_save.cpp", 0x001A},
    {"any_access_file.cpp", 0x001B},  {"loader_entry.cpp", 0x001C},
    {"save_steps.cpp", 0x001D},       {"scripted_load.cpp", 0x001E},
}};

// Cuts at the last separator of either kind, so "common/errors/screen.cpp" gives "screen.cpp". The
// result points into the caller's text.
std::string_view base_name(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A source written once for each system (terminal_posix.cpp, terminal_windows.cpp) is one
// concept with one number, so that a report reads the same on both.
std::string concept_name(std::string_view name) {
    // "terminal_posix.cpp" loses its 10-character suffix and regains ".cpp", giving
    // "terminal.cpp", number 0x0008.
    for (const std::string_view suffix : {"_posix.cpp", "_windows.cpp"}) {
        if (name.ends_with(suffix)) {
            return std::string(name.substr(0, name.size() - suffix.size())) + ".cpp";
        }
    }
    return std::string(name);
}

}  // namespace

std::string_view error_message(int number) {
    for (const auto& [n, text] : messages) {
        if (n == number) return text;
    }
    return "Unprintable error";
}

ErrorPlace place_of(SourcePlace where) {
    const auto name = concept_name(base_name(where.file));
    for (const auto& [file, number] : source_files) {
        if (file == name) return {number, where.line};
    }
    // The line is kept even when the file has no number.
    return {0, where.line};
}

std::string format_address(ErrorPlace place) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%04X:%04X", place.file & 0xFFFFu,
                  place.line & 0xFFFFu);
    return text.data();
}

void raise_error(int number, SourcePlace where) {
    throw RunTimeError(number, place_of(where));
}

}  // namespace tick
