/*
 * Checks how numbers become the three- and four-byte frames put on a link, and which run-time
 * error stops a frame. A table pairs each send with the bytes and the error it must give, run
 * against a link that keeps what it receives in memory. Two further tests call the splitting and
 * byte-range functions directly, so a wrong frame can be traced to the rule behind it. Another
 * sends several frames over one link, to show that a failure leaves what went before it alone.
 */
#include "frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "expect_error.h"
#include "run_time_error.h"

namespace tick {
namespace {

using test::error_of;

// Records what reaches the wire, one entry per call, so a frame split over calls shows.
struct RecordingLink final : FrameSink {
    // Set to false by the table's closed cases before sending; the link itself never changes it.
    bool open = true;
    std::vector<std::vector<std::uint8_t>> calls;

    bool is_open() const override { return open; }
    // The bytes are copied because a span does not own them, and the checks read them after the
    // send has returned.
    void send_bytes(std::span<const std::uint8_t> bytes) override {
        calls.emplace_back(bytes.begin(), bytes.end());
    }
    // Joins the calls in order, which loses where one ended and the next began; a check on a split
    // frame has to look at calls instead.
    std::vector<std::uint8_t> wire() const {
        std::vector<std::uint8_t> all;
        for (const auto& call : calls) all.insert(all.end(), call.begin(), call.end());
        return all;
    }
};

using Bytes = std::vector<std::uint8_t>;

struct FrameCase {
    std::string name;
    // Takes the link as an argument, so that the table can be built before any link exists and
    // each case can run on one of its own.
    std::function<void(FrameSink&)> send;
    bool open;
    Bytes wire;  // what reaches the wire: the whole frame, or nothing of it
    // 0 stands for a send that raises no error.
    int error;
};

// Captures by copy: the returned function runs after command and value have gone out of scope.
std::function<void(FrameSink&)> parameter(int command, float value) {
    return [=](FrameSink& link) { send_parameter_frame(link, command, value); };
}

// The address is a double, not a float as for a parameter: 2147483647 is exact in a double, but a
// float would round it to 2147483648 and turn the illegal call into an overflow.
std::function<void(FrameSink&)> graphics(double address, int bitmap_byte) {
    return [=](FrameSink& link) { send_graphics_frame(link, address, bitmap_byte); };
}

// A value is rounded and split by 256, then the high part is judged before the low one. For a
// parameter, 8388607 gives high 32767, which fits 16 bits but not a byte: illegal function call.
// 8388608 gives high 32768, beyond 16 bits: overflow. For a graphics address, 0x7F001234 has high
// part 0x7F0012, whose low 16 bits are 0x0012, so 0x12 and 0x34 go out.
TEST(Frames, OutcomeTable) {
    const std::function<void(FrameSink&)> store = [](FrameSink& link) { send_store_frame(link); };
    const std::vector<FrameCase> cases{
        // Parameter frames: value -> command, high, low.
        {"zero", parameter(1, 0.0f), true, {1, 0, 0}, 0},
        {"255", parameter(2, 255.0f), true, {2, 0, 255}, 0},
        {"256", parameter(3, 256.0f), true, {3, 1, 0}, 0},
        {"65535", parameter(18, 65535.0f), true, {18, 255, 255}, 0},
        {"half to even 0.5", parameter(1, 0.5f), true, {1, 0, 0}, 0},
        {"half to even 1.5", parameter(1, 1.5f), true, {1, 0, 2}, 0},
        {"half to even 2.5", parameter(1, 2.5f), true, {1, 0, 2}, 0},
        {"255.5 carries", parameter(1, 255.5f), true, {1, 1, 0}, 0},
        {"256.5", parameter(1, 256.5f), true, {1, 1, 0}, 0},
        {"300.6", parameter(1, 300.6f), true, {1, 1, 45}, 0},
        {"65534.5", parameter(1, 65534.5f), true, {1, 255, 254}, 0},
        {"65535.4", parameter(1, 65535.4f), true, {1, 255, 255}, 0},
        {"-0.5", parameter(1, -0.5f), true, {1, 0, 0}, 0},
        {"300 from a file", parameter(13, 300.0f), true, {13, 1, 44}, 0},
        // Failing frames: nothing of the frame goes out; the error is the first byte's.
        {"65535.5 high byte 256", parameter(1, 65535.5f), true, {}, error::illegal_function_call},
        {"-1 low byte", parameter(5, -1.0f), true, {}, error::illegal_function_call},
        {"-3 low byte", parameter(5, -3.0f), true, {}, error::illegal_function_call},
        {"-256 high byte", parameter(1, -256.0f), true, {}, error::illegal_function_call},
        {"high 32767", parameter(1, 8388607.0f), true, {}, error::illegal_function_call},
        {"high 32768", parameter(1, 8388608.0f), true, {}, error::overflow},
        {"high -32768", parameter(1, -8388608.0f), true, {}, error::illegal_function_call},
        {"high below -32768", parameter(1, -8388864.0f), true, {}, error::overflow},
        {"3E+09 beyond 32 bits", parameter(1, 3e9f), true, {}, error::overflow},
        {"-3E+09 beyond 32 bits", parameter(1, -3e9f), true, {}, error::overflow},
        {"2^31 beyond 32 bits", parameter(1, 2147483648.0f), true, {}, error::overflow},
        {"-2^31 splits, high byte overflows",
         parameter(1, -2147483648.0f),
         true,
         {},
         error::overflow},
        // A closed link fails at the first byte, before the byte rules, after the split.
        {"closed", parameter(1, 7.0f), false, {}, error::bad_file_name_or_number},
        {"closed 65535.5", parameter(1, 65535.5f), false, {}, error::bad_file_name_or_number},
        {"closed high 32768", parameter(1, 8388608.0f), false, {}, error::bad_file_name_or_number},
        {"closed 3E+09", parameter(1, 3e9f), false, {}, error::overflow},
        // The store frame.
        {"store", store, true, {19, 0, 0}, 0},
        {"store closed", store, false, {}, error::bad_file_name_or_number},
        // Graphics frames: address, bitmap byte -> 0, high, low, inverted byte.
        {"graphics 0", graphics(0, 0), true, {0, 0, 0, 255}, 0},
        {"graphics 65535", graphics(65535, 255), true, {0, 255, 255, 0}, 0},
        {"graphics inverts", graphics(300, 15), true, {0, 1, 44, 240}, 0},
        {"graphics half to even", graphics(2.5, 0), true, {0, 0, 2, 255}, 0},
        {"graphics 65536", graphics(65536, 0), true, {}, error::illegal_function_call},
        {"graphics 65536*2+3",
         graphics(65536.0 * 2 + 3, 0),
         true,
         {},
         error::illegal_function_call},
        {"graphics -1", graphics(-1, 0), true, {}, error::illegal_function_call},
        {"graphics -256", graphics(-256, 0), true, {}, error::illegal_function_call},
        // Beyond +-32767 only the low 16 bits of a part count: no Overflow, and a wrap to 0..255
        // passes.
        {"graphics high 32768 wraps negative",
         graphics(8388608, 0),
         true,
         {},
         error::illegal_function_call},
        {"graphics high 65536 wraps to 0", graphics(16777216.0 + 5, 1), true, {0, 0, 5, 254}, 0},
        {"graphics high 65539 wraps to 3",
         graphics(16777216.0 + 3 * 256 + 7, 0),
         true,
         {0, 3, 7, 255},
         0},
        {"graphics near 2^31 wraps", graphics(0x7F001234, 0), true, {0, 0x12, 0x34, 255}, 0},
        {"graphics 2^31 - 1", graphics(2147483647.0, 0), true, {}, error::illegal_function_call},
        {"graphics beyond 2^31", graphics(2147483648.0, 0), true, {}, error::overflow},
        {"graphics closed", graphics(65536, 0), false, {}, error::bad_file_name_or_number},
        {"graphics closed beyond 2^31", graphics(3e9, 0), false, {}, error::overflow},
    };
    for (const auto& c : cases) {
        // A new link for each case, so that no bytes carry over into the next comparison.
        RecordingLink link;
        link.open = c.open;
        EXPECT_EQ(error_of([&] { c.send(link); }), c.error) << c.name;
        EXPECT_EQ(link.wire(), c.wire) << c.name;
        // At most one call rather than exactly one, because a failing case makes none. The
        // comparison of the joined bytes above would not notice a split.
        EXPECT_LE(link.calls.size(), 1u) << c.name << ": a frame goes out in one call";
    }
}

// After a stop in the third frame of an upload the earlier frames stay sent, whole.
TEST(Frames, StopInThirdFrameKeepsEarlierFrames) {
    RecordingLink link;
    send_parameter_frame(link, 1, 10.0f);
    send_parameter_frame(link, 2, 65535.0f);
    // -1 splits into high 0 and low -1, so the command and the high byte are valid by themselves.
    // A sender that passed bytes on as it checked them would leave 3, 0 on the wire.
    EXPECT_EQ(error_of([&] { send_parameter_frame(link, 3, -1.0f); }),
              error::illegal_function_call);
    EXPECT_EQ(link.wire(), (Bytes{1, 0, 10, 2, 255, 255}));
}

TEST(Frames, SplitWordParts) {
    struct Split {
        double x;
        std::int32_t high;
        std::int32_t low;
    };
    // The value is rounded half to even first, then divided with truncation towards zero, so the
    // low part takes the sign of the value: -300 is -1 * 256 - 44. Rounding comes before the
    // split, as -255.5 shows: it becomes -256 and gives -1 and 0.
    for (const Split& s : std::vector<Split>{{65535, 255, 255},
                                             {256, 1, 0},
                                             {-5, 0, -5},
                                             {-300, -1, -44},
                                             {-255.4, 0, -255},
                                             {-255.5, -1, 0},
                                             {3.5, 0, 4},
                                             {-2147483648.0, -8388608, 0},
                                             {2147483647.4, 8388607, 255}}) {
        EXPECT_EQ(split_word(s.x), std::make_pair(s.high, s.low)) << s.x;
    }
    // The 32-bit limit applies after rounding: 2147483647.4 in the table above still fits, while
    // .5 goes to the even 2147483648 and does not.
    EXPECT_EQ(error_of([] { split_word(2147483647.5); }), error::overflow);
    EXPECT_EQ(error_of([] { split_word(-2147483648.6); }), error::overflow);
    // NaN compares false with every bound, so a range check has to be written in a way that still
    // rejects it.
    EXPECT_EQ(error_of([] { split_word(std::nan("")); }), error::overflow);
}

TEST(Frames, ByteRules) {
    EXPECT_EQ(strict_byte(254.5), 254);
    EXPECT_EQ(strict_byte(-0.4), 0);
    EXPECT_EQ(error_of([] { strict_byte(255.5); }), error::illegal_function_call);
    // Within 16 bits but outside 0 to 255 is an illegal call; only a rounded value outside -32768
    // to 32767 is an overflow.
    EXPECT_EQ(error_of([] { strict_byte(32767); }), error::illegal_function_call);
    EXPECT_EQ(error_of([] { strict_byte(-32768); }), error::illegal_function_call);
    // The half goes to the even 32768, one past the limit.
    EXPECT_EQ(error_of([] { strict_byte(32767.5); }), error::overflow);
    EXPECT_EQ(error_of([] { strict_byte(-32768.6); }), error::overflow);
    EXPECT_EQ(error_of([] { strict_byte(1e300); }), error::overflow);
    // Held as single precision first: 254.5000001 is 254.5 there, which goes to the even 254.
    EXPECT_EQ(strict_byte(254.5000001), 254);
    EXPECT_EQ(wrapping_byte(255), 255);
    // 65543 keeps only its low 16 bits, which are 7.
    EXPECT_EQ(wrapping_byte(65536 + 7), 7);
    EXPECT_EQ(wrapping_byte(-65536), 0);
    EXPECT_EQ(error_of([] { wrapping_byte(256); }), error::illegal_function_call);
    // The low 16 bits are read as signed, so 65535 becomes -1 and fails the byte range.
    EXPECT_EQ(error_of([] { wrapping_byte(65535); }), error::illegal_function_call);
    EXPECT_EQ(error_of([] { wrapping_byte(-1); }), error::illegal_function_call);
}

}  // namespace
}  // namespace tick
