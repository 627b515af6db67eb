#pragma once
// A file name as the settings hold it (code page 866, folders separated by backslashes, as
// where these files come from) against the name that the file system takes (UTF-8, '/').

#include <string>
#include <string_view>

namespace tick {

// The stored name as a file-system name: each byte as its letter in UTF-8, a backslash as a
// folder separator. A byte 0 stays 0, which no file system takes.
std::string file_system_name(std::string_view stored_name);

}  // namespace tick
