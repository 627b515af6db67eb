#pragma once
// The controller's command frames and how numbers become their bytes. The controller has no
// frame marker, so a frame is formed and checked whole before its first byte goes out: a
// failing frame sends nothing, and the earlier frames stay sent.

#include <cstdint>
#include <span>
#include <utility>

namespace tick {

// Where frames go: the open serial link, or a recording link in the tests.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    virtual bool is_open() const = 0;
    // Sends the bytes of one frame, in order, in one call.
    virtual void send_bytes(std::span<const std::uint8_t> bytes) = 0;
};

// The high and low part of a 16-bit quantity: the value rounded to the nearest integer, ties to
// even, divided by 256 toward zero; the low part from the value itself. "Overflow" outside the
// 32-bit signed range.
std::pair<std::int32_t, std::int32_t> split_word(double x);

// A frame byte by the strict rule: rounded as a single-precision value to a 16-bit integer
// ("Overflow" outside it), then 0..255 ("Illegal function call" outside it).
std::uint8_t strict_byte(double x);

// An address byte by the wrapping rule: the low 16 bits of the part as a signed 16-bit
// integer, then 0..255 ("Illegal function call" outside it).
std::uint8_t wrapping_byte(std::int32_t part);

// Command 1..18 with a parameter value: command, high byte, low byte.
void send_parameter_frame(FrameSink& link, int command, float value);

// Tells the controller to store its parameters: 19, 0, 0.
void send_store_frame(FrameSink& link);

// One bitmap row into graphics memory: 0, address high, address low, bitmap byte inverted.
void send_graphics_frame(FrameSink& link, double address, int bitmap_byte);

}  // namespace tick
