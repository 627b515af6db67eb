/*
 * Cuts a stream of bytes into controller frames, one byte per call. feed_byte gathers bytes in the
 * decoder until the length that the first one calls for is reached, then hands out a copy and
 * empties the decoder, so the next byte is read as a command.
 */
#include "frame_decoder.h"

namespace tick {

std::size_t frame_length(std::uint8_t command) {
    if (command == graphics_command) return 4;
    if (command <= store_command) return 3;
    return 0;
}

std::string bytes_text(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const auto byte : bytes) {
        text += ' ';
        text += std::to_string(byte);
    }
    return text;
}

Decoded feed_byte(FrameDecoder& decoder, std::uint8_t byte) {
    Decoded decoded;
    // Only a first byte can be unknown. It is not kept, so count stays 0 and the next byte is
    // tried as a command.
    if (decoder.count == 0 && frame_length(byte) == 0) {
        decoded.what = Completed::unknown_command_byte;
        decoded.bytes[0] = byte;
        decoded.length = 1;
        return decoded;
    }
    decoder.bytes[decoder.count++] = byte;
    const std::uint8_t command = decoder.bytes[0];
    if (decoder.count < frame_length(command)) return decoded;

    decoded.bytes = decoder.bytes;
    decoded.length = decoder.count;
    decoder.count = 0;
    const auto& b = decoded.bytes;
    if (command == graphics_command) {
        decoded.what = Completed::graphics_frame;
        decoded.address = 256U * b[1] + b[2];
        decoded.data = b[3];
    } else if (command == store_command) {
        decoded.what = b[1] == 0 && b[2] == 0 ? Completed::store_frame : Completed::bad_store_frame;
    } else {
        decoded.what = Completed::parameter_frame;
        decoded.number = command;
        // The bytes 1, 2, 3 give parameter 1 the value 256 x 2 + 3 = 515.
        decoded.value = 256U * b[1] + b[2];
    }
    return decoded;
}

}  // namespace tick
