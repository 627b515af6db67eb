#pragma once
// The handle and the names of files, for the Windows implementations of the file operations.
// It needs no system header: a HANDLE is a pointer, and the names are UTF-16.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "file_name.h"
#include "file_system.h"
#include "run_time_error.h"
#include "windows_handle.h"

namespace tick {

inline void* handle_of(const File& file) {
    return windows_handle(file.handle());
}

// The name as the system's wide functions take it; nothing for a name that no file system
// takes.
inline std::optional<std::wstring> wide_name(std::string_view name) {
    const auto wide = utf16_file_name(name);
    if (!wide) return std::nullopt;
    return std::wstring(wide->begin(), wide->end());
}

// The same, where a name that no file system takes is "Bad file name".
inline std::wstring native_name(std::string_view name, SourcePlace where = SourcePlace::current()) {
    auto wide = wide_name(name);
    if (!wide) raise_error(error::bad_file_name, where);
    return std::move(*wide);
}

}  // namespace tick
