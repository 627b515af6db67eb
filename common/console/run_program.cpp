/*
 * Calls the body and returns 0 when it comes back normally, the carried status for a ProgramEnd,
 * and whatever fatal_error gives for a RunTimeError or exhausted memory; other exceptions pass to
 * the caller.
 */
#include "common/console/run_program.h"

#include <new>

#include "common/console/fatal_error.h"
#include "common/errors/open_resources.h"
#include "common/errors/program_end.h"

namespace tick {

int run_program(std::string_view program_name, const std::function<void()>& body) {
    try {
        body();
    } catch (const RunTimeError& failure) {
        return fatal_error(failure, program_name);
    } catch (const ProgramEnd& end) {
        close_open_resources();
        return end.status;
    } catch (const std::bad_alloc&) {
        return fatal_error(RunTimeError(error::out_of_memory, {}), program_name);
    }
    close_open_resources();
    return 0;
}

}  // namespace tick
