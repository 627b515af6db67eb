#pragma once
// The controller's side of the command frames. Frames come back to back with no marker, so the
// command byte alone tells how many bytes follow; the bytes of a frame may come in any number of
// pieces, also across a close and the next open of the line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tick {

inline constexpr std::uint8_t graphics_command = 0;
inline constexpr std::uint8_t store_command = 19;

// The frame in hand: its bytes so far, the command byte first.
struct FrameDecoder {
    std::array<std::uint8_t, 4> bytes{};
    std::size_t count = 0;
};

// What one byte completed.
enum class Completed {
    nothing,               // a frame is still in hand
    parameter_frame,       // command 1 to 18, value high, value low
    store_frame,           // 19, 0, 0
    bad_store_frame,       // 19 and two bytes that are not both 0: nothing is stored
    graphics_frame,        // 0, address high, address low, data
    unknown_command_byte,  // a command byte above 19, skipped
};

struct Decoded {
    Completed what = Completed::nothing;
    std::array<std::uint8_t, 4> bytes{};  // the whole frame, or the one odd byte
    std::size_t length = 0;
    unsigned number = 0;  // No k of a parameter frame
    unsigned value = 0;   // a parameter frame's value: 256 x high + low
    unsigned address = 0;
    std::uint8_t data = 0;

    std::span<const std::uint8_t> frame() const { return {bytes.data(), length}; }
};

// The length of the frame that `command` begins; 0 for a byte that begins none.
std::size_t frame_length(std::uint8_t command);

Decoded feed_byte(FrameDecoder& decoder, std::uint8_t byte);

// Bytes as the log and the summary show them: " 19 0 1".
std::string bytes_text(std::span<const std::uint8_t> bytes);

// The bytes of a frame still incomplete; empty between frames.
inline std::span<const std::uint8_t> pending_bytes(const FrameDecoder& decoder) {
    return {decoder.bytes.data(), decoder.count};
}

}  // namespace tick
