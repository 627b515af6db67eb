/*
 * Gives each open handle one owning File, which closes it when dropped or overwritten, and raises
 * system error codes as run-time errors.
 */
#include <utility>

#include "file_system.h"

namespace tick {

File::File(NativeHandle handle, std::string name) : handle_(handle), name_(std::move(name)) {}

// The source is left with no_handle, so its destructor closes nothing.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, no_handle)), name_(std::move(other.name_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // Without this, the handle held so far would leak.
        if (is_open()) close_quietly(handle_);
        handle_ = std::exchange(other.handle_, no_handle);
        name_ = std::move(other.name_);
    }
    return *this;
}

File::~File() {
    if (is_open()) close_quietly(handle_);
}

void raise_file_error(int system_error, FileUse use, std::string_view name, SourcePlace where) {
    raise_error(file_error(system_error, use, name), where);
}

}  // namespace tick
