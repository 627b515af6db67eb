#include "psf_font.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "bmp_layout.h"
#include "text_composition.h"
#include "tool_failure.h"
#include "utf8.h"

namespace tick {

namespace {

// Version 1: two magic bytes, a mode byte and the glyph height; glyphs are 8 wide. The
// Unicode table holds, for each glyph, 16-bit code points up to 0xFFFF, with 0xFFFE before
// the sequences.
constexpr std::uint8_t psf1_magic[] = {0x36, 0x04};
constexpr std::uint8_t psf1_512_glyphs = 0x01;
constexpr std::uint8_t psf1_has_table = 0x02;
constexpr std::uint8_t psf1_has_sequences = 0x04;  // a table with sequences in it
constexpr std::size_t psf1_header_size = 4;

// Version 2: eight 32-bit words. Its table holds UTF-8 characters, for each glyph up to the
// byte 0xFF, with 0xFE before the sequences.
constexpr std::uint8_t psf2_magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint32_t psf2_has_table = 0x01;
constexpr std::size_t psf2_header_size = 32;

// A font that the line cannot show.
[[noreturn]] void refuse(std::string_view name, const std::string& why) {
    throw BitmapToolFailure(bitmap_status::cannot_draw, std::string(name) + ": " + why);
}

// A file that is no PSF font, or one cut short or damaged: it cannot be read, as a picture file
// that is no picture cannot.
[[noreturn]] void refuse_unreadable(std::string_view name, const std::string& why) {
    throw BitmapToolFailure(bitmap_status::file, std::string(name) + ": " + why);
}

std::uint32_t u32_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool starts_with(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// The cell and the glyphs' pixels, checked against what the file holds; `table` is where the
// Unicode table begins.
struct Layout {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t glyph_count = 0;
    std::uint64_t glyph_size = 0;
    std::uint64_t glyphs_at = 0;
    bool has_table = false;
};

Layout psf1_layout(std::span<const std::uint8_t> bytes) {
    Layout layout;
    layout.width = 8;
    layout.height = bytes[3];
    layout.glyph_count = (bytes[2] & psf1_512_glyphs) != 0 ? 512 : 256;
    layout.glyph_size = layout.height;
    layout.glyphs_at = psf1_header_size;
    layout.has_table = (bytes[2] & (psf1_has_table | psf1_has_sequences)) != 0;
    return layout;
}

Layout psf2_layout(std::span<const std::uint8_t> bytes, std::string_view name) {
    if (bytes.size() < psf2_header_size) refuse_unreadable(name, "cut short in its header");
    if (u32_at(bytes, 4) != 0) refuse_unreadable(name, "a PSF 2 font of an unknown version");
    Layout layout;
    layout.glyphs_at = u32_at(bytes, 8);
    layout.has_table = (u32_at(bytes, 12) & psf2_has_table) != 0;
    layout.glyph_count = u32_at(bytes, 16);
    layout.glyph_size = u32_at(bytes, 20);
    layout.height = u32_at(bytes, 24);
    layout.width = u32_at(bytes, 28);
    if (layout.glyphs_at < psf2_header_size) refuse_unreadable(name, "its header is damaged");
    if (layout.glyph_size != layout.height * ((layout.width + 7) / 8)) {
        refuse_unreadable(name, "its glyph size does not match its cell");
    }
    return layout;
}

// The sequences of a table, each with its glyph, as the table gives them.
using Sequences = std::vector<std::pair<std::u32string, std::size_t>>;

// One entry of a glyph: its single code points go to the font, its sequences to `sequences`;
// `take` gives the next code point, or 0xFFFE before a sequence and 0xFFFF at the entry's end.
template <typename Take>
void read_entry(PsfFont& font, std::size_t glyph, Sequences& sequences, Take take) {
    bool in_sequences = false;
    std::u32string sequence;
    for (;;) {
        const char32_t code = take();
        if (code == 0xFFFE || code == 0xFFFF) {
            if (!sequence.empty()) {
                if (sequences.size() == psf_max_sequences) {
                    refuse(font.name, "its Unicode table holds more than " +
                                          std::to_string(psf_max_sequences) + " sequences");
                }
                sequences.emplace_back(std::move(sequence), glyph);
            }
            sequence.clear();
            if (code == 0xFFFF) return;
            in_sequences = true;
        } else if (in_sequences) {
            if (sequence.size() == psf_max_sequence_length) {
                refuse(font.name, "its Unicode table holds a sequence longer than " +
                                      std::to_string(psf_max_sequence_length) + " characters");
            }
            sequence += code;
        } else {
            font.glyph_of.try_emplace(code, glyph);
        }
    }
}

// Each glyph's code points, from the table that starts at `at`: 16 bits each.
void read_psf1_table(std::span<const std::uint8_t> bytes, std::size_t at, PsfFont& font,
                     Sequences& sequences) {
    for (std::size_t glyph = 0; glyph < font.glyph_count; ++glyph) {
        read_entry(font, glyph, sequences, [&] {
            if (at + 2 > bytes.size())
                refuse_unreadable(font.name, "its Unicode table is cut short");
            const auto code = static_cast<char32_t>(bytes[at] | bytes[at + 1] << 8);
            at += 2;
            return code;
        });
    }
}

// UTF-8 characters, with the bytes 0xFE before a sequence and 0xFF at an entry's end.
void read_psf2_table(std::span<const std::uint8_t> bytes, std::size_t at, PsfFont& font,
                     Sequences& sequences) {
    const std::string_view table(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (std::size_t glyph = 0; glyph < font.glyph_count; ++glyph) {
        read_entry(font, glyph, sequences, [&]() -> char32_t {
            if (at >= bytes.size()) refuse_unreadable(font.name, "its Unicode table is cut short");
            if (bytes[at] == 0xFF || bytes[at] == 0xFE) return 0xFF00 | bytes[at++];
            const Utf8Char character = read_utf8(table, at);
            if (!is_character(character) || character.code >= 0xFFFE) {
                refuse_unreadable(font.name, "its Unicode table is damaged");
            }
            at += character.length;
            return character.code;
        });
    }
}

// A sequence is matched against the text as the text is looked up: composed. One that composes
// to a single character names that character's glyph, unless a glyph names it alone.
void add_sequences(const Sequences& sequences, PsfFont& font) {
    for (const auto& [sequence, glyph] : sequences) {
        const std::u32string composed = composed_text(sequence);
        if (composed.size() == 1) {
            font.glyph_of.try_emplace(composed[0], glyph);
        } else {
            font.glyph_of_sequence.try_emplace(composed, glyph);
            font.longest_sequence = std::max(font.longest_sequence, composed.size());
        }
    }
}

}  // namespace

PsfFont read_psf_font(std::span<const std::uint8_t> bytes, std::string_view name) {
    const bool version1 = starts_with(bytes, psf1_magic) && bytes.size() >= psf1_header_size;
    if (!version1 && !starts_with(bytes, psf2_magic)) refuse_unreadable(name, "not a PSF font");
    const Layout layout = version1 ? psf1_layout(bytes) : psf2_layout(bytes, name);
    if (layout.width == 0 || layout.height == 0 || layout.glyph_count == 0) {
        refuse_unreadable(name, "its header is damaged");
    }
    if (layout.width > line_max_columns) refuse(name, "its glyphs are wider than the line");
    if (layout.height > psf_max_height) {
        refuse(name, std::to_string(layout.height) + " pixels high, taller than the line's 8 LEDs");
    }
    if (!layout.has_table) {
        refuse(name, "has no Unicode table, so its glyphs cannot be found by character");
    }
    // Each factor is below 2^32, so neither product overflows.
    const std::uint64_t glyphs_end = layout.glyphs_at + layout.glyph_count * layout.glyph_size;
    if (glyphs_end > bytes.size()) refuse_unreadable(name, "cut short in its glyphs");

    PsfFont font;
    font.name = name;
    font.width = static_cast<int>(layout.width);
    font.height = static_cast<int>(layout.height);
    font.glyph_count = layout.glyph_count;
    font.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(layout.glyphs_at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(glyphs_end));
    Sequences sequences;
    if (version1) {
        read_psf1_table(bytes, glyphs_end, font, sequences);
    } else {
        read_psf2_table(bytes, glyphs_end, font, sequences);
    }
    // After every glyph's own code points, which come first.
    add_sequences(sequences, font);
    return font;
}

bool glyph_pixel(const PsfFont& font, std::size_t glyph, int x, int y) {
    const auto row_size = static_cast<std::size_t>(font.width + 7) / 8;
    const std::size_t row_at =
        (glyph * static_cast<std::size_t>(font.height) + static_cast<std::size_t>(y)) * row_size;
    const std::uint8_t byte = font.pixels[row_at + static_cast<std::size_t>(x) / 8];
    return (byte >> (7 - x % 8) & 1) != 0;
}

}  // namespace tick
