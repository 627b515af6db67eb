#pragma once
// A console font in the PSF format, version 1 or 2, read from its bytes: the cell size, the
// glyphs' pixels and which glyph draws which Unicode character.
//
//   read_psf_font  the font in `bytes` (uncompressed); refuses one that the line cannot show
//   glyph_pixel    whether a pixel of a glyph is set
//
// read_psf_font throws a BitmapToolFailure whose message names the font: with status 3 for a
// file that is not a PSF font or is cut short or damaged, with status 4 for a font without a
// Unicode table, larger than the line's 8 LEDs, or with more or longer sequences than the
// limits below.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tick {

// The line is 8 LEDs high.
inline constexpr int psf_max_height = 8;

// A console font's sequences are a letter and a mark or two, a few hundred of them; far more,
// or far longer ones, would only make every character of a text a long search.
inline constexpr std::size_t psf_max_sequences = 65536;
inline constexpr std::size_t psf_max_sequence_length = 16;

struct PsfFont {
    std::string name;  // the file it came from, for messages
    int width = 0;     // a glyph's cell, in pixels
    int height = 0;
    std::size_t glyph_count = 0;
    // Glyph after glyph, each `height` rows of (width + 7) / 8 bytes from the top row; the
    // leftmost pixel of a row is the high bit of its first byte.
    std::vector<std::uint8_t> pixels;
    // The glyph of each single code point, also of one that a sequence of the table composes
    // to (where no glyph names it alone).
    std::unordered_map<char32_t, std::size_t> glyph_of;
    // The glyph of each sequence of the table that stays longer than one character when
    // composed (a letter with a mark that composes nothing), and the longest one's length.
    std::map<std::u32string, std::size_t> glyph_of_sequence;
    std::size_t longest_sequence = 0;
};

PsfFont read_psf_font(std::span<const std::uint8_t> bytes, std::string_view name);

// Pixel (x, y) of a glyph, x from the left and y from the top of its cell.
bool glyph_pixel(const PsfFont& font, std::size_t glyph, int x, int y);

}  // namespace tick
