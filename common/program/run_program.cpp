/*
 * Runs the body inside one try block and maps its RunEnd, or the exception that unwound it, to an
 * exit status. Each path closes the open resources before it finishes the console. The break and
 * the fatal report also wait for a key in between, so nothing stays open while a person is
 * awaited.
 */
#include "run_program.h"

#include <new>

#include "end_signal.h"
#include "fatal_error.h"
#include "open_resources.h"

namespace tick {

namespace {

// 128 + 2, the status a shell gives for SIGINT.
constexpr int break_status = 130;

int end_program(Console& console, int status) {
    close_open_resources();
    finish_console(console);
    return status;
}

// "*Break*" is on the screen already, after the typed text or the run's progress.
int end_after_break(Console& console) {
    set_cursor_shape(console, CursorShape::hidden);
    close_open_resources();
    wait_to_return(console);
    finish_console(console);
    return status_after_report(break_status);
}

int status_of(Console& console, RunEnd end) {
    switch (end) {
        case RunEnd::broken:
            return end_after_break(console);
        case RunEnd::signalled:
            return end_program(console, signal_status(pending_end_signal()));
        case RunEnd::done:
            break;
    }
    return end_program(console, 0);
}

}  // namespace

int run_program(Console& console, std::string_view program_name,
                const std::function<RunEnd()>& body) {
    // The try covers status_of too, so an error thrown while a normal end closes its resources is
    // still reported.
    try {
        return status_of(console, body());
    } catch (const RunTimeError& failure) {
        return fatal_error(console, failure, program_name);
    } catch (const ProgramEnd& end) {
        return end_program(console, end.status);
    } catch (const BreakEnd&) {
        return end_after_break(console);
    } catch (const std::bad_alloc&) {
        return fatal_error(console, RunTimeError(error::out_of_memory, {}), program_name);
    }
}

}  // namespace tick
