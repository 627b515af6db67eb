#pragma once
// A text drawn with a console font as the running line's columns: bit y of a column is the
// LED in row y from the top, lit where the glyph has ink.
//
//   text_characters  the code points of a UTF-8 text, composed (text_composition.h); refuses
//                    an empty text or one that is not UTF-8 (a BitmapToolFailure with status 2)
//   text_of_file     the one line of a text file (--from): without a byte-order mark at its
//                    start or the line end at its end; refuses a line end inside (status 4)
//   text_line        the columns of the characters, cell after cell or, proportionally, only
//                    their inked columns; a sequence of characters that the font names (a
//                    letter with a mark) takes its glyph. Refuses a character that the font
//                    lacks and a line longer than the graphics memory (status 4, naming the
//                    character). Given a fallback font, a character that the font lacks is
//                    drawn from it, in a cell of the font's width; one that both lack is
//                    refused, naming both.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "psf_font.h"

namespace tick {

// A character without ink takes this many blank columns in a proportional line.
inline constexpr int proportional_blank_width = 3;

struct TextLayout {
    // Blank columns between two characters; when unset, 0 between cells and 1 between
    // proportional glyphs.
    std::optional<int> gap;
    bool proportional = false;  // only each glyph's inked columns
    bool flip = false;          // for a board with bit 7 as its top LED
};

std::u32string text_characters(std::string_view text);

std::string text_of_file(std::string_view content);

std::vector<std::uint8_t> text_line(std::u32string_view characters, const PsfFont& font,
                                    const TextLayout& layout);
std::vector<std::uint8_t> text_line(std::u32string_view characters, const PsfFont& font,
                                    const PsfFont& fallback, const TextLayout& layout);

}  // namespace tick
