#include "run_program.h"

#include <new>

#include "break_key.h"
#include "fatal_error.h"
#include "open_resources.h"
#include "program_end.h"

namespace tick {

namespace {

constexpr int break_status = 130;

int end_program(Console& console, int status) {
    close_open_resources();
    finish_console(console);
    return status;
}

}  // namespace

int run_program(Console& console, std::string_view program_name,
                const std::function<void()>& body) {
    try {
        body();
    } catch (const RunTimeError& failure) {
        return fatal_error(console, failure, program_name);
    } catch (const ProgramEnd& end) {
        return end_program(console, end.status);
    } catch (const BreakEnd& end) {
        // "*Break*" is on the screen already, after the typed text, unless the break cut a
        // frame that the device would not take.
        if (!end.reported) write_break_report(console);
        set_cursor_shape(console, CursorShape::hidden);
        close_open_resources();
        wait_to_return(console);
        finish_console(console);
        return status_after_report(console, break_status);
    } catch (const std::bad_alloc&) {
        return fatal_error(console, RunTimeError(error::out_of_memory, {}), program_name);
    }
    return end_program(console, 0);
}

}  // namespace tick
