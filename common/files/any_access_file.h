#pragma once
// A file opened for whatever access it grants: reading and writing, else writing only, else
// reading only, as the loader opens its bitmap. The loader only ever reads from it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "file_system.h"

namespace tick {

// Opens the file of `name` (a file-system name; each folder and the file itself found by their
// one case variant where the exact name is missing). A missing file is "File not found" and is
// not created; a missing folder "Path not found"; a name the system refuses "Bad file name";
// when no access is granted "Path/File access error", or "Permission denied" when the last
// refusal names a lock.
// A name given on a command line is used as it is: `exact` leaves out the case lookup.
enum class NameLookup { ignoring_case, exact };

File open_with_any_access(std::string_view name, NameLookup lookup = NameLookup::ignoring_case);

// The byte at `offset`, std::nullopt past the file's end. A refused read (a file that grants
// writing only) is "Path/File access error".
std::optional<std::uint8_t> read_byte_at(const File& file, std::uint64_t offset);

}  // namespace tick
