/*
 * Models the controller's side of the line: bytes go one at a time through a decoder, and each
 * completed frame changes the parameters, the stored copy or the list of graphics writes. The
 * decoder's state lives in ControllerState, so a frame may be spread over many calls.
 */
#include "controller.h"

namespace tick {

ControllerState power_up(const std::optional<StoredParameters>& store) {
    ControllerState controller;
    controller.stored = store;
    // Without a store the parameters keep their initial values.
    if (store) controller.parameters = store->values;
    return controller;
}

Decoded take_byte(ControllerState& controller, std::uint8_t byte, std::time_t now) {
    ++controller.bytes;
    const Decoded decoded = feed_byte(controller.decoder, byte);
    switch (decoded.what) {
        case Completed::nothing:
            break;
        case Completed::parameter_frame:
            ++controller.frames.parameter;
            // Parameters are numbered from 1, so No1 goes to index 0.
            controller.parameters[decoded.number - 1] = static_cast<std::uint16_t>(decoded.value);
            controller.received[decoded.number - 1] = true;
            break;
        case Completed::store_frame:
            ++controller.frames.store;
            // A copy of this moment: later parameter frames leave it unchanged.
            controller.stored = StoredParameters{controller.parameters, now};
            controller.stored_this_run = true;
            break;
        case Completed::bad_store_frame:
            ++controller.odd.bad_store_frames;
            break;
        case Completed::graphics_frame:
            ++controller.frames.graphics;
            controller.written.push_back(
                {static_cast<std::uint16_t>(decoded.address), decoded.data});
            break;
        case Completed::unknown_command_byte:
            ++controller.odd.unknown_command_bytes;
            break;
    }
    return decoded;
}

}  // namespace tick
