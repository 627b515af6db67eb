/*
 * Forms the frames of an upload or a store for whatever FrameSink it is given, calling the
 * caller's steps around each so that a run can end between two frames. The screen's two actions
 * open the port first, send through the link and pass the outcome through run.finish.
 */
#include "parameter_upload.h"

#include "frames.h"
#include "run_loop.h"
#include "serial_link.h"

namespace tick {

namespace {

// An end signal acts between frames; each frame is with the port before the next is formed.
FrameSteps loop_steps(RunLoop& run) {
    // Both steps hold the loop by reference, so it must outlive them; the callers use them up
    // within one expression.
    return {[&run](int) { return run.asked_end(); }, [&run] { return run.deliver(); }};
}

}  // namespace

RunEnd send_parameters(FrameSink& link, const ParameterSet& set, const FrameSteps& steps) {
    for (int k = 1; k <= parameter_count; ++k) {
        if (const auto end = steps.before_frame(k)) return *end;
        send_parameter_frame(link, k, set.parameters.at(k - 1));
        if (const auto end = steps.after_frame()) return *end;
    }
    return RunEnd::done;
}

RunEnd send_store(FrameSink& link, const FrameSteps& steps) {
    if (const auto end = steps.before_frame(0)) return *end;
    send_store_frame(link);
    if (const auto end = steps.after_frame()) return *end;
    return RunEnd::done;
}

RunEnd upload_parameters(const ParameterSet& set) {
    SerialLink link;
    open_port_by_number(link, set.port_number);
    RunLoop run(link, nullptr);
    return run.finish(send_parameters(link, set, loop_steps(run)));
}

RunEnd store_parameters(const ParameterSet& set) {
    SerialLink link;
    open_port_by_number(link, set.port_number);
    RunLoop run(link, nullptr);
    return run.finish(send_store(link, loop_steps(run)));
}

}  // namespace tick
