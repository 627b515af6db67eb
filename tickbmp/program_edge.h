#pragma once
// What tickbmp takes from its system and gives back to it, the same on every system:
//
//   program_arguments  the arguments after the program's name, as UTF-8 (Windows gives them
//                      as UTF-16, whatever the console's code page)
//   program_folder     the folder of the running program, where a Windows install keeps the
//                      default font
//
// None of them fails; an argument that UTF-8 cannot hold (half of a UTF-16 pair) comes out
// empty, which the command line refuses.

#include <string>
#include <vector>

namespace tick {

std::vector<std::string> program_arguments(int argc, char** argv);

// With a folder separator at its end; empty when the system does not say.
std::string program_folder();

}  // namespace tick
