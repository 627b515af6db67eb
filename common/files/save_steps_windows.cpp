#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "run_time_error.h"
#include "save_steps.h"
#include "windows_file.h"

namespace tick {

namespace {

int last_error() {
    return static_cast<int>(::GetLastError());
}

bool exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The name of the file that an open handle reaches, links followed; nothing where the system
// cannot tell it.
std::optional<std::string> final_name(void* handle) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
        if (length == 0) return std::nullopt;
        const bool fits = length < name.size();
        name.resize(length);
        if (fits) break;
    }
    return utf8_file_name(std::u16string(name.begin(), name.end()));
}

}  // namespace

// The file system ignores letter case, so the name needs no case variant.
SaveTarget find_save_target(std::string_view name) {
    if (name.empty()) raise_error(error::file_not_found);
    const std::string target(name);
    if (::GetFileAttributesW(native_name(target).c_str()) != INVALID_FILE_ATTRIBUTES) {
        return {target, true};
    }
    const DWORD failure = ::GetLastError();
    if (failure != ERROR_FILE_NOT_FOUND) {
        raise_file_error(static_cast<int>(failure), FileUse::writing, target);
    }
    if (!folder_exists(target)) raise_error(error::path_not_found);
    return {target, false};
}

OldFile open_old_file(const std::string& path) {
    OldFile old;
    const std::wstring wide = native_name(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            old.state = OldFile::not_a_file;
            return old;
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            old.state = OldFile::read_only;
            return old;
        }
    }
    // A file that its access rights or another program's lock keep from us fails here. Its
    // attributes are read at the end, to pass them on.
    void* const handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        old.error = last_error();
        return old;
    }
    old.file = File(reinterpret_cast<NativeHandle>(handle), path);
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        old.state = OldFile::not_a_file;
        return old;
    }
    // The link itself stays; the file it leads to is replaced.
    if (auto reached = final_name(handle)) old.reached = std::move(*reached);
    old.state = OldFile::opened;
    return old;
}

NewFile create_new_file(const std::string& path, bool /*replacing*/) {
    NewFile made;
    // CREATE_NEW: a name already in the folder, planted or left over, is never used. Shared for
    // deletion only, so that a break can remove it while it is open.
    void* const handle = ::CreateFileW(native_name(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                       nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        made.state = NewFile::created;
        made.file = File(reinterpret_cast<NativeHandle>(handle), path);
        return made;
    }
    const DWORD failure = ::GetLastError();
    made.error = static_cast<int>(failure);
    if (failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS) {
        made.state = NewFile::name_taken;
    } else if (failure == ERROR_ACCESS_DENIED) {
        made.state = NewFile::not_allowed;
    }
    return made;
}

// Not hidden (Wine shows a name with a leading dot as hidden): a new settings file takes the
// attributes of the temporary one as they are.
std::string save_name(const std::string& target, std::uint64_t tag, std::string_view kind) {
    std::array<char, 17> text{};
    std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(tag));
    return target + "." + text.data() + std::string(kind);
}

std::uint64_t process_seed() {
    return static_cast<std::uint64_t>(::GetCurrentProcessId());
}

bool name_exists(const std::string& path) {
    const auto wide = wide_name(path);
    return wide && exists(*wide);
}

// The old file's attributes and access rights pass to the new one in ReplaceFileW.
void hand_on_marks(const File& /*old_file*/, const File& /*new_file*/) {}

void cut_to_empty(const File& file) {
    void* const handle = handle_of(file);
    if (::SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN) == 0 ||
        ::SetEndOfFile(handle) == 0) {
        raise_file_error(last_error(), FileUse::writing);
    }
}

void put_in_place(TemporaryName& temporary_name, const std::string& target_name, File& old_file) {
    const std::wstring target = native_name(target_name);
    const std::wstring temporary = native_name(temporary_name.path);
    if (!old_file.is_open()) {
        if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
            raise_file_error(last_error(), FileUse::writing, target_name);
        }
        temporary_name.release();
        return;
    }
    // The marks that the user gave the old file. ReplaceFileW keeps them, but not under every
    // system that runs these programs, so the new file has them before it takes the old name.
    BY_HANDLE_FILE_INFORMATION old{};
    if (::GetFileInformationByHandle(handle_of(old_file), &old) == 0) {
        raise_file_error(last_error(), FileUse::writing);
    }
    constexpr DWORD marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((old.dwFileAttributes & marks) != 0 &&
        ::SetFileAttributesW(temporary.c_str(),
                             FILE_ATTRIBUTE_ARCHIVE | (old.dwFileAttributes & marks)) == 0) {
        raise_file_error(last_error(), FileUse::writing);
    }
    // No handle of ours may hold the old file's name while it goes to the new one.
    old_file.close(FileUse::writing);
    // Without a backup name, a replacement that cannot take the old name leaves neither file
    // under it; with one, the old file is at the backup name whatever step fails.
    TemporaryName backup;
    backup.path = unused_save_name(target_name, ".old");
    const std::wstring backup_name = native_name(backup.path);
    if (::ReplaceFileW(target.c_str(), temporary.c_str(), backup_name.c_str(), 0, nullptr,
                       nullptr) != 0) {
        temporary_name.release();
        return;
    }
    const int failure = last_error();
    if (!exists(target) && exists(backup_name)) {
        // The old file was moved aside but the new one did not take its name: it goes back.
        if (::MoveFileExW(backup_name.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
            // The old content stays under the backup name rather than nowhere.
            backup.release();
        }
    }
    raise_file_error(failure, FileUse::writing, target_name);
}

void remove_name(const std::string& path) noexcept {
    if (const auto name = wide_name(path)) ::DeleteFileW(name->c_str());
}

}  // namespace tick
