/*
 * Tests the check of a BMP file against what tickgfx would send of it, the load-time estimate and
 * the printed report. The builders start from a sound file of ten columns, 102 bytes long: a
 * 14-byte file header, a 40-byte information header, an 8-byte palette and, from offset 62, ten
 * rows of 4 bytes. They patch or rearrange it at fixed offsets, and the tests search the findings
 * of check_bmp for words. The expected texts rest on one rule: rows are taken from the file's end
 * backwards, down to offset 62, and go to rising addresses.
 */
#include "check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "bmp_layout.h"
#include "check_report.h"
#include "load_time.h"

namespace tick {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Ten columns that differ from each other and from their mirror images.
const Bytes columns{0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF, 0x80, 0x40};

// Copies the string from sound_bmp into bytes that the tests can patch. One value of `lit` becomes
// one stored row, so the default gives the ten rows that the offsets and counts below rely on. A
// lit pixel is stored as colour 0, which is black.
Bytes sound_file(const Bytes& lit = columns) {
    const std::string file = sound_bmp(lit);
    return {file.begin(), file.end()};
}

// Overwrites four bytes in place, lowest first, as BMP stores its numbers. The file must already
// hold at + 4 bytes, since nothing here checks the index. A height of -10 arrives as 0xFFFFFFF6
// and is written F6 FF FF FF.
void put_u32(Bytes& file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// For 16-bit fields such as the bits per pixel at offset 28: the upper half of `value` is dropped
// and the bytes after the field stay as they were.
void put_u16(Bytes& file, std::size_t at, std::uint32_t value) {
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The sound file with its information header grown to `size` bytes, as later systems write it.
Bytes larger_header(std::uint32_t size) {
    Bytes file = sound_file();
    // The zeros go in at offset 54, where the 40-byte header ends, so palette and rows move back
    // together. Size 108 adds 68 bytes: the pixel data then starts at 14 + 108 + 8 = 130, and 68 /
    // 4 = 17 rows' worth of other bytes lie between offset 62 and the picture. A `size` below 40
    // would wrap the unsigned subtraction.
    file.insert(file.begin() + 54, size - 40, std::uint8_t{0});
    // Written after the insertion, so that the declared file size counts the added bytes.
    put_u32(file, 2, static_cast<std::uint32_t>(file.size()));
    put_u32(file, 10, 14 + size + 8);
    put_u32(file, 14, size);
    return file;
}

// The same picture with the 12-byte information header and 3-byte palette entries of OS/2.
Bytes os2_file() {
    const Bytes sound = sound_file();
    Bytes file(sound.begin(), sound.begin() + 14);
    // The pixel data starts at 14 + 12 + 6 = 32, so the file is 32 + 40 = 72 bytes long and only
    // (72 - 62) / 4 = 2 whole rows lie past offset 62.
    put_u32(file, 10, 14 + 12 + 6);
    // The header size, then width 8, height 10, one plane and one bit per pixel as 16-bit numbers,
    // then black and white. The height is written out here, so it must stay equal to the number of
    // `columns`.
    const Bytes info{12, 0, 0, 0, 8, 0, 10, 0, 1, 0, 1, 0, 0, 0, 0, 255, 255, 255};
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), sound.begin() + 62, sound.end());
    put_u32(file, 2, static_cast<std::uint32_t>(file.size()));
    return file;
}

// A negative height is how BMP marks rows stored from the top. The rows are reversed along with
// it, so the picture itself stays the same and only its order in the file differs; read from the
// end, its row 9 comes first.
Bytes top_down_file() {
    Bytes file = sound_file();
    put_u32(file, 22, static_cast<std::uint32_t>(-10));
    std::vector<Bytes> rows;
    // Cuts the pixel data into 4-byte rows. Its length must be a multiple of 4, or the last copy
    // would run past the end of the file.
    for (std::size_t at = 62; at < file.size(); at += 4)
        rows.emplace_back(file.begin() + at, file.begin() + at + 4);
    std::reverse(rows.begin(), rows.end());
    for (std::size_t i = 0; i < rows.size(); ++i)
        std::copy(rows[i].begin(), rows[i].end(), file.begin() + 62 + 4 * i);
    return file;
}

// Gives the caller a fresh sound file to patch, so that no case inherits the patch of another.
Bytes changed(const std::function<void(Bytes&)>& change) {
    Bytes file = sound_file();
    change(file);
    return file;
}

// A case-sensitive substring search: the whole phrase must stand inside one finding, as a phrase
// spread over two of them does not count.
bool names(const BmpVerdict& verdict, const std::string& words) {
    return std::any_of(
        verdict.findings.begin(), verdict.findings.end(),
        [&](const std::string& finding) { return finding.find(words) != std::string::npos; });
}

std::string all_findings(const BmpVerdict& verdict) {
    std::string text;
    for (const std::string& finding : verdict.findings) text += "\n  " + finding;
    return text;
}

TEST(CheckBmp, TheSoundLayoutHasNoFindingAtAnyOffsetThatFits) {
    // Ten rows from 65526 end at 65535, the last address, so a higher offset would no longer fit.
    for (const std::uint32_t offset : {0U, 1000U, 65526U}) {
        const BmpVerdict verdict = check_bmp(sound_file(), offset);
        EXPECT_TRUE(verdict.sound) << offset << all_findings(verdict);
        EXPECT_TRUE(verdict.findings.empty());
    }
    // One row, and the most rows the loader sends.
    EXPECT_TRUE(check_bmp(sound_file({0x55}), 65535).sound);
    EXPECT_TRUE(check_bmp(sound_file(Bytes(bmp_max_rows, 0x18)), 0).sound);
}

struct Departure {
    const char* what;
    Bytes file;
    std::vector<std::string> named;  // words that the findings must hold
};

// Runs at offset 0, so that an address in a finding is also the number of the row sent. With 4
// bytes added, the file is 106 bytes and the first row is read at 102, so the picture moves to
// addresses 1 to 10. With 4 bytes cut off, row 0, stored last, is lost and rows 1 to 9 go to
// addresses 0 to 8.
TEST(CheckBmp, EachDepartureIsNamedWithItsEffect) {
    const std::vector<Departure> departures{
        {"no BMP", changed([](Bytes& f) { f[0] = 'P'; }), {"no BMP file", "garbage"}},
        {"a header cut short",
         changed([](Bytes& f) { f.resize(40); }),
         {"cut short", "sends nothing"}},
        {"a 108-byte header",
         larger_header(108),
         {"108 bytes, not 40", "offset 130", "17 extra rows of header bytes",
          "file offsets 126 down to 62", "addresses 10 to 26, after the picture"}},
        {"a 124-byte header", larger_header(124), {"21 extra rows", "addresses 10 to 30"}},
        {"an OS/2 header",
         os2_file(),
         {"12 bytes (the OS/2 kind)", "offset 32", "only 2 of its 10 rows", "rows 0 to 1",
          "stops at offset 62"}},
        {"top-down rows",
         top_down_file(),
         {"top row first", "rows 9 down to 0 of the picture go to addresses 0 to 9",
          "reverse order", "reads backwards"}},
        {"colour 0 white, colour 1 black",
         changed([](Bytes& f) {
             // The palette entries lie at offset 54 for colour 0 and 58 for colour 1, 4 bytes each
             // with the top one unused.
             put_u32(f, 54, 0xFFFFFF);
             put_u32(f, 58, 0);
         }),
         {"colour 0 is #FFFFFF, not black", "every LED is the other way"}},
        {"colour 1 black",
         changed([](Bytes& f) { put_u32(f, 58, 0); }),
         {"colour 1 is #000000, not white"}},
        {"colour 0 grey",
         changed([](Bytes& f) { put_u32(f, 54, 0x202020); }),
         {"colour 0 is #202020", "no grey"}},
        {"no palette",
         changed([](Bytes& f) {
             // Offset 54 is where the 40-byte header ends, so no room is left for a palette before
             // the pixels. Offset 46 holds the number of colours used.
             put_u32(f, 10, 54);
             put_u32(f, 46, 0);
         }),
         {"offset 54", "no palette"}},
        {"16 wide",
         changed([](Bytes& f) { put_u32(f, 18, 16); }),
         {"16 pixels wide, not 8", "8 leftmost pixels", "pixels 9 to 16"}},
        {"5 wide", changed([](Bytes& f) { put_u32(f, 18, 5); }), {"3 bits of padding"}},
        {"24 bits",
         changed([](Bytes& f) { put_u16(f, 28, 24); }),
         {"24 bits per pixel, not 1", "garbage", "header's picture takes 62 + 24 x 10 = 302"}},
        {"compressed",
         changed([](Bytes& f) { put_u32(f, 30, 1); }),
         {"compressed (method 1)", "garbage"}},
        {"height 0", changed([](Bytes& f) { put_u32(f, 22, 0); }), {"no rows", "40 bytes follow"}},
        {"a row's worth of bytes after the picture",
         changed([](Bytes& f) { f.insert(f.end(), 4, std::uint8_t{0}); }),
         {"4 bytes follow the picture", "1 row of the bytes after the picture",
          "file offset 102) to address 0",
          "rows 0 to 9 of the picture go to addresses 1 to 10, not to the addresses"}},
        {"one byte after the picture",
         changed([](Bytes& f) { f.push_back(0); }),
         {"1 byte follows", "10 bytes from inside the rows", "garbage"}},
        {"the last stored row cut off",
         changed([](Bytes& f) { f.resize(f.size() - 4); }),
         {"ends 4 bytes before its picture does",
          "only 9 of its 10 rows reach the board (rows 1 to 9)",
          "rows 1 to 9 of the picture go to addresses 0 to 8"}},
    };
    // The listed words must be there, but further findings do not fail a case. EXPECT lets the
    // loop go on, so one run shows the failures of the whole table, labelled by `what`.
    for (const Departure& departure : departures) {
        const BmpVerdict verdict = check_bmp(departure.file, 0);
        EXPECT_FALSE(verdict.sound) << departure.what;
        for (const std::string& words : departure.named) {
            EXPECT_TRUE(names(verdict, words))
                << departure.what << ": no \"" << words << "\" in" << all_findings(verdict);
        }
    }
}

TEST(CheckBmp, ALargerHeaderNamesOnlyItselfAndItsExtraRows) {
    // A 108-byte header with its picture in place: the header and its extra rows, nothing else.
    const BmpVerdict verdict = check_bmp(larger_header(108), 0);
    // The table above would accept surplus findings; this count does not, so a check that reported
    // the same cause a second time in other words would fail here.
    EXPECT_EQ(verdict.findings.size(), 2U) << all_findings(verdict);
}

TEST(CheckBmp, ColourOneUnusedNeedsNoWhite) {
    // All black: no pixel has colour 1, so its palette entry does not matter.
    Bytes file = sound_file(Bytes(10, 0xFF));
    // The same entry made black is a finding in the table above, because the default columns do
    // have pixels of colour 1.
    put_u32(file, 58, 0x123456);
    EXPECT_TRUE(check_bmp(file, 0).sound) << all_findings(check_bmp(file, 0));
    // The all-white picture with colour 0 white lights every LED.
    file = sound_file(Bytes(10, 0xFF));
    put_u32(file, 54, 0xFFFFFF);
    EXPECT_TRUE(names(check_bmp(file, 0), "every LED is the other way"));
}

TEST(CheckBmp, RowsPastTheLastAddressEndTheLoad) {
    // Row 6 would need 65530 + 6 = 65536, one past the last address, so rows 0 to 5 go out and the
    // load stops. The larger header makes 10 + 17 = 27 rows, and 65510 + 26 = 65536 stops it after
    // 26.
    const BmpVerdict verdict = check_bmp(sound_file(), 65530);
    EXPECT_FALSE(verdict.sound);
    EXPECT_TRUE(names(verdict, "row 6 would go to address 65536")) << all_findings(verdict);
    EXPECT_TRUE(names(verdict, "\"Illegal function call\" after 6 of 10 rows"));
    EXPECT_TRUE(check_bmp(sound_file(), 65526).sound);
    // The rows counted are the ones the loader sends, header bytes included.
    EXPECT_TRUE(names(check_bmp(larger_header(108), 65510), "after 26 of 27 rows"));
}

TEST(CheckBmp, MoreRowsThanTheLoaderSendsLoseTheRest) {
    Bytes file = sound_file(Bytes(bmp_max_rows, 0x18));
    // A row put in front of the others is the bottom row of the picture, the last one a load from
    // the file's end would reach. The height is raised too, so header and data agree on 65537
    // rows.
    file.insert(file.begin() + 62, 4, std::uint8_t{0xFF});
    put_u32(file, 22, bmp_max_rows + 1);
    const BmpVerdict verdict = check_bmp(file, 0);
    EXPECT_TRUE(names(verdict, "65537 rows, more than the 65536")) << all_findings(verdict);
    EXPECT_TRUE(names(verdict, "only 65536 of its 65537 rows"));
    EXPECT_TRUE(names(verdict, "at most 65536 rows"));
}

TEST(CheckLoadTime, EachRowTakesTheLongerOfTheFrameAndThePause) {
    // About 4.167 ms, the least a row can take. The expected values give a pause of p the length
    // of 1000p + 1 microseconds: 4 gives 4001, below the frame, and 4.5 gives 4501, above it.
    const double frame = 4 * 10 / 9600.0;
    EXPECT_DOUBLE_EQ(row_seconds(0), frame);
    EXPECT_DOUBLE_EQ(row_seconds(-3), frame);  // no pause at all
    EXPECT_DOUBLE_EQ(row_seconds(4), frame);   // 4001 microseconds, still inside the frame
    EXPECT_DOUBLE_EQ(row_seconds(4.5), 4.501e-3);
    EXPECT_DOUBLE_EQ(row_seconds(10), 10.001e-3);
    EXPECT_DOUBLE_EQ(row_seconds(1e9), 16.777216);  // at most 2^24 passes
    EXPECT_DOUBLE_EQ(load_seconds(1000, 0), 1000 * frame);
    EXPECT_DOUBLE_EQ(load_seconds(1000, 10), 10.001);
    EXPECT_DOUBLE_EQ(load_seconds(0, 10), 0);
}

TEST(CheckLoadTime, DurationsReadAsAPersonWouldSayThem) {
    // The last case is 65536 rows at the longest pause, about 1099512 s: 305 h leave 1512 s, which
    // is 25 min.
    const std::vector<std::pair<double, std::string>> cases{
        {4.1667e-3, "4.2 ms"}, {0.0417, "42 ms"},   {4.1667, "4.2 s"},
        {59.9, "59.9 s"},      {200, "3 min 20 s"}, {16.777216 * 65536, "305 h 25 min"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(duration_text(seconds), text) << seconds;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // The condition sets `end`, and the step moves `at` behind the newline found. After the loop
    // `at` equals the size only if the text is empty or ends in a newline, which is what the check
    // below relies on.
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    EXPECT_EQ(at, text.size()) << "the text ends inside a line";
    return lines;
}

std::size_t characters(const std::string& line) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so ● counts once
    // although it takes three bytes. Counting bytes would make the drawing look wider than it is.
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

TEST(CheckReport, WrapsAtSpacesAndCutsOnlyAWordWiderThanTheLine) {
    EXPECT_EQ(wrap_text("aa bb cc", "- ", "  ", 7), "- aa bb\n  cc\n");
    EXPECT_EQ(wrap_text("abcdefghij", "", "", 4), "abcd\nefgh\nij\n");
    EXPECT_EQ(wrap_text("ab ПРИВЕТ", "", "", 9), "ab ПРИВЕТ\n");  // letters, not bytes
}

TEST(CheckReport, TheVerdictFindingsDrawingAndLoadTime) {
    CheckOptions options;
    options.file = "LOGO.BMP";
    options.offset = 100;
    options.pause = 10;
    const CheckReport sound = check_report(options, sound_file());
    EXPECT_TRUE(sound.sound);
    const auto lines = lines_of(sound.text);
    // ASSERT rather than EXPECT: with fewer lines the indexing below would run out of range.
    ASSERT_EQ(lines.size(), 14U) << sound.text;
    EXPECT_EQ(lines[0], "LOGO.BMP: sound: tickgfx sends exactly the picture.");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].rfind("address 100", 0), 0U) << lines[2];
    // Column 100 is 0x01: only its top LED (bit 0) is lit.
    EXPECT_EQ(lines[4], "bit 0   ●●●●●●●●··");
    // Bit 7 is set in 0xFF and 0x80 only, the eighth and ninth columns.
    EXPECT_EQ(lines[11], "bit 7   ·······●●·");
    EXPECT_EQ(lines[12], "10 columns, addresses 100 to 109.");
    EXPECT_EQ(lines[13], "The load takes about 100 ms at pause factor 10 (10 ms a row).");

    options.flip = true;
    // A name without spaces, longer than a line of 80, has to be cut: 80 letters fill the first
    // line and the other 20 stand before the verdict on the next.
    options.file = std::string(100, 'L');
    const CheckReport unsound = check_report(options, top_down_file());
    EXPECT_FALSE(unsound.sound);
    for (const std::string& line : lines_of(unsound.text)) EXPECT_LE(characters(line), 80U) << line;
    EXPECT_NE(unsound.text.find(std::string(20, 'L') + ": unsound: tickgfx does not send exactly"),
              std::string::npos);
    EXPECT_NE(unsound.text.find("\n- rows 9 down to 0"), std::string::npos) << unsound.text;
    // Flipped, bit 7 is drawn on top: of the reversed columns 0x40, 0x80, 0xFF ... only the
    // second and third light it.
    EXPECT_NE(unsound.text.find("\nbit 7   ·●●·······\nbit 6"), std::string::npos) << unsound.text;

    // 65 bytes leave 3 after offset 62, less than one row of 4, so there is nothing to send and no
    // drawing.
    const CheckReport nothing = check_report(options, Bytes(65, 0));
    EXPECT_NE(nothing.text.find("Nothing is drawn: tickgfx sends nothing of this file."),
              std::string::npos);
    EXPECT_EQ(nothing.text.find("bit 0"), std::string::npos);
}

// check reads only a large file's two ends; past 2^24 bytes the loader's positions are rounded
// with the length, down (2^24 + 1: the last row reads a byte below the last 256 KiB) or up.
TEST(CheckReport, ALargeFileReadAtItsEndsIsReportedAsWhole) {
    // Single precision has steps of 2 above 2^24 and resolves a tie to the even neighbour, so 2^24
    // + 1 becomes 2^24 and 2^24 + 3 becomes 2^24 + 4: one length for each direction.
    for (const std::size_t length : {(std::size_t{1} << 24) + 1, (std::size_t{1} << 24) + 3}) {
        Bytes file(length);
        for (std::size_t i = 0; i < length; ++i) {
            // The bytes vary with their position, so that a row read at the wrong place tends to
            // change the report.
            file[i] = static_cast<std::uint8_t>(i * 7 ^ i >> 8);
        }
        const std::span<const std::uint8_t> bytes(file);
        // The view carries the full length but only the first and last bytes. Its spans point into
        // `file`, which must outlive it.
        const BmpFileView ends{length, bytes.first(check_head_bytes),
                               bytes.last(check_tail_bytes(length))};
        const CheckOptions options;
        const CheckReport whole = check_report(options, BmpFileView::whole(bytes));
        EXPECT_NE(whole.text.find("65536 columns"), std::string::npos) << length;
        // The texts are long: only whether they are the same is shown.
        EXPECT_TRUE(check_report(options, ends).text == whole.text) << length;
    }
}

}  // namespace
}  // namespace tick
