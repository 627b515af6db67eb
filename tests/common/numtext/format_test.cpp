#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "number_text.h"

namespace tick {
namespace {

struct FormatCase {
    float value;
    const char* display;
    const char* plain;
};

TEST(FormatNumber, WorkedExamples) {
    const FormatCase cases[] = {
        {0.0F, " 0 ", "0"},
        {-0.0F, " 0 ", "0"},
        {1.0F, " 1 ", "1"},
        {-1.0F, "-1 ", "-1"},
        {0.5F, " .5 ", ".5"},
        {-0.5F, "-.5 ", "-.5"},
        {19.0F, " 19 ", "19"},
        {255.5F, " 255.5 ", "255.5"},
        {65535.0F, " 65535 ", "65535"},
        {1000000.0F, " 1000000 ", "1000000"},
        {1e7F, " 1E+07 ", "1E+07"},
        {16777216.0F, " 1.677722E+07 ", "1.677722E+07"},
        {0.1F, " .1 ", ".1"},
        {2.0F / 3.0F, " .6666667 ", ".6666667"},
        {1e-7F, " .0000001 ", ".0000001"},
        {1.5e-7F, " 1.5E-07 ", "1.5E-07"},
        {FLT_MAX, " 3.402823E+38 ", "3.402823E+38"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_display(c.value), c.display) << c.plain;
        EXPECT_EQ(format_plain(c.value), c.plain) << c.plain;
    }
}

// The edges of the fixed form, the exponent digits and the eighth-digit rounding.
TEST(FormatNumber, FormBoundariesAndRounding) {
    const FormatCase cases[] = {
        {9999999.0F, " 9999999 ", "9999999"},
        {-9999999.0F, "-9999999 ", "-9999999"},
        {1.25e-5F, " .0000125 ", ".0000125"},
        {0.0000125F * 10, " .000125 ", ".000125"},
        {123.25F, " 123.25 ", "123.25"},
        {1234567.0F, " 1234567 ", "1234567"},
        {0.001F, " .001 ", ".001"},
        {1e-10F, " 1E-10 ", "1E-10"},
        {1e20F, " 1E+20 ", "1E+20"},
        {-3.0e9F, "-3E+09 ", "-3E+09"},
        // Whole numbers that are exact multiples of a power of ten above the seventh digit.
        {1.5e9F, " 1.5E+09 ", "1.5E+09"},
        {1e10F, " 1E+10 ", "1E+10"},
        {std::bit_cast<float>(std::uint32_t{1}), " 1.401298E-45 ", "1.401298E-45"},
        {FLT_MIN, " 1.175494E-38 ", "1.175494E-38"},
        // 8 digits whose eighth is an exact 5: halves go up in magnitude, not to even.
        {10000005.0F, " 1.000001E+07 ", "1.000001E+07"},
        {-10000005.0F, "-1.000001E+07 ", "-1.000001E+07"},
        {10000025.0F, " 1.000003E+07 ", "1.000003E+07"},
        {1048576.5F, " 1048577 ", "1048577"},
        {10000004.0F, " 1E+07 ", "1E+07"},
        // 9.99999968265522...E-23: a carry out of the seventh digit gives the digit 1.
        {std::bit_cast<float>(std::uint32_t{0x1AF1C900}), " 1E-22 ", "1E-22"},
        // 0.0999999940395355...: the eighth digit is 4, so nothing rounds up, and the last
        // digit at 10^-8 asks for the exponent form.
        {std::nextafter(0.1F, 0.0F), " 9.999999E-02 ", "9.999999E-02"},
        // 0.1000000089406967...: the eighth digit is 0; the nonzero ones after it are ignored.
        {std::nextafter(0.1F, 1.0F), " .1 ", ".1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_display(c.value), c.display) << c.plain;
        EXPECT_EQ(format_plain(c.value), c.plain) << c.plain;
    }
}

// The eighth digit of the exact value alone decides; later digits never do.
TEST(FormatNumber, EighthDigitAloneDecides) {
    // 0.5 + 2^-24 = 0.50000005960464477...: eighth digit 5, rounds up.
    EXPECT_EQ(format_plain(0.5F + 0x1p-24F), ".5000001");
    // 4 - 2^-22 = 3.99999976158142089...: rounds up with a carry through every digit.
    EXPECT_EQ(format_plain(4.0F - 0x1p-22F), "4");
    // 1 + 2^-23 = 1.00000011920928955...: eighth digit 1, the rest is dropped.
    EXPECT_EQ(format_plain(1.0F + 0x1p-23F), "1");
}

TEST(FormatNumber, NonFiniteValuesStillGiveText) {
    EXPECT_EQ(format_display(INFINITY), " INF ");
    EXPECT_EQ(format_plain(-INFINITY), "-INF");
    EXPECT_EQ(format_plain(NAN), "NAN");
}

}  // namespace
}  // namespace tick
