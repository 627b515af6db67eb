/*
 * Runs stream_rows over files whose bytes are known from their offsets and compares what reaches a
 * recording sink with frames computed independently. Each run leaves its frames, progress calls,
 * pause count and error code in one Streamed value, so a test can see how far a run got before it
 * stopped. A row takes 4 bytes and the rows start after a 62-byte header; they are sent from the
 * end of the file towards it. The last test checks pause_passes by itself, without a file or a
 * link.
 */
#include "bitmap_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "any_access_file.h"
#include "bitmap_pause.h"
#include "expect_error.h"
#include "run_time_error.h"
#include "settings_folder.h"

namespace tick {
namespace {

using Frame = std::vector<std::uint8_t>;

// The frames as the controller would get them.
class RecordingLink : public FrameSink {
  public:
    std::vector<Frame> frames;
    bool is_open() const override { return true; }
    // One call is one frame. The bytes are copied because a span does not own them and may outlive
    // its buffer.
    void send_bytes(std::span<const std::uint8_t> bytes) override {
        frames.emplace_back(bytes.begin(), bytes.end());
    }
};

// What one run left behind. An error of 0 means that the run ended without one.
struct Streamed {
    std::vector<Frame> frames;
    std::vector<int> progress;  // the row index of each progress line, in order
    int pauses = 0;
    int error = 0;
};

class BitmapRows : public SettingsFolder {
  protected:
    // A file of `length` bytes whose byte at offset k is k mod 251, so every offset is known.
    static std::string numbered_bytes(std::size_t length) {
        std::string bytes(length, '\0');
        // 251 shares no factor with the 4-byte step or with 256, so an offset that is wrong by
        // either gives a different byte.
        for (std::size_t k = 0; k < length; ++k) bytes[k] = static_cast<char>(k % 251);
        return bytes;
    }

    static Streamed stream(const std::string& bytes, float load_offset) {
        put("ROWS.bmp", bytes);
        const File bitmap = open_with_any_access("ROWS.bmp");
        RecordingLink link;
        LoaderSettings settings{"ROWS", 1.0F, 0.0F, load_offset};
        Streamed run;
        // Pauses are counted, not waited for. The empty optional lets the run go on to the next
        // row.
        const RowSteps steps{[&](int n) { run.progress.push_back(n); },
                             [&] {
                                 ++run.pauses;
                                 return std::optional<RunEnd>();
                             }};
        run.error = test::error_of([&] { stream_rows(bitmap, link, settings, steps); });
        // Taken after the error is caught, so the frames sent before a failure are still there to
        // check.
        run.frames = link.frames;
        return run;
    }

