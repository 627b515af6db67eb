#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "number_text.h"
#include "run_time_error.h"

namespace tick {
namespace {

struct ReadCase {
    std::string text;
    float value;
    std::size_t end;
    int error = 0;
};

void expect_reads(const ReadCase& c) {
    const ParsedNumber got = parse_number(c.text);
    EXPECT_EQ(got.error, c.error) << '"' << c.text << '"';
    EXPECT_EQ(got.end, c.end) << '"' << c.text << '"';
    if (c.error == 0) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got.value), std::bit_cast<std::uint32_t>(c.value))
            << '"' << c.text << "\" gave " << got.value;
    }
}

TEST(ParseNumber, ReadingExamples) {
    const ReadCase cases[] = {
        {"1.5E3", 1500.0F, 5},
        {"1.5d3", 1500.0F, 5},
        {"1E", 1.0F, 2},
        {"12abc", 12.0F, 2},
        {"- 5", -5.0F, 3},
        {".5", 0.5F, 2},
        {"", 0.0F, 0},
        {"3.5E38", 0.0F, 6, error::overflow},
        {"1E-50", 0.0F, 5},
        {"40000%", 0.0F, 6, error::type_mismatch},
        {"1.5%", 0.0F, 4, error::type_mismatch},
        {"40000!", 40000.0F, 6},
        {"&HFF", 255.0F, 4},
        {"&HFFFF", -1.0F, 6},
        {"&17", 15.0F, 3},
    };
    for (const auto& c : cases) expect_reads(c);
}

// `end` is just past the last byte of the number: blanks inside it are skipped, blanks after
// it are left to the caller, and a type mark belongs to the number.
TEST(ParseNumber, BlanksAndEndPosition) {
    const ReadCase cases[] = {
        {"1 2 3", 123.0F, 5},     {"12\n3", 123.0F, 4},
        {"\t1\r\n.\t5", 1.5F, 7}, {"  12", 12.0F, 4},
        {"12  ", 12.0F, 2},       {"12 abc", 12.0F, 2},
        {"12 , 3", 12.0F, 2},     {"1.2.3", 1.2F, 3},
        {"1 E 2", 100.0F, 5},     {"1e+", 1.0F, 3},
        {"1E-x", 1.0F, 3},        {"12 dogs", 12.0F, 4},  // the d is an exponent letter
        {"12 %", 12.0F, 4},       {"12! 5", 12.0F, 3},
        {"+7", 7.0F, 2},          {"-0", 0.0F, 2},  // zero never carries a sign
        {"5.", 5.0F, 2},
    };
    for (const auto& c : cases) expect_reads(c);
}

// Text without a mantissa digit reads as 0; a lone sign or point is taken, letters, an
// exponent and a mark are not (so line entry still sees them).
TEST(ParseNumber, NoMantissaDigitReadsAsZero) {
    const ReadCase cases[] = {
        {".", 0.0F, 1},  {"-", 0.0F, 1},   {"+.", 0.0F, 2}, {"abc", 0.0F, 0},
        {"E5", 0.0F, 0}, {"   ", 0.0F, 0}, {"%", 0.0F, 0},  {"-x", 0.0F, 1},
    };
    for (const auto& c : cases) expect_reads(c);
}

TEST(ParseNumber, TypeMarks) {
    const ReadCase cases[] = {
        {"32767%", 32767.0F, 6},
        {"-32768%", -32768.0F, 7},
        {"32768%", 0.0F, 6, error::type_mismatch},
        {"-32769%", 0.0F, 7, error::type_mismatch},
        {"1E2%", 0.0F, 4, error::type_mismatch},
        {"1E%", 0.0F, 3, error::type_mismatch},
        {"1.5#", 1.5F, 4},
        {"1E3!", 1000.0F, 4},
        {"2147483647&", 2147483648.0F, 11},
        {"-2147483648&", -2147483648.0F, 12},
        {"2147483648&", 0.0F, 11, error::type_mismatch},
        {"99999999999999999999&", 0.0F, 21, error::type_mismatch},
        {"1.5&", 0.0F, 4, error::type_mismatch},
        {"0000000000000000000000000012%", 12.0F, 29},
    };
    for (const auto& c : cases) expect_reads(c);
}

TEST(ParseNumber, AmpersandForms) {
    const ReadCase cases[] = {
        {"&h7fff", 32767.0F, 6},
        {"&H8000", -32768.0F, 6},
        {"&H10000", 65536.0F, 7},
        {"&HFFFFFFFF", -1.0F, 10},
        {"&H80000000", -2147483648.0F, 10},
        {"&H7FFFFFFF", 2147483648.0F, 10},  // nearest single
        {"&H100000000", 0.0F, 11, error::overflow},
        {"&HFFFFFFFFFFFFFFFFFFFF", 0.0F, 22, error::overflow},
        {"&O17", 15.0F, 4},
        {"&o-17", -15.0F, 5},
        {"&H-FF", -255.0F, 5},
        {"&H+FF", 255.0F, 5},
        {"&H-FFFF", -65535.0F, 7},
        {"&H-80000000", -2147483648.0F, 11},
        {"&H-80000001", 0.0F, 11, error::overflow},
        {"&O37777777777", -1.0F, 13},
        {"&O40000000000", 0.0F, 13, error::overflow},
        {"&177777", -1.0F, 7},
        {"&19", 1.0F, 2},
        {"&8", 0.0F, 1},
        {"&", 0.0F, 1},
        {"&H", 0.0F, 2},
        {"&H FF", 0.0F, 2},  // no blanks inside the integer forms
        {"& 17", 0.0F, 1},
        {"&-17", 0.0F, 1},  // a sign only follows the letter
        {"&HFFG", 255.0F, 4},
        {" &HFF", 255.0F, 5},
    };
    for (const auto& c : cases) expect_reads(c);
}

