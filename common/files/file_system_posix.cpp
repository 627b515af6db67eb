/*
 * Carries out the file functions with POSIX calls: it looks names up, opens them, moves bytes
 * through descriptors and has file_error turn errno into run-time errors. Opening goes through
 * open_regular_file, which reports its outcome in a RegularOpen instead of raising, so that
 * open_for_reading can still try a case variant and a save can choose its own errors. Name lookups
 * rest on folder_of and entry_of, which split at the last slash. Calls share no state but errno,
 * which must be read before another system call can change it.
 */
#include "file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "name_case.h"
#include "posix_descriptor.h"
#include "retry.h"
#include "run_time_error.h"

namespace tick {

namespace {

int other_reason(FileUse use) {
    return use == FileUse::reading ? error::file_not_found : error::too_many_files;
}

// Lets a unique_ptr own the directory stream, so that each way out of find_case_variant closes it.
struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

void close_quietly(NativeHandle handle) noexcept {
    ::close(static_cast<int>(handle));
}

void File::close(FileUse use) {
    if (!is_open()) return;
    // The descriptor is gone after close whatever it reports, so it is never retried.
    const int result = ::close(static_cast<int>(std::exchange(handle_, no_handle)));
    // The handle was cleared before this check, so when this raises, the destructor finds nothing
    // left to close a second time.
    if (result != 0 && errno != EINTR) raise_file_error(errno, use);
}

int file_error(int errno_value, FileUse use, std::string_view name) {
    switch (errno_value) {
        case ENOENT:
            // ENOENT alone does not say which part of the name is missing, so the folder is looked
            // up separately; without a name the answer stays file_not_found.
            if (!name.empty() && !folder_exists(name)) return error::path_not_found;
            return error::file_not_found;
        case ENOTDIR:
            return error::path_not_found;
        case EACCES:
        case EPERM:
            return error::path_file_access_error;
        case EROFS:
        case ETXTBSY:
        case EBUSY:
            return error::permission_denied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return error::disk_full;
        case EIO:
            return error::device_io_error;
        case EINVAL:
        case ENAMETOOLONG:
        case EILSEQ:
            // These codes blame the name only when the failing call took one; from a read, write
            // or sync, which pass no name, they fall back to the general error for the use.
            if (!name.empty()) return error::bad_file_name;
            return other_reason(use);
        default:
            return other_reason(use);
    }
}

// "a/b/c" gives "a/b", "/c" gives "/" and "c" gives ".". A trailing slash leaves the entry empty:
// "a/" splits into "a" and "".
std::string folder_of(std::string_view name) {
    const auto slash = name.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(name.substr(0, slash));
}

std::string entry_of(std::string_view name) {
    const auto slash = name.find_last_of('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

bool folder_exists(std::string_view name) {
    struct stat status {};
    const std::string folder = folder_of(name);
    // A folder removed while it is the working folder can still be looked at, but it has no
    // links left and takes no new file.
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_nlink > 0;
}

std::string find_case_variant(std::string_view name) {
    const std::string entry = entry_of(name);
    if (entry.empty()) return {};
    const std::string folder = folder_of(name);
    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
    if (!directory) return {};
    std::string found;
    int matches = 0;
    while (const dirent* item = ::readdir(directory.get())) {
        const std::string_view candidate = item->d_name;
        if (candidate == "." || candidate == ".." || !same_name_ignoring_case(candidate, entry)) {
            continue;
        }
        // Copies the name out, because the entry's storage may be overwritten by the next readdir.
        found = candidate;
        ++matches;
    }
    // With both "Logo" and "LOGO" in the folder, "logo" has two matches and gets none, rather than
    // whichever the folder happens to list first.
    if (matches != 1) return {};
    const auto slash = name.find_last_of('/');
    // The prefix comes from the name as given, not from folder_of, so a bare name comes back
    // without "./" in front.
    return slash == std::string_view::npos ? found : std::string(name.substr(0, slash + 1)) + found;
}

// Builds the path from left to right, each part looked up inside the folders already corrected.
// For "/Home/a.txt" where only "/home" exists, the first part becomes "/home", and "a.txt" is then
// looked for in "/home/".
std::string find_path_ignoring_case(std::string_view name) {
    std::string path;
    std::size_t at = 0;
    if (!name.empty() && name.front() == '/') {
        path.push_back('/');
        at = 1;
    }
    for (;;) {
        const auto slash = std::min(name.find('/', at), name.size());
        const std::string_view part = name.substr(at, slash - at);
        std::string candidate = path + std::string(part);
        struct stat status {};
        // Empty parts, "." and ".." are copied as they stand. lstat does not follow links, so a
        // link whose target is gone still counts as present and keeps its name.
        if (!part.empty() && part != "." && part != ".." &&
            ::lstat(candidate.c_str(), &status) != 0 && errno == ENOENT) {
            if (std::string variant = find_case_variant(candidate); !variant.empty()) {
                candidate = std::move(variant);
            }
        }
        path = std::move(candidate);
        if (slash == name.size()) return path;
        path += '/';
        at = slash + 1;
    }
}

FileKind file_kind(std::string_view name) {
    struct stat status {};
    std::string path(name);
    if (::stat(path.c_str(), &status) != 0 && errno == ENOENT && folder_exists(path)) {
        path = find_case_variant(name);
        if (path.empty()) return FileKind::missing;
    }
    // Looks again even when the path is unchanged, since folder_exists makes a system call of its
    // own and may have replaced the errno of the first look.
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ELOOP) return FileKind::link_loop;
        return errno == ENOENT || errno == ENOTDIR ? FileKind::missing : FileKind::regular;
    }
    if (S_ISDIR(status.st_mode)) return FileKind::folder;
    return S_ISREG(status.st_mode) ? FileKind::regular : FileKind::not_regular;
}

// Callers must test `error` before `not_regular`. `access` is only the access mode: nothing here
// creates or cuts the file, so a save can use this as a check that leaves the old content alone.
RegularOpen open_regular_file(const std::string& path, int access) {
    RegularOpen opened;
    // O_NONBLOCK keeps a FIFO without a writer from holding the program at the open; it is
    // taken off again once the file is known to be a regular one.
    const int descriptor = retry_interrupted(
        [&] { return ::open(path.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (descriptor < 0) {
        opened.error = errno;
        return opened;
    }
    // Owned from here on, so the early returns below cannot leak the descriptor.
    opened.file = File(descriptor, path);
    struct stat status {};
    if (retry_interrupted([&] { return ::fstat(descriptor, &status); }) != 0) {
        opened.error = errno;
        return opened;
    }
    opened.mode = status.st_mode;
    if (!S_ISREG(status.st_mode)) {
        opened.not_regular = true;
        return opened;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) opened.error = errno;
    return opened;
}

File open_for_reading(std::string_view name) {
    std::string path(name);
    RegularOpen opened = open_regular_file(path, O_RDONLY);
    // A file that is not open means that the open itself failed, not a later step on the
    // descriptor. Where the folder is missing too, no variant is sought, and file_error reports
    // path_not_found below.
    if (opened.error == ENOENT && !opened.file.is_open() && folder_exists(name)) {
        const std::string variant = find_case_variant(name);
        if (variant.empty()) raise_error(error::file_not_found);
        path = variant;
        opened = open_regular_file(path, O_RDONLY);
    }
    if (opened.error != 0) raise_file_error(opened.error, FileUse::reading, path);
    // A folder, a FIFO or a device holds no settings: the name cannot be opened as a file.
    if (opened.not_regular) raise_error(other_reason(FileUse::reading));
    // A member is not moved implicitly on return, and File cannot be copied.
    return std::move(opened.file);
}

// May return fewer bytes than asked before the end. An empty span also gives 0, which a caller
// could mistake for the end.
std::size_t read_some(const File& file, std::span<char> into) {
    const ssize_t count =
        retry_interrupted([&] { return ::read(descriptor_of(file), into.data(), into.size()); });
    if (count < 0) raise_file_error(errno, FileUse::reading);
    return static_cast<std::size_t>(count);
}

// pread leaves the file's position alone, so this does not disturb read_some. Asking for 10 bytes
// at offset 100 of a 104-byte file reads 4, then gets 0 at offset 104 and returns 4.
std::size_t read_at(const File& file, std::uint64_t offset, std::span<char> into) {
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t count = retry_interrupted([&] {
            return ::pread(descriptor_of(file), into.data() + done, into.size() - done,
                           static_cast<off_t>(offset + done));
        });
        if (count == 0) break;
        if (count < 0) raise_file_error(errno, FileUse::reading);
        done += static_cast<std::size_t>(count);
    }
    return done;
}

std::uint64_t file_size(const File& file) {
    struct stat status {};
    if (::fstat(descriptor_of(file), &status) != 0) raise_file_error(errno, FileUse::reading);
    return static_cast<std::uint64_t>(status.st_size);
}

// A failure part way raises with the earlier pieces already written; the caller is not told how
// many.
void write_all(const File& file, std::span<const char> bytes) {
    while (!bytes.empty()) {
        const ssize_t count = retry_interrupted(
            [&] { return ::write(descriptor_of(file), bytes.data(), bytes.size()); });
        if (count < 0) raise_file_error(errno, FileUse::writing);
        // A write that takes nothing has found the disk full.
        if (count == 0) raise_error(error::disk_full);
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
}

void sync_file(const File& file) {
    if (retry_interrupted([&] { return ::fsync(descriptor_of(file)); }) != 0) {
        raise_file_error(errno, FileUse::writing);
    }
}

}  // namespace tick
