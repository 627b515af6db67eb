#pragma once
// The programs' one edge to the file system: open, read, size, write and the mapping of the
// system's failures to run-time errors. Names are file-system names relative to the current
// directory, without a search path.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "native_handle.h"
#include "run_time_error.h"

namespace tick {

// Reading and writing fail with different errors where the system gives no better reason.
enum class FileUse { reading, writing };

// An open file; closed when dropped.
class File {
  public:
    File() = default;
    File(NativeHandle handle, std::string name);
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    NativeHandle handle() const { return handle_; }
    const std::string& name() const { return name_; }
    bool is_open() const { return handle_ != no_handle; }

    // Releases the file; some file systems report a full disk only here, so it can raise.
    void close(FileUse use);

  private:
    NativeHandle handle_ = no_handle;
    std::string name_;
};

// Releases an open handle of the system, reporting nothing: a file dropped unclosed, whose
// failure has no one left to tell.
void close_quietly(NativeHandle handle) noexcept;

// The run-time error for the system's error code `system_error` (errno on POSIX, the last
// error on Windows). `name` is given when the failing call took the name: a
// missing file then tells a missing folder apart, and a name the system refuses is a bad name.
int file_error(int system_error, FileUse use, std::string_view name = {});

[[noreturn]] void raise_file_error(int system_error, FileUse use, std::string_view name = {},
                                   SourcePlace where = SourcePlace::current());

// The folder part of a name ("." for a bare name) and the entry within it.
std::string folder_of(std::string_view name);
std::string entry_of(std::string_view name);

// True when the folder that the name lies in exists (and has not been removed).
bool folder_exists(std::string_view name);

// The one entry of the name's folder that differs from the name only in letter case, with the
// name's folder part; empty when there is none or more than one.
std::string find_case_variant(std::string_view name);

// The name with each of its folders, and the entry itself, replaced by its one case variant
// where the exact one is missing; a part without a variant is kept as it is.
std::string find_path_ignoring_case(std::string_view name);

// What a name is, for a message that says why it cannot be used as a file: the programs' errors
// give one number to a folder, a device and a missing file alike.
enum class FileKind { regular, missing, folder, not_regular, link_loop };

// Links are followed; a missing name is looked up as open_for_reading looks it up. A name that
// cannot be looked at (no access to its folder) is taken as regular: nothing more can be told.
FileKind file_kind(std::string_view name);

// Opens an existing regular file for reading. When the exact name is missing, its one case
// variant is opened. A folder, a FIFO or a device is refused without waiting on it.
File open_for_reading(std::string_view name);

// The next bytes from the file's position; 0 at its end.
std::size_t read_some(const File& file, std::span<char> into);

// Bytes from `offset` on; fewer than asked only at the file's end.
std::size_t read_at(const File& file, std::uint64_t offset, std::span<char> into);

std::uint64_t file_size(const File& file);

// Writes every byte, retrying interrupted and short writes.
void write_all(const File& file, std::span<const char> bytes);

// Flushes the file's data to the disk.
void sync_file(const File& file);

}  // namespace tick
