/*
 * Tests read_psf_font on PSF 1 and PSF 2 fonts built in memory, and the gzip reading through
 * is_gzip and uncompressed. Glyphs are drawn as text; psf1 and psf2 encode them with their Unicode
 * tables, and `drawn` turns a glyph of the font read back into text, so that both can be compared.
 * Refused fonts are made by patching bytes at fixed header offsets or by cutting the file, and
 * each must throw a BitmapToolFailure with the right status and message. The gzip data is made by
 * zlib itself.
 */
#include "psf_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "gzip_data.h"
#include "tool_failure.h"

namespace tick {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A glyph as the test draws it: one text row per pixel row, '#' for ink (missing rows blank); the
// single code points that name it, and a sequence (a letter with a combining mark).
struct TestGlyph {
    std::vector<std::string> rows;
    std::u32string codes;
    std::u32string sequence;
};

// Appends the four bytes lowest first, the order of the numbers in a PSF 2 header.
void put_u32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Packs each pixel row into (width + 7) / 8 bytes with the leftmost pixel in the highest bit:
// "#.#.#" becomes 10101000, or 0xA8. A row that is absent or shorter than the cell leaves its bits
// at 0.
void put_rows(Bytes& out, const TestGlyph& glyph, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int byte = 0; byte < (width + 7) / 8; ++byte) {
            unsigned bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const auto x = static_cast<std::size_t>(8 * byte) + static_cast<std::size_t>(bit);
                const auto at = static_cast<std::size_t>(y);
                const std::string row = at < glyph.rows.size() ? glyph.rows[at] : "";
                if (x < row.size() && row[x] == '#') bits |= 0x80U >> bit;
            }
            out.push_back(static_cast<std::uint8_t>(bits));
        }
    }
}

// A PSF 1 font of 256 glyphs (512 with `mode` bit 0), the given ones first, the rest blank.
Bytes psf1(int height, const std::vector<TestGlyph>& glyphs, std::uint8_t mode = 0x02) {
    // Mode bit 0 doubles the number of glyphs. The file has no field for the count, so the blank
    // glyphs must be written out in full.
    const std::size_t count = (mode & 0x01) != 0 ? 512 : 256;
    Bytes out = {0x36, 0x04, mode, static_cast<std::uint8_t>(height)};
    for (std::size_t i = 0; i < count; ++i) {
        put_rows(out, i < glyphs.size() ? glyphs[i] : TestGlyph{}, 8, height);
    }
    // Without bits 1 and 2 the font has no Unicode table and ends after its glyphs.
    if ((mode & 0x06) == 0) return out;
    // Table entries are 16 bits wide, lowest byte first, so a code point above U+FFFF would lose
    // its upper bits here.
    const auto put_u16 = [&out](char32_t code) {
        out.push_back(static_cast<std::uint8_t>(code & 0xFF));
        out.push_back(static_cast<std::uint8_t>(code >> 8));
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (i < glyphs.size()) {
            for (const char32_t code : glyphs[i].codes) put_u16(code);
            // FFFE opens a sequence and FFFF ends a glyph's entry. The end mark is written for
            // blank glyphs too, since an entry belongs to a glyph by its position alone.
            if (!glyphs[i].sequence.empty()) put_u16(0xFFFE);
            for (const char32_t code : glyphs[i].sequence) put_u16(code);
        }
        put_u16(0xFFFF);
    }
    return out;
}

// Encodes code points below U+10000, in at most three bytes; nothing here writes the four-byte
// form. U+0424 becomes D0 A4: 0x424 >> 6 is 0x10, and the low six bits are 0x24.
void put_utf8(Bytes& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<std::uint8_t>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<std::uint8_t>(0xC0 | code >> 6));
        out.push_back(static_cast<std::uint8_t>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<std::uint8_t>(0xE0 | code >> 12));
        out.push_back(static_cast<std::uint8_t>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (code & 0x3F)));
    }
}

// A PSF 2 font of exactly the given glyphs, with a header 4 bytes longer than the least, as
// the format allows.
Bytes psf2(int width, int height, const std::vector<TestGlyph>& glyphs, bool table = true) {
    const auto row_size = static_cast<std::uint32_t>((width + 7) / 8);
    Bytes out = {0x72, 0xB5, 0x4A, 0x86};
    put_u32(out, 0);
    // The header size, which is also where the glyphs start: 32 bytes of fields and the extra
    // word.
    put_u32(out, 36);
    // The fields from here on are the table flag at offset 12, glyph count at 16, bytes per glyph
    // at 20, height at 24 and width at 28. The refusal tests patch some of them by these offsets.
    put_u32(out, table ? 1 : 0);
    put_u32(out, static_cast<std::uint32_t>(glyphs.size()));
    put_u32(out, row_size * static_cast<std::uint32_t>(height));
    put_u32(out, static_cast<std::uint32_t>(height));
    put_u32(out, static_cast<std::uint32_t>(width));
    put_u32(out, 0xDEADBEEF);  // the header's extra word, skipped
    for (const TestGlyph& glyph : glyphs) put_rows(out, glyph, width, height);
    if (!table) return out;
    for (const TestGlyph& glyph : glyphs) {
        for (const char32_t code : glyph.codes) put_utf8(out, code);
        // FE opens a sequence and FF ends the entry. Neither byte occurs in UTF-8, so they cannot
        // be taken for part of a character.
        if (!glyph.sequence.empty()) out.push_back(0xFE);
        for (const char32_t code : glyph.sequence) put_utf8(out, code);
        out.push_back(0xFF);
    }
    return out;
}

