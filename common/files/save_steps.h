#pragma once
// The save's primitives, one file per system (save_steps_posix.cpp, save_steps_windows.cpp):
// finding the file a save replaces, opening it, creating a file under a new name, handing the
// old file's marks on, cutting a file, putting the new file in place and removing a name. The
// save's rules over them (the temporary name and its attempts, the in-place fallback, each
// error's number) are written once, in file_save.cpp. None of them raises unless it says so.

#include <cstdint>
#include <string>
#include <string_view>

#include "file_save.h"
#include "file_system.h"

namespace tick {

// The file that a save of `name` replaces: the name, its one case variant, or the file that its
// links lead to, as the system finds it; `exists` tells whether it is there. Raises the errors
// of a name that leads nowhere (a missing folder is "Path not found").
struct SaveTarget {
    std::string path;
    bool exists = false;
};
SaveTarget find_save_target(std::string_view name);

// The old file, opened for writing without being cut, when it may be written; otherwise why
// not, in the order that the system tells it.
struct OldFile {
    enum State { opened, not_a_file, read_only, failed } state = failed;
    File file;
    int error = 0;        // the system's error, when failed
    std::string reached;  // the name of the file reached, links followed, where it differs
};
OldFile open_old_file(const std::string& path);

// A file made under `path`, only if no entry has that name. A replacement starts private, a new
// file with what the user's mask allows.
struct NewFile {
    enum State { created, name_taken, not_allowed, failed } state = failed;
    File file;
    int error = 0;  // the system's error, when not created
};
NewFile create_new_file(const std::string& path, bool replacing);

// The system's form of a name beside `target` for a file of the save (`kind` ".tmp" or ".old"),
// with `tag` in it; and the seed part that the system adds to the names' randomness.
std::string save_name(const std::string& target, std::uint64_t tag, std::string_view kind);
std::uint64_t process_seed();
bool name_exists(const std::string& path);

// The old file's owner and permission bits, where the system keeps them apart from the
// replace, passed on to the new file; raises a failure.
void hand_on_marks(const File& old_file, const File& new_file);

// Empties the file from its start; raises a failure.
void cut_to_empty(const File& file);

// Puts the complete temporary file, on the disk and closed, in the place of `target` (its name
// released once it is gone), and the rename on the disk; `old_file`, when open, is the old
// one, closed on the way. Raises a failure, leaving the old file as it was.
void put_in_place(TemporaryName& temporary, const std::string& target, File& old_file);

void remove_name(const std::string& path) noexcept;

// A name for a file of the save (`kind`) that no entry has yet: the save's attempts.
std::string unused_save_name(const std::string& target, std::string_view kind);

}  // namespace tick
