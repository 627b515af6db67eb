#pragma once
// A file name as the settings hold it (code page 866, folders separated by backslashes, as
// where these files come from) against the name that the file system takes (UTF-8, '/').

#include <optional>
#include <string>
#include <string_view>

namespace tick {

// The stored name as a file-system name: each byte as its letter in UTF-8, a backslash as a
// folder separator. A byte 0 stays 0, which no file system takes.
std::string file_system_name(std::string_view stored_name);

// A file-system name as the Windows file functions take it: UTF-16, each '/' a backslash.
// Nothing for a name that is no UTF-8 or holds a byte 0, which no file system takes.
std::optional<std::u16string> utf16_file_name(std::string_view name);

// A name that Windows gives back, in UTF-8 with its separators as they are; nothing for a name
// with half of a pair, which UTF-8 cannot hold.
std::optional<std::string> utf8_file_name(std::u16string_view name);

}  // namespace tick
