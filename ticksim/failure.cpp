/*
 * Joins a caller's text with the system's words for an errno value and throws the result.
 */
#include "failure.h"

#include <cstring>

namespace tick {

void fail_with_errno(const std::string& what, int errno_value) {
    throw SimulatorFailure(what + ": " + std::strerror(errno_value));
}

}  // namespace tick
