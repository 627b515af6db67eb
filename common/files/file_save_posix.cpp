#include "file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <random>

#include "posix_descriptor.h"
#include "retry.h"
#include "run_time_error.h"
#include "save_cleanup.h"

namespace tick {

namespace {

// More links than this in a row are a loop.
constexpr int most_links = 40;
constexpr int most_name_attempts = 100;

// The name itself, its one case variant when it is missing, or the file that its links lead to;
// `exists` tells whether that file is there.
std::string resolve_target(std::string_view name, bool& exists) {
    std::string path(name);
    for (int hop = 0; hop <= most_links; ++hop) {
        struct stat status {};
        if (retry_interrupted([&] { return ::lstat(path.c_str(), &status); }) == 0) {
            if (!S_ISLNK(status.st_mode)) {
                exists = true;
                return path;
            }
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
        if (variant.empty()) {
            exists = false;
            return path;
        }
        path = variant;
    }
    raise_file_error(ELOOP, FileUse::writing, path);
}

std::string temporary_name_for(const std::string& target, std::mt19937_64& random) {
    const std::string entry = entry_of(target);
    const auto slash = target.find_last_of('/');
    const std::string prefix = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::array<char, 17> tag{};
    std::snprintf(tag.data(), tag.size(), "%016llx", static_cast<unsigned long long>(random()));
    return prefix + "." + entry + "." + tag.data() + ".tmp";
}

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    return retry_interrupted([&] { return ::open(path, flags, mode); });
}

}  // namespace

TemporaryName::~TemporaryName() {
    if (path.empty()) return;
    ::unlink(path.c_str());
    forget_temporary(path);
}

FileSave::FileSave(std::string_view name) {
    bool exists = false;
    target_ = resolve_target(name, exists);
    if (exists) {
        // Opening the old file for writing, without cutting it, is the check that it may be
        // written: a read-only file fails here, before anything is created.
        RegularOpen opened = open_regular_file(target_, O_WRONLY);
        if (opened.error != 0) raise_file_error(opened.error, FileUse::writing, target_);
        old_file_ = std::move(opened.file);
        if (opened.not_regular) raise_error(error::too_many_files);
        // A file without a single write bit was marked read-only: the superuser, whom the
        // system lets write it all the same, leaves it alone too.
        if ((opened.mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            raise_error(error::path_file_access_error);
        }
    }
    create_temporary(exists, old_file_);
}

void FileSave::create_temporary(bool replacing, const File& old_file) {
    // An end signal between the file's creation and its hold would leave it behind.
    const SaveStepHold hold;
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed() ^
                           static_cast<std::uint64_t>(::getpid()));
    // O_EXCL with O_NOFOLLOW: a name planted in the folder, a link included, is never used.
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
    // A new file gets the permissions that the user's mask allows; a replacement starts private
    // and takes the old file's bits below.
    const mode_t mode = replacing ? 0600 : 0666;
    for (int attempt = 0; attempt < most_name_attempts; ++attempt) {
        std::string path = temporary_name_for(target_, random);
        const int descriptor = open_retrying(path.c_str(), flags, mode);
        if (descriptor < 0 && errno == EEXIST) continue;
        if (descriptor < 0) {
            if ((errno == EACCES || errno == EPERM) && replacing) {
                in_place_ = true;
                return;
            }
            raise_file_error(errno, FileUse::writing, target_);
        }
        temporary_.path = path;
        hold_temporary(path);
        file_ = File(descriptor, std::move(path));
        if (replacing) {
            struct stat status {};
            if (retry_interrupted([&] { return ::fstat(descriptor_of(old_file), &status); }) != 0) {
                raise_file_error(errno, FileUse::writing);
            }
            // The owner is kept where the system allows it, else the group alone where the user
            // is one of it, so that the others of the group keep their access; the permission
            // bits always.
            const auto hand_on = [&](uid_t owner, gid_t group) {
                return retry_interrupted(
                    [&] { return ::fchown(descriptor_of(file_), owner, group); });
            };
            if ((status.st_uid != ::geteuid() || status.st_gid != ::getegid()) &&
                hand_on(status.st_uid, status.st_gid) != 0 && status.st_gid != ::getegid()) {
                [[maybe_unused]] const int ignored = hand_on(static_cast<uid_t>(-1), status.st_gid);
            }
            if (retry_interrupted(
                    [&] { return ::fchmod(descriptor_of(file_), status.st_mode & 07777); }) != 0) {
                raise_file_error(errno, FileUse::writing);
            }
        }
        return;
    }
    raise_error(error::too_many_files);
}

void FileSave::empty_old_file() {
    // Cut only when the first bytes go out, so that the old content lasts as long as it can.
    if (emptied_) return;
    if (retry_interrupted([&] { return ::ftruncate(descriptor_of(old_file_), 0); }) != 0) {
        raise_file_error(errno, FileUse::writing);
    }
    emptied_ = true;
}

void FileSave::put_in_place() {
    {
        // The name is forgotten with the rename, so that an end signal never removes it twice.
        const SaveStepHold hold;
        const int renamed =
            retry_interrupted([&] { return ::rename(temporary_.path.c_str(), target_.c_str()); });
        if (renamed != 0) raise_file_error(errno, FileUse::writing, target_);
        forget_temporary(temporary_.path);
        temporary_.release();
    }
    old_file_.close(FileUse::writing);
    // The rename is on the disk only once the folder is. A folder that cannot be opened for
    // reading cannot be synced; the new content is in place all the same.
    const std::string folder = folder_of(target_);
    const int descriptor = open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    const File folder_file(descriptor, folder);
    // Some file systems cannot sync a folder (EINVAL); the rename stands there as it is.
    if (retry_interrupted([&] { return ::fsync(descriptor); }) != 0 && errno != EINVAL) {
        raise_file_error(errno, FileUse::writing);
    }
}

}  // namespace tick
