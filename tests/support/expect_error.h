#pragma once
// How an action ended, for the tests' expectations: the run-time error it raised or the status
// of the program end it asked for. Anything else it throws goes on to fail the test.

#include <functional>

#include "program_end.h"
#include "run_time_error.h"

namespace tick::test {

// The number of the run-time error that `action` raised, 0 when it raised none.
inline int error_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const RunTimeError& failure) {
        return failure.number();
    }
    return 0;
}

// The status of the program end that `action` asked for, -1 when it returned instead (every
// status of an end is 0 or more).
inline int end_status_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return -1;
}

}  // namespace tick::test
