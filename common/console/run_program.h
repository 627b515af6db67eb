#pragma once
// Runs a program's body and turns every way it can end into its exit status.

#include <functional>
#include <string_view>

namespace tick {

int run_program(std::string_view program_name, const std::function<void()>& body);

}  // namespace tick
