#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "file_system.h"
#include "run_time_error.h"
#include "windows_file.h"

namespace tick {

namespace {

int other_reason(FileUse use) {
    return use == FileUse::reading ? error::file_not_found : error::too_many_files;
}

// Where a name's folder part ends: after its last separator, or after a drive ("C:LOGO").
std::size_t entry_start(std::string_view name) {
    const auto separator = name.find_last_of("/\\");
    if (separator != std::string_view::npos) return separator + 1;
    return name.size() >= 2 && name[1] == ':' ? 2 : 0;
}

// The most that one call reads or writes.
constexpr DWORD most_per_call = 1U << 30;

DWORD piece_of(std::size_t size) {
    return static_cast<DWORD>(std::min<std::size_t>(size, most_per_call));
}

}  // namespace

void close_quietly(NativeHandle handle) noexcept {
    ::CloseHandle(windows_handle(handle));
}

void File::close(FileUse use) {
    if (!is_open()) return;
    // The handle is gone after CloseHandle whatever it reports, so it is never retried.
    void* const handle = handle_of(*this);
    handle_ = no_handle;
    if (::CloseHandle(handle) == 0) raise_file_error(static_cast<int>(::GetLastError()), use);
}

int file_error(int last_error, FileUse use, std::string_view name) {
    switch (static_cast<DWORD>(last_error)) {
        case ERROR_FILE_NOT_FOUND:
            if (!name.empty() && !folder_exists(name)) return error::path_not_found;
            return error::file_not_found;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
            return error::path_not_found;
        case ERROR_ACCESS_DENIED:
            return error::path_file_access_error;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        // Another program holds the file that a save replaces.
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
            return error::permission_denied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_FILE_TOO_LARGE:
            return error::disk_full;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE:
            return error::device_io_error;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_NO_UNICODE_TRANSLATION:
            if (!name.empty()) return error::bad_file_name;
            return other_reason(use);
        default:
            return other_reason(use);
    }
}

std::string folder_of(std::string_view name) {
    const std::size_t start = entry_start(name);
    if (start == 0) return ".";
    // The system's own long form (\\?\C:\..., as a followed link is named) puts its drive
    // after the prefix.
    const std::size_t at = name.starts_with("\\\\?\\") || name.starts_with("\\\\.\\") ? 4 : 0;
    // A drive or the root keeps its separator: "C:" alone is the drive's current folder, and
    // \\?\C: is the volume rather than its root folder.
    const bool drive = start >= at + 2 && name[at + 1] == ':';
    if (start == 1 || (drive && start <= at + 3)) return std::string(name.substr(0, start));
    return std::string(name.substr(0, start - 1));
}

std::string entry_of(std::string_view name) {
    return std::string(name.substr(entry_start(name)));
}

bool folder_exists(std::string_view name) {
    const auto folder = wide_name(folder_of(name));
    if (!folder) return false;
    const DWORD attributes = ::GetFileAttributesW(folder->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The file system ignores letter case: an existing name is its own one variant.
std::string find_case_variant(std::string_view name) {
    const auto path = wide_name(name);
    if (entry_of(name).empty() || !path) return {};
    if (::GetFileAttributesW(path->c_str()) == INVALID_FILE_ATTRIBUTES) return {};
    return std::string(name);
}

std::string find_path_ignoring_case(std::string_view name) {
    return std::string(name);
}

FileKind file_kind(std::string_view name) {
    if (name.empty()) return FileKind::missing;
    const std::wstring path = native_name(name);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD failure = ::GetLastError();
        if (failure == ERROR_CANT_RESOLVE_FILENAME) return FileKind::link_loop;
        if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND) {
            return FileKind::missing;
        }
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FileKind::folder;
    }
    // A device (NUL, CON, COM1) or a pipe: asked without reading or writing it.
    void* const handle =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_CANT_RESOLVE_FILENAME ? FileKind::link_loop
                                                               : FileKind::regular;
    }
    const File file(reinterpret_cast<NativeHandle>(handle), std::string(name));
    return ::GetFileType(handle) == FILE_TYPE_DISK ? FileKind::regular : FileKind::not_regular;
}

File open_for_reading(std::string_view name) {
    // The system takes an empty name for a missing folder; it names no file.
    if (name.empty()) raise_error(error::file_not_found);
    const std::wstring path = native_name(name);
    // Shared as a POSIX file is: a save may replace the file while it is read.
    void* const handle = ::CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD failure = ::GetLastError();
        // A folder is refused as access denied; it holds no settings, as on POSIX.
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            raise_error(other_reason(FileUse::reading));
        }
        raise_file_error(static_cast<int>(failure), FileUse::reading, name);
    }
    File file(reinterpret_cast<NativeHandle>(handle), std::string(name));
    // A device (CON, NUL, COM1, a pipe) holds no settings: the name cannot be opened as a file.
    if (::GetFileType(handle) != FILE_TYPE_DISK) raise_error(other_reason(FileUse::reading));
    return file;
}

std::size_t read_some(const File& file, std::span<char> into) {
    DWORD count = 0;
    if (::ReadFile(handle_of(file), into.data(), piece_of(into.size()), &count, nullptr) == 0) {
        const DWORD failure = ::GetLastError();
        if (failure == ERROR_HANDLE_EOF) return 0;
        raise_file_error(static_cast<int>(failure), FileUse::reading);
    }
    return count;
}

std::size_t read_at(const File& file, std::uint64_t offset, std::span<char> into) {
    std::size_t done = 0;
    while (done < into.size()) {
        const std::uint64_t at = offset + done;
        OVERLAPPED place{};
        place.Offset = static_cast<DWORD>(at);
        place.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD count = 0;
        if (::ReadFile(handle_of(file), into.data() + done, piece_of(into.size() - done), &count,
                       &place) == 0) {
            const DWORD failure = ::GetLastError();
            if (failure == ERROR_HANDLE_EOF) break;
            raise_file_error(static_cast<int>(failure), FileUse::reading);
        }
        if (count == 0) break;
        done += count;
    }
    return done;
}

std::uint64_t file_size(const File& file) {
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handle_of(file), &size) == 0) {
        raise_file_error(static_cast<int>(::GetLastError()), FileUse::reading);
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

void write_all(const File& file, std::span<const char> bytes) {
    while (!bytes.empty()) {
        DWORD count = 0;
        if (::WriteFile(handle_of(file), bytes.data(), piece_of(bytes.size()), &count, nullptr) ==
            0) {
            raise_file_error(static_cast<int>(::GetLastError()), FileUse::writing);
        }
        // A write that takes nothing has found the disk full.
        if (count == 0) raise_error(error::disk_full);
        bytes = bytes.subspan(count);
    }
}

void sync_file(const File& file) {
    if (::FlushFileBuffers(handle_of(file)) == 0) {
        raise_file_error(static_cast<int>(::GetLastError()), FileUse::writing);
    }
}

}  // namespace tick
