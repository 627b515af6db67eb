#pragma once
// The descriptor of an open file, and the one open of a regular file, for the POSIX
// implementations of the file operations.

#include <sys/types.h>

#include <string>

#include "file_system.h"

namespace tick {

inline int descriptor_of(const File& file) {
    return static_cast<int>(file.handle());
}

// What opening a regular file gave: the file, or the system's error (errno), or that the name
// is something else (a folder, a FIFO, a device).
struct RegularOpen {
    File file;
    int error = 0;
    bool not_regular = false;
    mode_t mode = 0;  // the file's type and permission bits, once open
};

// Opens `path` with `access` (O_RDONLY, O_WRONLY or O_RDWR) as a regular file, creating
// nothing: a FIFO or a device never holds the program at the open, and a terminal named there
// never becomes ours.
RegularOpen open_regular_file(const std::string& path, int access);

}  // namespace tick
