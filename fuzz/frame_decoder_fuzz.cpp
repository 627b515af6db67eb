// Any bytes as what the simulated controller receives: every frame it completes is as long as
// its command says and carries its own bytes, and the frame in hand is never longer than one.

#include <algorithm>
#include <cstdint>

#include "frame_decoder.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tick;
    FrameDecoder decoder;
    std::size_t since_frame = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const Decoded decoded = feed_byte(decoder, data[i]);
        ++since_frame;
        fuzz::check(decoder.count < 4, "at most a frame in hand");
        if (decoded.what == Completed::nothing) continue;
        fuzz::check(decoded.length == since_frame, "a frame of the bytes since the last one");
        fuzz::check(
            std::equal(decoded.frame().begin(), decoded.frame().end(), data + i + 1 - since_frame),
            "a frame of its own bytes");
        if (decoded.what != Completed::unknown_command_byte) {
            fuzz::check(decoded.length == frame_length(decoded.bytes[0]),
                        "as long as its command says");
        }
        since_frame = 0;
    }
    return 0;
}
