#include <windows.h>

#include <array>
#include <string>

#include "any_access_file.h"
#include "run_time_error.h"
#include "windows_file.h"

namespace tick {

namespace {

// Refusals that leave a lesser kind of access still to try.
bool refused_access(DWORD last_error) {
    return last_error == ERROR_ACCESS_DENIED || last_error == ERROR_WRITE_PROTECT ||
           last_error == ERROR_SHARING_VIOLATION || last_error == ERROR_LOCK_VIOLATION;
}

// Another program's lock or use of the file, rather than a missing right.
bool names_a_lock(DWORD last_error) {
    return last_error == ERROR_SHARING_VIOLATION || last_error == ERROR_LOCK_VIOLATION;
}

bool is_io_error(DWORD last_error) {
    return last_error == ERROR_CRC || last_error == ERROR_READ_FAULT ||
           last_error == ERROR_WRITE_FAULT || last_error == ERROR_GEN_FAILURE;
}

// The error of a failed open that is not a refusal of access.
[[noreturn]] void raise_open_error(DWORD last_error, const std::string& path) {
    if (is_io_error(last_error)) raise_error(error::device_io_error);
    switch (last_error) {
        case ERROR_FILE_NOT_FOUND:
            raise_error(folder_exists(path) ? error::file_not_found : error::path_not_found);
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
            raise_error(error::path_not_found);
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_NO_UNICODE_TRANSLATION:
            raise_error(error::bad_file_name);
        default:
            raise_error(error::path_file_access_error);
    }
}

}  // namespace

File open_with_any_access(std::string_view name, NameLookup lookup) {
    if (name.empty()) raise_error(error::file_not_found);
    const std::string path =
        lookup == NameLookup::exact ? std::string(name) : find_path_ignoring_case(name);
    const std::wstring wide = native_name(path);
    // Shared as a POSIX file is, and nothing is created.
    constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    constexpr std::array<DWORD, 3> kinds = {GENERIC_READ | GENERIC_WRITE, GENERIC_WRITE,
                                            GENERIC_READ};
    DWORD last_refusal = 0;
    for (const DWORD kind : kinds) {
        void* const handle = ::CreateFileW(wide.c_str(), kind, sharing, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD failure = ::GetLastError();
            if (!refused_access(failure)) raise_open_error(failure, path);
            last_refusal = failure;
            continue;
        }
        File file(reinterpret_cast<NativeHandle>(handle), path);
        // A device (CON, NUL, COM1, a pipe) holds no rows of a picture.
        if (::GetFileType(handle) != FILE_TYPE_DISK) raise_error(error::path_file_access_error);
        return file;
    }
    // A folder is refused every kind of access, as on POSIX.
    raise_error(names_a_lock(last_refusal) ? error::permission_denied
                                           : error::path_file_access_error);
}

std::optional<std::uint8_t> read_byte_at(const File& file, std::uint64_t offset) {
    unsigned char byte = 0;
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD count = 0;
    if (::ReadFile(handle_of(file), &byte, 1, &count, &place) != 0) {
        if (count == 1) return byte;
        return std::nullopt;
    }
    const DWORD failure = ::GetLastError();
    if (failure == ERROR_HANDLE_EOF) return std::nullopt;
    if (names_a_lock(failure)) raise_error(error::permission_denied);
    if (is_io_error(failure)) raise_error(error::device_io_error);
    raise_error(error::path_file_access_error);
}

}  // namespace tick
