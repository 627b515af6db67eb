#pragma once
// The standard streams outside the screen: what a program writes to standard output and error
// (help, reports, messages, held as UTF-8), and the console that they may be:
//
//   write_standard_text  the text to standard output or error: to a Windows console as UTF-16
//                        through WriteConsoleW, whatever the console's code page, so that
//                        Cyrillic and line drawing show as they are; anywhere else (a
//                        terminal, a file, a pipe) the UTF-8 bytes as they are, with CR LF
//                        line ends in a Windows file
//   wait_for_any_key     Windows: reads the console's keys until one is pressed; elsewhere,
//                        or without a console, it returns at once
//   console_of_its_own   whether the program is the only one on its console: Windows made it
//                        for this start (a double-click in Explorer); never on POSIX
//
// A failed write is ignored: nothing is left to tell it to.

#include <string_view>

namespace tick {

enum class StandardStream { output, error };

void write_standard_text(StandardStream stream, std::string_view text);

void wait_for_any_key();

bool console_of_its_own();

}  // namespace tick