// The picture of a glyph as the font gives it back.
std::vector<std::string> drawn(const PsfFont& font, std::size_t glyph) {
    // Reads through glyph_pixel, so the rows are as wide as the font's cell: a glyph drawn 5 wide
    // in a PSF 1 font comes back 8 wide with dots on the right.
    std::vector<std::string> rows;
    for (int y = 0; y < font.height; ++y) {
        std::string row;
        for (int x = 0; x < font.width; ++x) row += glyph_pixel(font, glyph, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

const TestGlyph blank = {{".....", ".....", ".....", ".....", ".....", "....."}, U" ", U""};
// И is named twice: the first glyph wins. Ж with a breve is Ӂ composed, which no glyph names
// alone.
const TestGlyph letter_i = {
    {"#...#", "#..##", "#.#.#", "##..#", "#...#", "....."}, U"ИI", U"Ж\u0306"};
// Names И again after letter_i has done so, which lets the tests see which glyph keeps the
// character.
const TestGlyph letter_zhe = {{"#.#.#", ".###.", "..#..", ".###.", "#.#.#", "....."}, U"ЖИ", U""};

TEST(PsfFont, Version1GivesItsCellsPixelsAndCharacters) {
    const std::vector<TestGlyph> glyphs = {blank, letter_i, letter_zhe};
    const PsfFont font = read_psf_font(psf1(6, glyphs), "small.psf");
    EXPECT_EQ(font.name, "small.psf");
    EXPECT_EQ(font.width, 8);
    EXPECT_EQ(font.height, 6);
    EXPECT_EQ(font.glyph_count, 256U);
    // И stays with glyph 1 although glyph 2 names it too. The sequence of Ж and a breve is entered
    // as the single character Ӂ, so the map of sequences below is empty.
    const std::unordered_map<char32_t, std::size_t> expected = {
        {U' ', 0}, {U'И', 1}, {U'I', 1}, {U'Ж', 2}, {U'Ӂ', 1}};
    EXPECT_EQ(font.glyph_of, expected);
    EXPECT_TRUE(font.glyph_of_sequence.empty());
    EXPECT_EQ(drawn(font, 2), (std::vector<std::string>{"#.#.#...", ".###....", "..#.....",
                                                        ".###....", "#.#.#...", "........"}));
}

TEST(PsfFont, Version1With512GlyphsReachesTheUpperHalf) {
    std::vector<TestGlyph> glyphs(300);
    // Index 299 lies past the 256 glyphs of the smaller kind. It is found only if both the glyphs
    // and the table entries are counted up to 512.
    glyphs[299] = letter_zhe;
    const PsfFont font = read_psf_font(psf1(6, glyphs, 0x03), "big.psf");
    EXPECT_EQ(font.glyph_count, 512U);
    EXPECT_EQ(font.glyph_of.at(U'Ж'), 299U);
    EXPECT_EQ(drawn(font, 299)[1], ".###....");
}

TEST(PsfFont, Version2TakesAnyWidthAndAUtf8Table) {
    // 10 pixels wide: two bytes a row, the second one only half used.
    const TestGlyph wide = {{"#........#", ".#......#.", "..######..", "..#....#..", "..#....#..",
                             "..######..", ".#......#.", "#........#"},
                            U"Ф",
                            U"Ф\u0301"};
    const TestGlyph empty = {std::vector<std::string>(8, ""), U" ", U""};
    const PsfFont font = read_psf_font(psf2(10, 8, {empty, wide}), "wide.psfu");
    EXPECT_EQ(font.width, 10);
    EXPECT_EQ(font.height, 8);
    EXPECT_EQ(font.glyph_count, 2U);
    const std::unordered_map<char32_t, std::size_t> expected = {{U' ', 0}, {U'Ф', 1}};
    EXPECT_EQ(font.glyph_of, expected);
    // Ф with an acute composes to nothing: the sequence stays one.
    const std::map<std::u32string, std::size_t> sequences = {{U"Ф\u0301", 1}};
    EXPECT_EQ(font.glyph_of_sequence, sequences);
    EXPECT_EQ(font.longest_sequence, 2U);
    // Compares pixels on both sides of the byte boundary: the row "#........#" is stored as 80 40,
    // its tenth pixel in the second bit of the second byte.
    EXPECT_EQ(drawn(font, 1), wide.rows);
}

TEST(PsfFont, AFontThatCannotBeReadOrShownIsRefusedByName) {
    const std::vector<TestGlyph> glyphs = {blank, letter_i};
    const std::vector<TestGlyph> tall = {
        {std::vector<std::string>(9, "#"), U"I", U""},
        {std::vector<std::string>(9, "."), U" ", U""},
    };
    Bytes no_version_2 = psf2(5, 6, glyphs);
    // Offset 4 is the version, which psf2 writes as 0.
    no_version_2[4] = 1;
    Bytes bad_glyph_size = psf2(5, 6, glyphs);
    // A cell 5 wide and 6 high takes 1 x 6 = 6 bytes, so a declared size of 7 contradicts it.
    bad_glyph_size[20] = 7;
    Bytes bad_utf8 = psf2(5, 6, glyphs);
    // The byte before the last FF is the second byte of U+0306, which has to be a continuation
    // byte.
    bad_utf8[bad_utf8.size() - 2] = 0xC3;  // a lead byte before the glyph's end mark
    const Bytes whole = psf1(6, glyphs);
    // The 4-byte header and 256 glyphs of 6 bytes end at 1540. One byte less cuts the glyphs;
    // exactly this length leaves a font whose mode promises a table that is not there.
    const std::size_t glyphs_end = 4 + 256 * 6;

    // A header that declares more glyphs, or glyphs further on, than the file holds: refused
    // before anything is taken from it.
    Bytes huge_count = psf2(5, 6, glyphs);
    // A count of 2^32 - 1 times 6 bytes a glyph does not fit in 32 bits, so a size worked out at
    // that width would wrap and could look as if it fitted.
    huge_count[16] = huge_count[17] = huge_count[18] = huge_count[19] = 0xFF;
    Bytes far_glyphs = psf2(5, 6, glyphs);
    far_glyphs[8] = far_glyphs[9] = far_glyphs[10] = far_glyphs[11] = 0xFF;

    // Two kinds of refusal are kept apart: `unreadable` for a file that is no font or is damaged,
    // and `cannot_draw` for a font in order that lacks a table or is too tall for the line.
    constexpr int unreadable = bitmap_status::file;
    constexpr int cannot_draw = bitmap_status::cannot_draw;
    const std::vector<std::tuple<Bytes, int, std::string>> cases = {
        {{'B', 'M', 0, 0, 0, 0}, unreadable, "F: not a PSF font"},
        {{0x36, 0x04, 0x02}, unreadable, "F: not a PSF font"},
        {psf1(6, glyphs, 0x00), cannot_draw, "F: has no Unicode table"},
        {psf2(5, 6, glyphs, false), cannot_draw, "F: has no Unicode table"},
        {psf1(9, tall), cannot_draw, "F: 9 pixels high, taller than the line's 8 LEDs"},
        {psf2(5, 16, {{std::vector<std::string>(16, "#"), U"I", U""}}), cannot_draw,
         "F: 16 pixels high, taller than the line's 8 LEDs"},
        {psf1(0, {}), unreadable, "F: its header is damaged"},
        {{whole.begin(), whole.begin() + glyphs_end - 1}, unreadable, "F: cut short in its glyphs"},
        {huge_count, unreadable, "F: cut short in its glyphs"},
        {far_glyphs, unreadable, "F: cut short in its glyphs"},
        {{whole.begin(), whole.end() - 1}, unreadable, "F: its Unicode table is cut short"},
        {{whole.begin(), whole.begin() + glyphs_end},
         unreadable,
         "F: its Unicode table is cut short"},
        {{0x72, 0xB5, 0x4A, 0x86, 0}, unreadable, "F: cut short in its header"},
        {no_version_2, unreadable, "F: a PSF 2 font of an unknown version"},
        {bad_glyph_size, unreadable, "F: its glyph size does not match its cell"},
        {bad_utf8, unreadable, "F: its Unicode table is damaged"},
    };
    for (const auto& [bytes, status, message] : cases) {
        try {
            read_psf_font(bytes, "F");
            // Reached only if nothing was thrown. The messages are compared by their start, so a
            // text may go on after the words listed.
            ADD_FAILURE() << "taken: " << message;
        } catch (const BitmapToolFailure& failure) {
            EXPECT_EQ(failure.status, status) << message;
            EXPECT_EQ(std::string(failure.what()).substr(0, message.size()), message);
        }
    }
}

TEST(PsfFont, SequencesAreTakenUpToTheirLimits) {
    // A sequence that composes to nothing: Ф and acutes; `length` characters in all.
    const auto long_sequence = [](std::size_t length) {
        // `length` must be at least 1, since front() needs a character to replace. The glyph has
        // no single code point, so the sequence alone names it.
        std::u32string sequence(length, U'\u0301');
        sequence.front() = U'\u0424';
        return TestGlyph{{}, U"", sequence};
    };
    // `count` glyphs, each named by Ф and an acute only.
    const auto font_of = [&](std::size_t count) {
        // The glyphs share one sequence, so the limit tested with them counts the sequences as the
        // table holds them, not the different ones. Cells of 1 by 1 keep these fonts small.
        return std::vector<TestGlyph>(count, long_sequence(2));
    };
    const PsfFont longest =
        read_psf_font(psf2(1, 1, {blank, long_sequence(psf_max_sequence_length)}), "F");
    EXPECT_EQ(longest.longest_sequence, psf_max_sequence_length);
    // Exactly the limit is still taken; the cases below go one past it, in both font versions for
    // the length.
    EXPECT_NO_THROW(read_psf_font(psf2(1, 1, font_of(psf_max_sequences)), "F"));

    const std::vector<std::pair<Bytes, std::string>> cases = {
        {psf2(1, 1, {blank, long_sequence(psf_max_sequence_length + 1)}),
         "F: its Unicode table holds a sequence longer than 16 characters"},
        {psf1(1, {blank, long_sequence(psf_max_sequence_length + 1)}, 0x06),
         "F: its Unicode table holds a sequence longer than 16 characters"},
        {psf2(1, 1, font_of(psf_max_sequences + 1)),
         "F: its Unicode table holds more than 65536 sequences"},
    };
    for (const auto& [bytes, message] : cases) {
        try {
            read_psf_font(bytes, "F");
            ADD_FAILURE() << "taken: " << message;
        } catch (const BitmapToolFailure& failure) {
            EXPECT_EQ(failure.status, bitmap_status::cannot_draw) << message;
            EXPECT_EQ(failure.what(), message);
        }
    }
}

// `data` as gzip writes it, through zlib.
std::string gzipped(std::string_view data) {
    // A zeroed stream selects zlib's default allocator. Adding 16 to the window bits makes deflate
    // write a gzip header and trailer instead of zlib's own.
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    // deflateBound is asked after the set-up and gives room for the worst case, so a single call
    // with Z_FINISH can end the stream. The string is then cut to the bytes written.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    // next_in is not a pointer to const unless zlib is built that way, but deflate only reads the
    // input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(GzipData, ACompressedFontComesBackWholeAndAPlainOneAsItIs) {
    const Bytes font = psf1(6, {blank, letter_i, letter_zhe}, 0x03);
    const std::string plain(font.begin(), font.end());
    const std::string packed = gzipped(plain);
    ASSERT_TRUE(is_gzip(packed));
    ASSERT_LT(packed.size(), plain.size());
    using Result = std::variant<std::string, GzipFault>;
    // A limit equal to the inflated size is enough; one byte less is too_large at the end of this
    // test.
    EXPECT_EQ(uncompressed(packed, plain.size()), Result(plain));
    EXPECT_EQ(uncompressed(plain, 0), Result(plain));  // the limit is for inflated data only
    // Two members one after the other are one file to gzip.
    EXPECT_EQ(uncompressed(packed + gzipped("tail"), plain.size() + 4), Result(plain + "tail"));
    EXPECT_EQ(uncompressed("", 0), Result(""));

    std::string damaged = packed;
    // Changes bits of one byte in the middle of the file, which leaves its header and length as
    // they were.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
    const std::vector<std::pair<std::string, std::string>> refused = {
        {packed.substr(0, packed.size() / 2), "cut short in its data"},
        {packed.substr(0, packed.size() - 4), "cut short in its trailer"},
        {damaged, "damaged"},
        {packed + "junk", "followed by what is not gzip"},
    };
    // The limit is 100 bytes above the plain size, so that none of these can be refused for its
    // size. The trailer is 8 bytes, a checksum and a length, and cutting 4 removes just the
    // length.
    for (const auto& [bytes, why] : refused) {
        EXPECT_EQ(uncompressed(bytes, plain.size() + 100), Result(GzipFault::damaged)) << why;
    }
    // Past the limit is a fault of its own, also when the data is damaged further on.
    EXPECT_EQ(uncompressed(packed, plain.size() - 1), Result(GzipFault::too_large));
    EXPECT_EQ(uncompressed(packed + "junk", plain.size() - 1), Result(GzipFault::too_large));
}

}  // namespace
}  // namespace tick
