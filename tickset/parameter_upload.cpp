#include "parameter_upload.h"

#include "frames.h"
#include "run_loop.h"
#include "serial_link.h"

namespace tick {

RunEnd upload_parameters(const ParameterSet& set) {
    SerialLink link;
    open_port_by_number(link, set.port_number);
    RunLoop run(link, nullptr);
    for (int k = 1; k <= parameter_count; ++k) {
        // An end signal acts between frames, so the controller never gets half a frame.
        if (const auto end = run.asked_end()) return run.finish(*end);
        send_parameter_frame(link, k, set.parameters.at(k - 1));
        if (const auto end = run.deliver()) return run.finish(*end);
    }
    return run.finish(RunEnd::done);
}

RunEnd store_parameters(const ParameterSet& set) {
    SerialLink link;
    open_port_by_number(link, set.port_number);
    RunLoop run(link, nullptr);
    if (const auto end = run.asked_end()) return run.finish(*end);
    send_store_frame(link);
    if (const auto end = run.deliver()) return run.finish(*end);
    return run.finish(RunEnd::done);
}

}  // namespace tick
