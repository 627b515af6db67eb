#pragma once
// System calls that an arriving signal interrupts (EINTR) are repeated, never reported: the
// programs' signal handlers only set a flag, which the callers look at between their steps.

#include <cerrno>

namespace tick {

// Calls `call` until it does not fail with EINTR; gives its last result, errno as it left it.
template <typename Call>
auto retry_interrupted(Call call) {
    for (;;) {
        auto result = call();
        if (!(result < 0 && errno == EINTR)) return result;
    }
}

}  // namespace tick