// The exponent saturates, so a huge one never wraps around into an ordinary value.
TEST(ParseNumber, ExponentSaturates) {
    const ReadCase cases[] = {
        {"1E4294967297", 0.0F, 12, error::overflow},
        {"1E-4294967297", 0.0F, 13},
        {"0E99999", 0.0F, 7},
        {"1E32767", 0.0F, 7, error::overflow},
        {"1E-32767", 0.0F, 8},
        {".00001E32771", 0.0F, 12, error::overflow},
    };
    for (const auto& c : cases) expect_reads(c);
}

// Near the ends of the range the nearest single decides, with ties to even.
TEST(ParseNumber, RangeEnds) {
    const float smallest = std::bit_cast<float>(std::uint32_t{1});
    const ReadCase cases[] = {
        {"3.402823E+38", 3.402823E+38F, 12},
        {"3.4028235E38", FLT_MAX, 12},
        // Half-way between the largest single and 2^128 is 3.40282356779733661637...E38.
        {"3.40282356779733661E38", FLT_MAX, 22},
        {"3.40282356779733662E38", 0.0F, 22, error::overflow},
        {"-3.5E38", 0.0F, 7, error::overflow},
        {"1.175494E-38", 1.175494E-38F, 12},
        {"1.401298E-45", smallest, 12},
        {"7.1E-46", smallest, 7},  // just above half the smallest subnormal
        {"7E-46", 0.0F, 5},        // just below it
        {"-1E-50", 0.0F, 6},
        {"1E-40", 1E-40F, 5},
    };
    for (const auto& c : cases) expect_reads(c);
}

// Texts that lie just beside a half-way point between two singles. Rounding to double first
// lands on the half-way point and then goes to the even neighbour, the wrong one.
TEST(ParseNumber, RoundsOnceNotTwice) {
    const float one_up = 1.0F + 0x1p-23F;
    const ReadCase cases[] = {
        {"1.00000005960464478", one_up, 19},       // just above 1 + 2^-24
        {"1.00000005960464477", 1.0F, 19},         // just below it
        {"1.000000059604644775390625", 1.0F, 26},  // the tie itself: only 18 digits count
        {"1.00000017881393432", one_up, 19},       // just below 1 + 3 * 2^-24
        {"1.00000017881393433", 1.0F + 0x1p-22F, 19},
    };
    for (const auto& c : cases) expect_reads(c);
}

// Exact ties between two singles go to the even one, whether the power of ten is exact
// (whole numbers) or not (tenths); just beside a tie, the nearer one wins. Around 10^27 the
// powers of ten stop being exact in 64 bits, and below 2^-126 the subnormals begin.
TEST(ParseNumber, TiesAndRangeSeams) {
    const ReadCase cases[] = {
        {"16777217", 16777216.0F, 8},
        {"16777219", 16777220.0F, 8},
        {"8388608.5", 8388608.0F, 9},
        {"8388609.5", 8388610.0F, 9},
        {"8388608.50000001", 8388609.0F, 16},
        {"-8388609.49999999", -8388609.0F, 17},
        {"1E27", 1E27F, 4},
        {"1E28", 1E28F, 4},
        {"3355445E1", 33554448.0F, 9},  // a tie at a power above one
        {"1.17549435E-38", FLT_MIN, 14},
        {"1.1754942E-38", 1.1754942E-38F, 13},
    };
    for (const auto& c : cases) expect_reads(c);
}

// Only 18 significant digits take part; the others still set the magnitude.
TEST(ParseNumber, EighteenSignificantDigits) {
    const ReadCase cases[] = {
        // The 19th and 20th digits would lift this above 1 + 2^-24.
        {"1.0000000596046447754", 1.0F, 21},
        {"1234567890123456789012", 1.23456789012345678E21F, 22},
        {"12345678901234567890.5", 1.23456789012345678E19F, 22},
        {"0.000000000000000000000000000001", 1E-30F, 32},
        {"1" + std::string(39, '0'), 0.0F, 40, error::overflow},
        {"1" + std::string(38, '0'), 1E38F, 39},
        {"1" + std::string(400, '0') + "E-400", 1.0F, 406},
        {"." + std::string(400, '0') + "1E401", 1.0F, 406},
    };
    for (const auto& c : cases) expect_reads(c);
}

}  // namespace
}  // namespace tick
