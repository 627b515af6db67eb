#pragma once
// What tickbmp takes from its system and gives back to it, the same on every system:
//
//   program_folder     the folder of the running program, where a Windows install keeps the
//                      default font
//
// It does not fail. The arguments come from program_streams.h, as for the two programs.

#include <string>

namespace tick {

// With a folder separator at its end; empty when the system does not say.
std::string program_folder();

}  // namespace tick
