#pragma once
// The two actions that talk to the controller: upload all parameters, and store them. Each is
// a run's loop with room on the line and the end signal as its sources: it reads no key and
// shows nothing while it goes on (the key loop has cleared the screen).

#include <functional>
#include <optional>

#include "frames.h"
#include "parameter_set.h"
#include "program_end.h"

namespace tick {

// What a run does around each frame, for the screen's Enter and 's' and for `tickset --upload`
// and `--store`: before it (k is the parameter's number, 0 for the store frame) and after it;
// an end that either tells ends the frames there, so the controller never gets half a frame.
struct FrameSteps {
    std::function<std::optional<RunEnd>(int k)> before_frame;
    std::function<std::optional<RunEnd>()> after_frame;
};

// The eighteen parameter frames, No1 first, and the store frame; each tells how it ended.
RunEnd send_parameters(FrameSink& link, const ParameterSet& set, const FrameSteps& steps);
RunEnd send_store(FrameSink& link, const FrameSteps& steps);

// Enter: sends the eighteen parameter frames on the chosen port; tells how the run ended.
RunEnd upload_parameters(const ParameterSet& set);

// 's': sends the store frame on the chosen port; tells how the run ended.
RunEnd store_parameters(const ParameterSet& set);

}  // namespace tick
