#pragma once
// The simulated controller's memory of one run: its eighteen parameters, what it stored, and
// what reached it, counted by kind. Plain data over decoded bytes; the files are kept elsewhere.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

#include "frame_decoder.h"

namespace tick {

inline constexpr std::size_t parameter_count = 18;

using ParameterValues = std::array<std::uint16_t, parameter_count>;

// The non-volatile store: the values of the last store frame and when it came.
struct StoredParameters {
    ParameterValues values{};
    std::time_t at = 0;
};

struct GraphicsWrite {
    std::uint16_t address = 0;
    std::uint8_t data = 0;
};

struct FrameCounts {
    std::uint64_t parameter = 0;
    std::uint64_t store = 0;
    std::uint64_t graphics = 0;
};

struct OddCounts {
    std::uint64_t unknown_command_bytes = 0;
    std::uint64_t bad_store_frames = 0;
};

struct ControllerState {
    FrameDecoder decoder;
    ParameterValues parameters{};
    std::array<bool, parameter_count> received{};  // set by a frame in this run
    std::optional<StoredParameters> stored;
    bool stored_this_run = false;
    FrameCounts frames;
    OddCounts odd;
    std::uint64_t bytes = 0;
    std::vector<GraphicsWrite> written;  // in order of arrival
};

// A controller at power-up: it loads its store, or starts with every parameter 0.
ControllerState power_up(const std::optional<StoredParameters>& store);

// Takes one byte from the line; `now` is the time a store frame records.
Decoded take_byte(ControllerState& controller, std::uint8_t byte, std::time_t now);

}  // namespace tick
