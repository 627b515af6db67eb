#pragma once
// The descriptor of an open file, for the POSIX implementations of the file operations.

#include "file_system.h"

namespace tick {

inline int descriptor_of(const File& file) {
    return static_cast<int>(file.handle());
}

}  // namespace tick
