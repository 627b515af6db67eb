#pragma once
// The Windows primitives under write_standard_text, for the console's terminal too:
//
//   write_console_text  UTF-8 text to a console handle as UTF-16 (WriteConsoleW)
//   write_bytes         the bytes as they are to any other handle (a file, a pipe)
//
// A failed write ends the call, ignored.

#include <windows.h>

#include <string_view>

namespace tick {

void write_console_text(HANDLE console, std::string_view text);

void write_bytes(HANDLE handle, std::string_view bytes);

}  // namespace tick
