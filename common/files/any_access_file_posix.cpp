#include "any_access_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "posix_descriptor.h"
#include "retry.h"
#include "run_time_error.h"

namespace tick {

namespace {

// Refusals that leave a lesser kind of access still to try.
bool refused_access(int errno_value) {
    return errno_value == EACCES || errno_value == EPERM || errno_value == EROFS ||
           errno_value == EBUSY || errno_value == ETXTBSY;
}

// Another program's lock or use of the file, rather than a missing right.
bool names_a_lock(int errno_value) {
    return errno_value == EBUSY || errno_value == ETXTBSY;
}

// The error of a failed open that is not a refusal of access.
[[noreturn]] void raise_open_error(int errno_value, const std::string& path) {
    switch (errno_value) {
        case ENOENT:
            raise_error(folder_exists(path) ? error::file_not_found : error::path_not_found);
        case ENOTDIR:
            raise_error(error::path_not_found);
        case EINVAL:
        case ENAMETOOLONG:
        case EILSEQ:
            raise_error(error::bad_file_name);
        case EIO:
            raise_error(error::device_io_error);
        default:
            raise_error(error::path_file_access_error);
    }
}

}  // namespace

File open_with_any_access(std::string_view name) {
    // No file system takes a byte 0 in a name.
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        raise_error(name.empty() ? error::file_not_found : error::bad_file_name);
    }
    const std::string path = find_path_ignoring_case(name);
    // O_NONBLOCK keeps a FIFO or a device from holding the program at the open; nothing is
    // created, and a terminal named here never becomes ours.
    constexpr int common_flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    constexpr std::array<int, 3> kinds = {O_RDWR, O_WRONLY, O_RDONLY};
    int last_refusal = 0;
    for (const int kind : kinds) {
        const int descriptor =
            retry_interrupted([&] { return ::open(path.c_str(), kind | common_flags); });
        if (descriptor < 0) {
            if (!refused_access(errno)) raise_open_error(errno, path);
            last_refusal = errno;
            continue;
        }
        File file(descriptor, path);
        struct stat status {};
        if (::fstat(descriptor, &status) != 0) raise_open_error(errno, path);
        // A folder, a FIFO or a device holds no rows of a picture.
        if (!S_ISREG(status.st_mode)) raise_error(error::path_file_access_error);
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            raise_open_error(errno, path);
        }
        return file;
    }
    raise_error(names_a_lock(last_refusal) ? error::permission_denied
                                           : error::path_file_access_error);
}

std::optional<std::uint8_t> read_byte_at(const File& file, std::uint64_t offset) {
    unsigned char byte = 0;
    const ssize_t count = retry_interrupted(
        [&] { return ::pread(descriptor_of(file), &byte, 1, static_cast<off_t>(offset)); });
    if (count == 1) return byte;
    if (count == 0) return std::nullopt;
    if (names_a_lock(errno)) raise_error(error::permission_denied);
    if (errno == EIO) raise_error(error::device_io_error);
    raise_error(error::path_file_access_error);
}

}  // namespace tick
