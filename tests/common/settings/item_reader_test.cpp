/*
 * Feeds file contents to ItemReader through a small byte source and checks, read by read, the
 * number, text or error that comes out. cases() pairs contents with the reads to make on them;
 * check_case runs one case on a fresh reader, and the table test repeats that with several chunk
 * sizes, since the result must not depend on how the bytes arrive. A last test compares two
 * readers over the same lines with different line ends.
 */
#include "item_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "expect_error.h"
#include "run_time_error.h"

namespace tick {
namespace {

using namespace std::string_literals;
using test::error_of;

// One read of a case: a number or a text, and what it gives (or the error it raises).
struct Read {
    // Picks read_text when true and read_number when false; the expected value of the other kind
    // is then ignored.
    bool text = false;
    float number = 0.0F;
    std::string expected_text;
    // 0 means that the read must succeed. Otherwise the expected value goes unused, as the error
    // leaves the read before the comparison.
    int error = 0;
};

Read num(float value) {
    return {false, value, {}, 0};
}
Read txt(std::string value) {
    return {true, 0.0F, std::move(value), 0};
}
Read num_fails(int number) {
    return {false, 0.0F, {}, number};
}
Read txt_fails(int number) {
    return {true, 0.0F, {}, number};
}

struct Case {
    std::string name;
    std::string bytes;
    // Made in turn on one reader, each starting where the last one stopped. For "5  ,6" the first
    // read takes the blanks and the comma too, so the second gives 6 and not an empty item.
    std::vector<Read> reads;
};

// Hands out the bytes in chunks of `chunk`, so that items and line ends fall across chunks.
ByteSource source_of(std::string bytes, std::size_t chunk) {
    // The returned function owns the bytes and its position, so it does not depend on the caller's
    // string. "1\r\n2" in chunks of 2 arrives as "1\r" and "\n2", which splits the CR LF; after
    // that a call gives 0, the end of the data.
    return [bytes = std::move(bytes), chunk, at = std::size_t{0}](std::span<char> into) mutable {
        const std::size_t count = std::min({chunk, into.size(), bytes.size() - at});
        std::copy_n(bytes.data() + at, count, into.data());
        at += count;
        return count;
    };
}

// A text as an editor saves it in UTF-16, after its mark: "\xFF\xFE" little-endian.
std::string utf16(std::u16string_view text, bool big_endian = false) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        // Л is U+041B: low byte first gives 1B 04, high byte first 04 1B. A character beyond
        // U+FFFF takes two units, each written this way.
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

const std::string logo_866 = "\x8B\x8E\x83\x8E";  // ЛОГО

// 62 is the error of a read that finds no data left. A line end is CR LF, LF CR or either one
// alone, so two CRs in a row make an empty line, which reads as 0 or as an empty text. A number
// without digits is 0 as well: that is how a second byte-order mark, or one past the start, shows
// that it was not skipped.
const std::vector<Case>& cases() {
    // Contents with a NUL need the s suffix, or the string would end there. Literals are split
    // after a hex escape where the next character would count as one more of its digits: "\x1A"
    // "2" is two bytes, "\x1A2" is a single escape. The table is built on the first call, from a
    // test body, when logo_866 already has its value.
    static const std::vector<Case> all = {
        {"crlf lines", "1\r\n2\r\n3\r\n", {num(1), num(2), num(3), num_fails(62)}},
        {"bare lf lines", "1\n2\n3\n", {num(1), num(2), num(3), num_fails(62)}},
        {"bare cr lines", "1\r2\r3", {num(1), num(2), num(3), num_fails(62)}},
        {"lf cr lines", "1\n\r2\n\r", {num(1), num(2), num_fails(62)}},
        {"two bare cr are two lines", "1\r\r2", {num(1), num(0), num(2)}},
        {"empty line reads 0", "1\r\n\r\n2\r\n", {num(1), num(0), num(2), num_fails(62)}},
        {"empty lf line reads 0", "1\n\n2\n", {num(1), num(0), num(2), num_fails(62)}},
        {"comma", "5,6\r\n", {num(5), num(6), num_fails(62)}},
        {"blanks", "5   6\r\n7", {num(5), num(6), num(7)}},
        {"blanks then comma", "5  ,6", {num(5), num(6)}},
        {"blanks then line end", "5  \r\n6 \n7", {num(5), num(6), num(7)}},
        {"leading blanks", "   -2\r\n   .5\r\n", {num(-2), num(0.5F)}},
        {"rest of item ignored", "12abc,7", {num(12), num(7)}},
        {"item without digits", "abc\r\n", {num(0)}},
        {"nul dropped in number",
         "1\0"s
         "2\r\n",
         {num(12)}},
        {"nul dropped in text",
         "\"A\0"s
         "B\"\r\n",
         {txt("AB")}},
        {"last item without line end", "1\r\n2", {num(1), num(2), num_fails(62)}},
        {"last text without line end", "\"LOGO\"", {txt("LOGO"), txt_fails(62)}},
        {"1Ah ends the data",
         "1\r\n\x1A"
         "2\r\n",
         {num(1), num_fails(62), txt_fails(62)}},
        {"1Ah inside an item",
         "12\x1A"
         "3",
         {num(12), num_fails(62)}},
        {"1Ah inside quotes",
         "\"AB\x1A"
         "CD\"",
         {txt("AB"), txt_fails(62)}},
        {"empty file", "", {num_fails(62), txt_fails(62)}},
        {"only blanks", "    ", {txt_fails(62)}},
        {"quoted text keeps line ends", "\"A\r\nB\nC\"\r\n7\r\n", {txt("A\r\nB\nC"), num(7)}},
        {"quoted text then blanks and comma", "\"LOGO\"   ,5\r\n", {txt("LOGO"), num(5)}},
        {"quoted text then blanks and line end", "\"LOGO\"  \r\n5", {txt("LOGO"), num(5)}},
        {"quoted text then another item", "\"A\"\"B\"", {txt("A"), txt("B")}},
        {"unterminated quote", "\"ABC\r\n", {txt("ABC\r\n"), txt_fails(62)}},
        {"empty quoted text", "\"\"\r\n1", {txt(""), num(1)}},
        {"unquoted text", "  hello world  ,x\r\n", {txt("hello world"), txt("x")}},
        {"unquoted text on lf lines", "abc\ndef\n", {txt("abc"), txt("def"), txt_fails(62)}},
        {"unquoted empty line", "\r\nA", {txt(""), txt("A")}},
        {"code page 866 bytes", "\"\x8F\xE0\xA8\xA2\xA5\xE2\"", {txt("\x8F\xE0\xA8\xA2\xA5\xE2")}},
        {"number read where a text stands", "\"LOGO\"\r\n", {num(0), num_fails(62)}},
        {"text read where a number stands", "12.5\r\n", {txt("12.5")}},
        {"logo file",
         "\"LOGO\"\r\n1\r\n.5\r\n0\r\n",
         {txt("LOGO"), num(1), num(0.5F), num(0), num_fails(62)}},
        {"byte-order mark at the start",
         "\xEF\xBB\xBF"
         "2\r\n3\r\n",
         {num(2), num(3)}},
        {"byte-order mark before a text", "\xEF\xBB\xBF\"LOGO\"\r\n1", {txt("LOGO"), num(1)}},
        {"byte-order mark then blanks", "\xEF\xBB\xBF  7,8", {num(7), num(8)}},
        {"byte-order mark alone", "\xEF\xBB\xBF", {num_fails(62)}},
        {"byte-order mark twice",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "5",
         {num(0)}},
        {"byte-order mark on the second line",
         "1\r\n\xEF\xBB\xBF"
         "2\r\n",
         {num(1), num(0)}},
        {"two bytes of a mark",
         "\xEF\xBB"
         "2\r\n",
         {num(0), num_fails(62)}},
        // Files as Notepad saves them: UTF-16 with its mark, or UTF-8 where the name has
        // Russian letters; both read as the code page 866 file they stand for.
        {"utf-16 file",
         utf16(u"\"ЛОГО\"\r\n1\r\n12.5\r\n"),
         {txt(logo_866), num(1), num(12.5F), num_fails(62)}},
        {"big-endian utf-16 file", utf16(u"\"ЛОГО\"\n2", true), {txt(logo_866), num(2)}},
        {"utf-16 characters without a byte",
         utf16(u"\"€\U0001F600A\"\r\n"),
         {txt("??A"), txt_fails(62)}},
        {"utf-16 odd last byte", utf16(u"7") + "\x01", {num(7), num_fails(62)}},
        {"utf-16 mark alone", "\xFF\xFE", {num_fails(62)}},
        {"utf-16 mark not at the start", "1\r\n\xFF\xFE", {num(1), txt("\xFF\xFE")}},
        {"utf-8 name", "\"\xD0\x9B\xD0\x9E\xD0\x93\xD0\x9E\"\r\n1", {txt(logo_866), num(1)}},
        {"utf-8 name after a mark and in a folder",
         "\xEF\xBB\xBF\"GFX\\\xD0\x9B\xD0\x9E\xD0\x93\xD0\x9E\"",
         {txt("GFX\\" + logo_866)}},
        {"utf-8 unquoted name", "\xD0\x9B\xD0\x9E\xD0\x93\xD0\x9E  \r\n", {txt(logo_866)}},
        // A character that the code page lacks leaves the text as it is, and so does a text
        // that is no UTF-8 (the code page's own bytes).
        {"utf-8 name beyond the code page", "\"\xE2\x82\xAC\"", {txt("\xE2\x82\xAC")}},
        {"code page 866 text that could start utf-8", "\"\xD0\x41\"", {txt("\xD0\x41")}},
        {"overflow", "3.5E38\r\n", {num_fails(6)}},
        {"type mismatch", "40000%\r\n", {num_fails(13)}},
    };
    return all;
}

void check_case(const Case& c, std::size_t chunk) {
    ItemReader reader(source_of(c.bytes, chunk));
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
        const Read& read = c.reads[i];
        SCOPED_TRACE(c.name + ", read " + std::to_string(i + 1) + ", chunk " +
                     std::to_string(chunk));
        // error_of gives 0 when nothing is raised, so one comparison covers success and failure.
        // The reads go on after an error, which shows that 62 is raised again at the end of the
        // data.
        const int error = error_of([&] {
            if (read.text) {
                EXPECT_EQ(reader.read_text(), read.expected_text);
            } else {
                EXPECT_EQ(reader.read_number(), read.number);
            }
        });
        EXPECT_EQ(error, read.error);
    }
}

TEST(ItemReader, TableOfFileContents) {
    for (const Case& c : cases()) {
        // Chunks of 1 split each CR LF, byte-order mark and UTF-16 unit, chunks of 2 split the
        // pairs that start at an odd offset, and 512 is longer than the contents in the table.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{512}}) {
            check_case(c, chunk);
        }
    }
}

// The mended line ends: a file written with bare line feeds reads as its CR LF twin.
TEST(ItemReader, LfFileReadsLikeItsCrLfTwin) {
    // Read below as one text, five numbers and one text; the empty line is the fifth number.
    const std::vector<std::string> lines = {"\"LOGO\"", "2", "70000", "-3", "12.5", "", "x y"};
    std::string crlf;
    std::string lf;
    for (const auto& line : lines) {
        crlf += line + "\r\n";
        lf += line + "\n";
    }
    ItemReader from_crlf(source_of(crlf, 512));
    ItemReader from_lf(source_of(lf, 512));
    EXPECT_EQ(from_lf.read_text(), from_crlf.read_text());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(from_lf.read_number(), from_crlf.read_number());
    // Agreement alone could hide a slip that both readers share, so the last text is checked
    // against its value. It also shows that the five numbers took exactly five lines.
    EXPECT_EQ(from_lf.read_text(), "x y");
    EXPECT_EQ(from_crlf.read_text(), "x y");
    EXPECT_THROW(from_lf.read_number(), RunTimeError);
}

}  // namespace
}  // namespace tick
