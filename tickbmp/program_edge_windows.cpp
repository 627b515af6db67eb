#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>

#include "file_name.h"
#include "program_edge.h"

namespace tick {

namespace {

std::string utf8_of(const wchar_t* text) {
    const std::u16string_view wide(reinterpret_cast<const char16_t*>(text), ::wcslen(text));
    return utf8_file_name(wide).value_or(std::string());
}

struct LocalFree {
    void operator()(wchar_t** arguments) const { ::LocalFree(arguments); }
};

}  // namespace

std::vector<std::string> program_arguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFree> arguments(
        ::CommandLineToArgvW(::GetCommandLineW(), &count));
    std::vector<std::string> utf8;
    if (!arguments) return utf8;
    for (int i = 1; i < count; ++i) utf8.push_back(utf8_of(arguments.get()[i]));
    return utf8;
}

std::string program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    path.erase(path.find_last_of(L"\\/") + 1);
    return utf8_of(path.c_str());
}

}  // namespace tick