    // The expected frame: 0, the address high byte first, then the inverted data byte. frame(100,
    // 66) is {0, 0, 100, 189}, as 66 ^ 255 is 189.
    static Frame frame(int address, std::size_t offset) {
        const auto byte = static_cast<std::uint8_t>(offset % 251);
        return {0, static_cast<std::uint8_t>(address >> 8),
                static_cast<std::uint8_t>(address & 255), static_cast<std::uint8_t>(byte ^ 255)};
    }
};

// Row n is read at length - 4 * (n + 1) while that is at least 62. With 70 bytes the rows are at
// 66 and 62; 65 bytes would put the first at 61, inside the header, so nothing is sent.
TEST_F(BitmapRows, EveryFourthByteFromTheEndDownToTheHeader) {
    const Streamed seventy = stream(numbered_bytes(70), 100.0F);
    EXPECT_EQ(seventy.frames, (std::vector<Frame>{frame(100, 66), frame(101, 62)}));
    EXPECT_EQ(seventy.progress, (std::vector<int>{0, 1}));
    EXPECT_EQ(seventy.pauses, 2);  // the last frame is followed by its pause too
    EXPECT_EQ(seventy.error, 0);

    EXPECT_EQ(stream(numbered_bytes(66), 7.0F).frames, std::vector<Frame>{frame(7, 62)});
    for (const std::size_t short_length : {0, 1, 62, 65}) {
        const Streamed none = stream(numbered_bytes(short_length), 0.0F);
        EXPECT_TRUE(none.frames.empty()) << short_length;
        EXPECT_TRUE(none.progress.empty()) << short_length;
    }
}

// With 8 extra bytes two more rows would fit, at offsets 66 and 62. The cap drops them, so the
// last frame comes from offset 70.
TEST_F(BitmapRows, AtMost65536Rows) {
    for (const std::size_t extra : {0, 1, 8}) {
        const Streamed full = stream(numbered_bytes(62 + 4 * 65536 + extra), 0.0F);
        ASSERT_EQ(full.frames.size(), 65536U) << extra;
        EXPECT_EQ(full.progress.back(), 65535);
        EXPECT_EQ(full.frames.front(), frame(0, 62 + 4 * 65535 + extra));
        EXPECT_EQ(full.frames.back(), frame(65535, 62 + extra));
    }
}

// The sums are 0.5, 1.5, 2.5, 3.5 and 4.5. Ties go to the even neighbour, so two rows can share an
// address and others are skipped.
TEST_F(BitmapRows, AddressesAreTheOffsetPlusTheRowRoundedHalfToEven) {
    const Streamed half = stream(numbered_bytes(62 + 4 * 5), 0.5F);
    std::vector<int> addresses;
    for (const auto& f : half.frames) addresses.push_back(f[1] * 256 + f[2]);
    EXPECT_EQ(addresses, (std::vector<int>{0, 2, 2, 4, 4}));
}

TEST_F(BitmapRows, AnAddressOutsideTheMemoryEndsTheRunWithoutItsFrame) {
    struct Case {
        float offset;
        std::size_t frames_sent;
        std::size_t progress_lines;
    };
    const Case cases[] = {{65535.0F, 1, 2}, {65536.0F, 0, 1}, {-10.0F, 0, 1}, {-0.5F, 2, 2}};
    for (const auto& c : cases) {
        const Streamed run = stream(numbered_bytes(62 + 4 * 2), c.offset);
        EXPECT_EQ(run.frames.size(), c.frames_sent) << c.offset;
        EXPECT_EQ(run.progress.size(), c.progress_lines) << c.offset;
        EXPECT_EQ(run.error, c.frames_sent == 2 ? 0 : error::illegal_function_call) << c.offset;
    }
    EXPECT_EQ(stream(numbered_bytes(66), 65535.0F).frames, std::vector<Frame>{frame(65535, 62)});
}

TEST_F(BitmapRows, DataBytesAreTheBitmapBytesInverted) {
    // Two rows, 8 pixels each: 0 (all black) on top, 15 below it.
    std::string bitmap(62, 'H');
    // The file holds the bottom row first, so reading from the end sends the top row first. The
    // last three bytes of each row are padding and are not sent. The explicit length 4 keeps the
    // zero byte that would otherwise end the string.
    bitmap += std::string("\x0F\x01\x02\x03", 4) + std::string("\x00\x01\x02\x03", 4);
    const Streamed run = stream(bitmap, 0.0F);
    ASSERT_EQ(run.frames.size(), 2U);
    EXPECT_EQ(run.frames[0], (Frame{0, 0, 0, 255}));
    EXPECT_EQ(run.frames[1], (Frame{0, 0, 1, 240}));
}

// The count is that of a loop from 0 up to and including factor * 1000: 0.003 gives 0, 1, 2, 3, so
// 4 passes, and 0 still gives one. A negative limit gives none, and neither does NaN, since
// comparisons with it are false. A single stops growing by ones at 16777216, which is why large
// factors need a cap.
TEST(BitmapPause, PassesCountAsTheSingleCounterWould) {
    struct Case {
        float factor;
        std::uint32_t passes;
    };
    const Case cases[] = {
        {0.003F, 4},
        {0.0F, 1},
        {-0.0F, 1},
        {0.0004F, 1},
        {-1.0F, 0},
        {-0.0001F, 0},
        {5.0F, 5001},
        {0.5F, 501},
        {1e9F, most_pause_passes},
        {std::numeric_limits<float>::infinity(), most_pause_passes},
        {16777.215F, most_pause_passes},
        {std::nanf(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(pause_passes(c.factor), c.passes) << c.factor;
    // Just below the cap the count is still exact.
    EXPECT_EQ(pause_passes(16777.0F), 16777001U);
}

}  // namespace
}  // namespace tick
