#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "posix_descriptor.h"
#include "retry.h"
#include "run_time_error.h"
#include "save_steps.h"

namespace tick {

namespace {

// More links than this in a row are a loop.
constexpr int most_links = 40;

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    return retry_interrupted([&] { return ::open(path, flags, mode); });
}

}  // namespace

SaveTarget find_save_target(std::string_view name) {
    std::string path(name);
    for (int hop = 0; hop <= most_links; ++hop) {
        struct stat status {};
        if (retry_interrupted([&] { return ::lstat(path.c_str(), &status); }) == 0) {
            if (!S_ISLNK(status.st_mode)) return {path, true};
            std::array<char, 4096> link{};
            const ssize_t length = retry_interrupted(
                [&] { return ::readlink(path.c_str(), link.data(), link.size()); });
            if (length < 0) raise_file_error(errno, FileUse::writing, path);
            if (static_cast<std::size_t>(length) == link.size()) {
                raise_error(error::bad_file_name);
            }
            const std::string_view points_to(link.data(), static_cast<std::size_t>(length));
            // A relative link is taken from the folder the link lies in.
            if ((!points_to.empty() && points_to.front() == '/') ||
                path.find('/') == std::string::npos) {
                path = points_to;
            } else {
                path = folder_of(path) + "/" + std::string(points_to);
            }
            continue;
        }
        if (errno != ENOENT) raise_file_error(errno, FileUse::writing, path);
        if (!folder_exists(path)) raise_error(error::path_not_found);
        const std::string variant = find_case_variant(path);
        if (variant.empty()) return {path, false};
        path = variant;
    }
    raise_file_error(ELOOP, FileUse::writing, path);
}

OldFile open_old_file(const std::string& path) {
    OldFile old;
    RegularOpen opened = open_regular_file(path, O_WRONLY);
    old.file = std::move(opened.file);
    old.error = opened.error;
    if (opened.error != 0) return old;
    if (opened.not_regular) {
        old.state = OldFile::not_a_file;
    } else if ((opened.mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        // A file without a single write bit was marked read-only: the superuser, whom the
        // system lets write it all the same, leaves it alone too.
        old.state = OldFile::read_only;
    } else {
        old.state = OldFile::opened;
    }
    return old;
}

NewFile create_new_file(const std::string& path, bool replacing) {
    // O_EXCL with O_NOFOLLOW: a name planted in the folder, a link included, is never used.
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
    // A new file gets the permissions that the user's mask allows; a replacement starts private
    // and takes the old file's bits in hand_on_marks.
    const mode_t mode = replacing ? 0600 : 0666;
    NewFile made;
    const int descriptor = open_retrying(path.c_str(), flags, mode);
    if (descriptor >= 0) {
        made.state = NewFile::created;
        made.file = File(descriptor, path);
        return made;
    }
    made.error = errno;
    if (errno == EEXIST) {
        made.state = NewFile::name_taken;
    } else if (errno == EACCES || errno == EPERM) {
        made.state = NewFile::not_allowed;
    }
    return made;
}

// Hidden beside the target.
std::string save_name(const std::string& target, std::uint64_t tag, std::string_view kind) {
    const std::string entry = entry_of(target);
    const auto slash = target.find_last_of('/');
    const std::string prefix = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::array<char, 17> text{};
    std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(tag));
    return prefix + "." + entry + "." + text.data() + std::string(kind);
}

std::uint64_t process_seed() {
    return static_cast<std::uint64_t>(::getpid());
}

bool name_exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

void hand_on_marks(const File& old_file, const File& new_file) {
    struct stat status {};
    if (retry_interrupted([&] { return ::fstat(descriptor_of(old_file), &status); }) != 0) {
        raise_file_error(errno, FileUse::writing);
    }
    // The owner is kept where the system allows it, else the group alone where the user is one
    // of it, so that the others of the group keep their access; the permission bits always.
    const auto hand_on = [&](uid_t owner, gid_t group) {
        return retry_interrupted([&] { return ::fchown(descriptor_of(new_file), owner, group); });
    };
    if ((status.st_uid != ::geteuid() || status.st_gid != ::getegid()) &&
        hand_on(status.st_uid, status.st_gid) != 0 && status.st_gid != ::getegid()) {
        [[maybe_unused]] const int ignored = hand_on(static_cast<uid_t>(-1), status.st_gid);
    }
    if (retry_interrupted(
            [&] { return ::fchmod(descriptor_of(new_file), status.st_mode & 07777); }) != 0) {
        raise_file_error(errno, FileUse::writing);
    }
}

void cut_to_empty(const File& file) {
    if (retry_interrupted([&] { return ::ftruncate(descriptor_of(file), 0); }) != 0) {
        raise_file_error(errno, FileUse::writing);
    }
}

void put_in_place(TemporaryName& temporary, const std::string& target, File& old_file) {
    const int renamed =
        retry_interrupted([&] { return ::rename(temporary.path.c_str(), target.c_str()); });
    if (renamed != 0) raise_file_error(errno, FileUse::writing, target);
    temporary.release();
    if (old_file.is_open()) old_file.close(FileUse::writing);
    // The rename is on the disk only once the folder is. A folder that cannot be opened for
    // reading cannot be synced; the new content is in place all the same.
    const std::string folder = folder_of(target);
    const int descriptor = open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    const File folder_file(descriptor, folder);
    // Some file systems cannot sync a folder (EINVAL); the rename stands there as it is.
    if (retry_interrupted([&] { return ::fsync(descriptor); }) != 0 && errno != EINVAL) {
        raise_file_error(errno, FileUse::writing);
    }
}

void remove_name(const std::string& path) noexcept {
    ::unlink(path.c_str());
}

}  // namespace tick
