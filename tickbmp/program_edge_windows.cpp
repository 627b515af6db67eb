/*
 * Gets the running program's folder as UTF-8, cut after its last separator.
 */
#include <windows.h>

#include "file_name.h"
#include "program_edge.h"

namespace tick {

namespace {

std::string utf8_of(const wchar_t* text) {
    const std::u16string_view wide(reinterpret_cast<const char16_t*>(text), ::wcslen(text));
    return utf8_file_name(wide).value_or(std::string());
}

}  // namespace

std::string program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A path that fits leaves room for its ending null, so a result that fills the buffer was
        // cut short; the buffer doubles and the call is repeated.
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
