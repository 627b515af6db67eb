#pragma once
// What a program's help says that differs from one system to the other:
//
//   system_help_switch   the switch that asks for help besides --help and -h: "/?" on
//                        Windows, none on POSIX (a shell passes "/?" as a path)
//   end_status_help      the exit-status lines of an end that the system asks for: the
//                        signals on POSIX, the closed console window on Windows
//   manual_reference     where a program is described at length: its manual page on POSIX,
//                        README.txt beside the programs on Windows, which has no manual pages

#include <string>
#include <string_view>

namespace tick {

extern const std::string_view system_help_switch;

// Lines in the layout of the programs' "Exit status:" tables, each ending with a line end.
extern const std::string_view end_status_help;

// One line: "See tickset(1).\n".
std::string manual_reference(std::string_view program);

}  // namespace tick
