#pragma once
// The whole state of a run as JSON, for tests: exactly the keys below, in this order.
//
//     {"bytes": 57, "idle": true, "parameters": [18 values], "received": [18 booleans],
//      "stored": {"parameters": [18 values] or null, "at": "2026-12-23T20:41:05Z" or null,
//                 "this_run": false},
//      "frames": {"parameter": 18, "store": 1, "graphics": 0},
//      "odd": {"unknown_command_bytes": 0, "bad_store_frames": 0, "incomplete_frame": []},
//      "graphics": {"memory": "/abs/path/NAME.graphics", "written": [[address, data], ...]}}

#include <string>
#include <string_view>

#include "controller.h"

namespace tick {

// A JSON string literal of `text`, quotes included.
std::string json_string(std::string_view text);

std::string json_report(const ControllerState& controller, bool idle, std::string_view memory_path);

}  // namespace tick
