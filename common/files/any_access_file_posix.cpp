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

File open_with_any_access(std::string_view name, NameLookup lookup) {
    // No file system takes a byte 0 in a name.
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        raise_error(name.empty() ? error::file_not_found : error::bad_file_name);
    }
    const std::string path =
        lookup == NameLookup::exact ? std::string(name) : find_path_ignoring_case(name);
    constexpr std::array<int, 3> kinds = {O_RDWR, O_WRONLY, O_RDONLY};
    int last_refusal = 0;
    for (const int kind : kinds) {
        RegularOpen opened = open_regular_file(path, kind);
        if (opened.error != 0 && !opened.file.is_open() && refused_access(opened.error)) {
            last_refusal = opened.error;
            continue;
        }
        if (opened.error != 0) raise_open_error(opened.error, path);
        // A folder, a FIFO or a device holds no rows of a picture.
        if (opened.not_regular) raise_error(error::path_file_access_error);
        return std::move(opened.file);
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
