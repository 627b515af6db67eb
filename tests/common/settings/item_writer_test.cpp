#include "item_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tick {
namespace {

// Collects what reaches the file, one entry per hand-over.
struct Sink {
    std::vector<std::string> writes;
    ByteSink sink() {
        return [this](std::span<const char> bytes) {
            writes.emplace_back(bytes.begin(), bytes.end());
        };
    }
    std::string all() const {
        std::string bytes;
        for (const auto& w : writes) bytes += w;
        return bytes;
    }
};

TEST(ItemWriter, ByteExactItems) {
    struct Example {
        bool text;
        float number;
        std::string_view value;
        std::string_view bytes;
    };
    const std::vector<Example> examples = {
        {false, 1.0F, {}, "1\r\n"},
        {false, 65535.0F, {}, "65535\r\n"},
        {false, 0.5F, {}, ".5\r\n"},
        {false, -2.0F, {}, "-2\r\n"},
        {false, 0.00000015F, {}, "1.5E-07\r\n"},
        {false, -0.0F, {}, "0\r\n"},
        {true, 0.0F, "LOGO", "\"LOGO\"\r\n"},
        {true, 0.0F, "", "\"\"\r\n"},
        // No escape: an inner quote is written as it is.
        {true, 0.0F, "A\"B", "\"A\"B\"\r\n"},
    };
    for (const auto& e : examples) {
        Sink out;
        ItemWriter writer(out.sink());
        if (e.text) {
            writer.write_text(e.value);
        } else {
            writer.write_number(e.number);
        }
        writer.flush();
        EXPECT_EQ(out.all(), e.bytes);
    }
}

TEST(ItemWriter, LogoFileIsEighteenBytes) {
    Sink out;
    ItemWriter writer(out.sink());
    writer.write_text("LOGO");
    writer.write_number(1.0F);
    writer.write_number(0.5F);
    writer.write_number(0.0F);
    EXPECT_TRUE(out.writes.empty());  // still in the buffer
    writer.flush();
    const std::string expected = "\x22LOGO\x22\r\n1\r\n.5\r\n0\r\n";
    EXPECT_EQ(expected.size(), 18U);
    EXPECT_EQ(out.all(), expected);
}

// The buffer goes out whole when it is full; a long line is never broken into two lines.
TEST(ItemWriter, FullBufferGoesOutAndLongLinesStayWhole) {
    Sink out;
    ItemWriter writer(out.sink());
    const std::string long_text(1000, 'A');
    writer.write_text(long_text);
    ASSERT_EQ(out.writes.size(), 1U);
    EXPECT_EQ(out.writes[0].size(), 512U);
    writer.write_number(7.0F);
    writer.flush();
    writer.flush();  // nothing more to give
    ASSERT_EQ(out.writes.size(), 2U);
    EXPECT_EQ(out.all(), "\"" + long_text + "\"\r\n7\r\n");
}

}  // namespace
}  // namespace tick
