#pragma once
// A settings file that an editor saved as UTF-16 (Notepad's "Unicode", which begins with the
// mark FF FE, or FE FF for the big-endian form), read as the code page 866 bytes it stands for:
// each character below 128 as itself, a letter of the code page as its byte, any other
// character as '?'. Read as bytes it would be a port 0 and garbage.

#include <string>

#include "item_reader.h"

namespace tick {

enum class Utf16Order { little_endian, big_endian };

// The bytes after the mark: `first`, already read from the file, then the rest of `source`.
// An odd last byte is dropped.
ByteSource utf16_source(std::string first, ByteSource source, Utf16Order order);

}  // namespace tick
