/*
 * Feeds byte streams to the frame decoder and to the controller state above it, and compares the
 * outcome with expected text, counts and values. The first two tests turn the decoder's result for
 * every byte into a short string, so a stream is checked as a list of strings, together with what
 * the decoder still holds at the end. The last test goes one level up: take_byte applies completed
 * frames to a state that power_up made, with or without stored parameters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "controller.h"
#include "frame_decoder.h"

namespace tick {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What a decoded byte completed, in a few words, so that a case reads as the wire does.
std::string text_of(const Decoded& decoded) {
    // The longest text, such as "bad store 255 255" with 17 characters, fits with its terminating
    // null.
    char text[32];
    switch (decoded.what) {
        case Completed::nothing:
            // An empty string means that the byte completed nothing; decode relies on this to
            // leave such bytes out of its list.
            return {};
        case Completed::parameter_frame:
            std::snprintf(text, sizeof text, "No%u=%u", decoded.number, decoded.value);
            return text;
        case Completed::store_frame:
            return "store";
        case Completed::bad_store_frame:
            std::snprintf(text, sizeof text, "bad store %u %u", decoded.bytes[1], decoded.bytes[2]);
            return text;
        case Completed::graphics_frame:
            std::snprintf(text, sizeof text, "[%u]=%u", decoded.address, decoded.data);
            return text;
        case Completed::unknown_command_byte:
            std::snprintf(text, sizeof text, "odd %u", decoded.bytes[0]);
            return text;
    }
    return "?";
}

// The decoder is taken by reference and keeps its state, so a caller can look at the pending bytes
// afterwards or go on with the next piece of a stream.
std::vector<std::string> decode(FrameDecoder& decoder, const Bytes& bytes) {
    std::vector<std::string> completed;
    for (const auto byte : bytes) {
        const std::string text = text_of(feed_byte(decoder, byte));
        if (!text.empty()) completed.push_back(text);
    }
    return completed;
}

struct StreamCase {
    const char* name;
    Bytes bytes;
    std::vector<std::string> completed;
    // The start of a frame that the stream leaves unfinished; empty when it ends on a frame
    // boundary.
    Bytes pending;
};

// Commands 1 to 18 take a high and a low byte, 19 takes two bytes that must be 0, and 0 takes a
// high and a low address byte and then the data. So 5, 20, 21 gives 20 x 256 + 21 = 5141.
const std::vector<StreamCase> stream_cases = {
    {"parameter frames are 256 x high + low",
     {1, 1, 2, 18, 255, 255, 13, 0, 0},
     {"No1=258", "No18=65535", "No13=0"},
     {}},
    {"the store frame", {19, 0, 0}, {"store"}, {}},
    {"graphics frames",
     {0, 0, 0, 255, 0, 255, 255, 0, 0, 1, 0, 240},
     {"[0]=255", "[65535]=0", "[256]=240"},
     {}},
    {"command bytes above 19 are skipped one by one",
     {20, 255, 2, 0, 7, 200},
     {"odd 20", "odd 255", "No2=7", "odd 200"},
     {}},
    {"a byte above 19 inside a frame is its data",
     {0, 0, 20, 200, 5, 20, 21},
     {"[20]=200", "No5=5141"},
     {}},
    {"a store frame with other bytes stores nothing",
     {19, 0, 1, 19, 1, 0, 19, 0, 0},
     {"bad store 0 1", "bad store 1 0", "store"},
     {}},
    {"an incomplete frame is pending", {2, 0, 9, 0, 1, 2}, {"No2=9"}, {0, 1, 2}},
    {"bytes that begin frames count as data inside one",
     {19, 19, 0, 0, 19, 0},
     {"bad store 19 0"},
     {0, 19, 0}},
};

TEST(FrameDecoder, DecodesStreamsOfFrames) {
    for (const StreamCase& c : stream_cases) {
        SCOPED_TRACE(c.name);
        FrameDecoder decoder;
        EXPECT_EQ(decode(decoder, c.bytes), c.completed);
        const auto pending = pending_bytes(decoder);
        EXPECT_EQ(Bytes(pending.begin(), pending.end()), c.pending);
    }
}

// The decoder's state is all that a frame split across two pieces (or a close and the next
// open of the line) carries over.
TEST(FrameDecoder, AFrameSplitAnywhereCompletesTheSame) {
    // The 17 bytes end on a frame boundary, so no bytes may be pending after the second piece,
    // wherever the split falls.
    const Bytes stream = {0, 1, 2, 3, 20, 7, 1, 44, 19, 0, 0, 19, 5, 0, 18, 255, 0};
    FrameDecoder whole;
    const auto expected = decode(whole, stream);
    // The length itself is included, so an empty first piece and an empty second piece are both
    // tried.
    for (std::size_t split = 0; split <= stream.size(); ++split) {
        SCOPED_TRACE(split);
        FrameDecoder first;
        auto completed = decode(first, Bytes(stream.begin(), stream.begin() + split));
        FrameDecoder carried = first;
        const auto rest = decode(carried, Bytes(stream.begin() + split, stream.end()));
        completed.insert(completed.end(), rest.begin(), rest.end());
        EXPECT_EQ(completed, expected);
        EXPECT_EQ(carried.count, 0U);
    }
}

TEST(Controller, KeepsWhatTheFramesDid) {
    StoredParameters found;
    found.values.fill(7);
    found.at = 1000;
    ControllerState controller = power_up(found);
    EXPECT_EQ(controller.parameters, found.values);  // loaded from the store at power-up

    // In order: No1=258, a bad store frame, 15 at address 9, No18=3, the odd byte 30, 240 at
    // address 9, a store frame, and 0, 1 left pending.
    const Bytes stream = {1, 1,  2, 19, 0, 1,   0,  0, 9, 15, 18, 0,
                          3, 30, 0, 0,  9, 240, 19, 0, 0, 0,  1};
    for (const auto byte : stream) take_byte(controller, byte, 5000);

    EXPECT_EQ(controller.bytes, stream.size());
    EXPECT_EQ(controller.parameters[0], 258);
    EXPECT_EQ(controller.parameters[17], 3);
    // No2 did not arrive, so it keeps the 7 loaded at power-up.
    EXPECT_EQ(controller.parameters[1], 7);
    std::array<bool, parameter_count> received{};
    received[0] = received[17] = true;
    EXPECT_EQ(controller.received, received);
    EXPECT_EQ(controller.frames.parameter, 2U);
    EXPECT_EQ(controller.frames.store, 1U);
    EXPECT_EQ(controller.frames.graphics, 2U);
    EXPECT_EQ(controller.odd.unknown_command_bytes, 1U);
    EXPECT_EQ(controller.odd.bad_store_frames, 1U);
    ASSERT_TRUE(controller.stored);
    EXPECT_TRUE(controller.stored_this_run);
    EXPECT_EQ(controller.stored->values, controller.parameters);
    EXPECT_EQ(controller.stored->at, 5000);
    // Both writes to address 9 stay in the list, in order of arrival.
    ASSERT_EQ(controller.written.size(), 2U);
    EXPECT_EQ(controller.written[0].address, 9);
    EXPECT_EQ(controller.written[0].data, 15);
    EXPECT_EQ(controller.written[1].data, 240);
    EXPECT_EQ(controller.decoder.count, 2U);

    const ControllerState fresh = power_up(std::nullopt);
    EXPECT_EQ(fresh.parameters, ParameterValues{});
    EXPECT_FALSE(fresh.stored);
}

}  // namespace
}  // namespace tick
