#pragma once
// What a program takes from its system and gives back to it on its command line and its
// standard streams, the same on every system:
//
//   program_arguments   the arguments after the program's name, as UTF-8 (Windows gives them as
//                       UTF-16, whatever the console's code page)
//   use_binary_stream   a standard stream that carries a bitmap passes its bytes unchanged
//                       (Windows would turn CR LF into LF and stop at a byte 26)
//   is_terminal         whether a standard stream is a terminal (a console on Windows)
//   write_message       a line of UTF-8 text for a person on standard output or error, as
//                       write_standard_text writes it (standard_streams.h): on a Windows console
//                       through its wide API, so that it does not depend on the code page;
//                       elsewhere, and when redirected, as UTF-8 bytes
//
// None of them fails; an argument that UTF-8 cannot hold (half of a UTF-16 pair) comes out
// empty, which a command line refuses; a message that cannot be written is lost.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "standard_streams.h"

namespace tick {

std::vector<std::string> program_arguments(int argc, char** argv);

void use_binary_stream(std::FILE* stream);

bool is_terminal(std::FILE* stream);

inline void write_message(std::FILE* stream, std::string_view utf8) {
    write_standard_text(stream == stderr ? StandardStream::error : StandardStream::output, utf8);
}

}  // namespace tick
