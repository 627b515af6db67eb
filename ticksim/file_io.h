#pragma once
// Whole files of the state folder and the reports. A file that tests or a later run read is
// replaced whole: the new content goes to a temporary file beside it, which is renamed over it,
// so a reader never sees half a file.

#include <optional>
#include <string>
#include <string_view>

namespace tick {

// The file's content; nothing when it does not exist. Another failure is a SimulatorFailure.
std::optional<std::string> read_file(const std::string& path);

// Puts `content` at `path` atomically; `durable` also flushes it to the disk first, for what
// must survive a power loss. A failure (a SimulatorFailure) leaves the old file as it was.
void replace_file(const std::string& path, std::string_view content, bool durable);

// The folder part of a path ("." for a bare name) and the name within it.
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);

}  // namespace tick
