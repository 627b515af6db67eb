#pragma once
// What stops the simulator from starting (no pty, the link's place taken, a state folder it
// cannot use) or from keeping a file: a message for standard error.

#include <stdexcept>
#include <string>

namespace tick {

struct SimulatorFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `what` and the system's reason for `errno_value`.
[[noreturn]] void fail_with_errno(const std::string& what, int errno_value);

}  // namespace tick
