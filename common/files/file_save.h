#pragma once
// Replacing a file whole: the new content goes to a temporary file beside it (a hidden one on
// POSIX), which takes the old file's place only once it is complete and on the disk. Until then
// the old file stays exactly as it was, whatever fails.

#include <span>
#include <string>
#include <string_view>

#include "file_system.h"

namespace tick {

// A name that is removed when dropped, unless released.
struct TemporaryName {
    std::string path;
    TemporaryName() = default;
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName();
    void release() { path.clear(); }
};

class FileSave {
  public:
    // Finds the file to replace (the name, its one case variant, or what a link points at) and
    // checks that it can be written; then creates the temporary file. Where the folder takes no
    // new file but the old file is writable, the save writes into the old file instead.
    explicit FileSave(std::string_view name);

    void write(std::span<const char> bytes);

    // Puts the new content in place and on the disk.
    void finish();

    // The file that the save replaces.
    const std::string& target() const { return target_; }
    bool in_place() const { return in_place_; }

  private:
    void create_temporary(bool replacing);
    void empty_old_file();

    std::string target_;
    File old_file_;  // open while the save runs: the check that the target can be written
    TemporaryName temporary_;
    File file_;  // where the new content goes
    bool in_place_ = false;
    bool emptied_ = false;
};

}  // namespace tick
