#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "file_save.h"
#include "run_time_error.h"
#include "save_cleanup.h"
#include "windows_file.h"

namespace tick {

namespace {

constexpr int most_name_attempts = 100;

int last_error() {
    return static_cast<int>(::GetLastError());
}

bool exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Not hidden (Wine shows a name with a leading dot as hidden): a new settings file takes the
// attributes of the temporary one as they are.
std::string temporary_name_for(const std::string& target, std::mt19937_64& random,
                               const char* kind) {
    std::array<char, 17> tag{};
    std::snprintf(tag.data(), tag.size(), "%016llx", static_cast<unsigned long long>(random()));
    return target + "." + tag.data() + kind;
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

std::mt19937_64 seeded_random() {
    std::random_device seed;
    return std::mt19937_64((static_cast<std::uint64_t>(seed()) << 32) ^ seed() ^
                           static_cast<std::uint64_t>(::GetCurrentProcessId()));
}

}  // namespace

TemporaryName::~TemporaryName() {
    if (path.empty()) return;
    if (const auto name = wide_name(path)) ::DeleteFileW(name->c_str());
    forget_temporary(path);
}

FileSave::FileSave(std::string_view name) : target_(name) {
    if (target_.empty()) raise_error(error::file_not_found);
    // The file system ignores letter case, so the name needs no case variant.
    const std::wstring path = native_name(target_);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD failure = ::GetLastError();
        if (failure != ERROR_FILE_NOT_FOUND) {
            raise_file_error(static_cast<int>(failure), FileUse::writing, target_);
        }
        if (!folder_exists(target_)) raise_error(error::path_not_found);
        create_temporary(false, old_file_);
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) raise_error(error::too_many_files);
    // The read-only attribute is the user's mark that the file is not to change, whoever runs
    // the program.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) raise_error(error::path_file_access_error);
    // Opening the old file for writing, without cutting it, is the check that it may be
    // written: a file that its access rights or another program's lock keep from us fails here,
    // before anything is created.
    // Its attributes are read at the end, to pass them on.
    void* const handle = ::CreateFileW(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) raise_file_error(last_error(), FileUse::writing, target_);
    old_file_ = File(reinterpret_cast<NativeHandle>(handle), target_);
    if (::GetFileType(handle) != FILE_TYPE_DISK) raise_error(error::too_many_files);
    // A link is followed to the file it leads to, which is the one replaced, beside which the
    // new file is written; the link itself stays.
    if (auto reached = final_name(handle)) target_ = std::move(*reached);
    create_temporary(true, old_file_);
}

void FileSave::create_temporary(bool replacing, const File& /*old_file*/) {
    // A break between the file's creation and its hold would leave it behind.
    const SaveStepHold hold;
    std::mt19937_64 random = seeded_random();
    for (int attempt = 0; attempt < most_name_attempts; ++attempt) {
        std::string path = temporary_name_for(target_, random, ".tmp");
        const std::wstring wide = native_name(path);
        // CREATE_NEW: a name already in the folder, planted or left over, is never used. Shared
        // for deletion only, so that a break can remove it while it is open.
        void* const handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD failure = ::GetLastError();
            if (failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS) continue;
            if (failure == ERROR_ACCESS_DENIED && replacing) {
                in_place_ = true;
                return;
            }
            raise_file_error(static_cast<int>(failure), FileUse::writing, target_);
        }
        temporary_.path = path;
        hold_temporary(path);
        file_ = File(reinterpret_cast<NativeHandle>(handle), std::move(path));
        // The old file's attributes and access rights pass to the new one in ReplaceFileW.
        return;
    }
    raise_error(error::too_many_files);
}

void FileSave::empty_old_file() {
    // Cut only when the first bytes go out, so that the old content lasts as long as it can.
    if (emptied_) return;
    void* const handle = handle_of(old_file_);
    if (::SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN) == 0 ||
        ::SetEndOfFile(handle) == 0) {
        raise_file_error(last_error(), FileUse::writing);
    }
    emptied_ = true;
}

void FileSave::put_in_place() {
    // A break waits until the new file has the old one's name (or the old file has it back), and
    // the backup name is gone.
    const SaveStepHold hold;
    const std::wstring target = native_name(target_);
    const std::wstring temporary = native_name(temporary_.path);
    if (!old_file_.is_open()) {
        if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
            raise_file_error(last_error(), FileUse::writing, target_);
        }
        forget_temporary(temporary_.path);
        temporary_.release();
        return;
    }
    // The marks that the user gave the old file. ReplaceFileW keeps them, but not under every
    // system that runs these programs, so the new file has them before it takes the old name.
    BY_HANDLE_FILE_INFORMATION old{};
    if (::GetFileInformationByHandle(handle_of(old_file_), &old) == 0) {
        raise_file_error(last_error(), FileUse::writing);
    }
    constexpr DWORD marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((old.dwFileAttributes & marks) != 0 &&
        ::SetFileAttributesW(temporary.c_str(),
                             FILE_ATTRIBUTE_ARCHIVE | (old.dwFileAttributes & marks)) == 0) {
        raise_file_error(last_error(), FileUse::writing);
    }
    // No handle of ours may hold the old file's name while it goes to the new one.
    old_file_.close(FileUse::writing);
    // Without a backup name, a replacement that cannot take the old name leaves neither file
    // under it; with one, the old file is at the backup name whatever step fails.
    TemporaryName backup;
    std::mt19937_64 random = seeded_random();
    for (int attempt = 0; backup.path.empty(); ++attempt) {
        if (attempt == most_name_attempts) raise_error(error::too_many_files);
        std::string path = temporary_name_for(target_, random, ".old");
        if (!exists(native_name(path))) backup.path = std::move(path);
    }
    const std::wstring backup_name = native_name(backup.path);
    if (::ReplaceFileW(target.c_str(), temporary.c_str(), backup_name.c_str(), 0, nullptr,
                       nullptr) != 0) {
        forget_temporary(temporary_.path);
        temporary_.release();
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
    raise_file_error(failure, FileUse::writing, target_);
}

}  // namespace tick
