/*
 * Reads the process's own UTF-16 command line as UTF-8 arguments, and sets or tests standard
 * streams through the C runtime and the Win32 console API.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>

#include "file_name.h"
#include "program_streams.h"

namespace tick {

namespace {

// wchar_t holds 16 bits on Windows, so the cast keeps the units. Text that cannot be converted
// gives an empty string, which keeps the later arguments in their places.
std::string utf8_of(const wchar_t* text) {
    const std::u16string_view wide(reinterpret_cast<const char16_t*>(text), ::wcslen(text));
    return utf8_file_name(wide).value_or(std::string());
}

struct LocalFree {
    void operator()(wchar_t** arguments) const { ::LocalFree(arguments); }
};

// The console behind a standard stream, or null when the stream goes elsewhere.
HANDLE console_of(std::FILE* stream) {
    const DWORD which = stream == stdin    ? STD_INPUT_HANDLE
                        : stream == stdout ? STD_OUTPUT_HANDLE
                                           : STD_ERROR_HANDLE;
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    // GetConsoleMode succeeds on console handles alone, so a file or a pipe ends here as null.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        ::GetConsoleMode(handle, &mode) == 0) {
        return nullptr;
    }
    return handle;
}

}  // namespace

std::vector<std::string> program_arguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFree> arguments(
        ::CommandLineToArgvW(::GetCommandLineW(), &count));
    std::vector<std::string> utf8;
    if (!arguments) return utf8;
    // Entry 0 is the program's name.
    for (int i = 1; i < count; ++i) utf8.push_back(utf8_of(arguments.get()[i]));
    return utf8;
}

void use_binary_stream(std::FILE* stream) {
    ::_setmode(::_fileno(stream), _O_BINARY);
}

bool is_terminal(std::FILE* stream) {
    return console_of(stream) != nullptr;
}

}  // namespace tick
