#pragma once
// Code page 866, the character set of the programs' texts and settings files, against the
// terminal's UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace tick {

// The glyph a byte shows: control codes 1-31 and 127 as their pictures, 0 as a blank.
char32_t glyph_of(unsigned char byte);

// The byte of a typed character: only the bytes 32-126 and 128-255; anything else has none.
std::optional<unsigned char> cp866_of(char32_t character);

// Every byte as its glyph, in UTF-8.
std::string utf8_from_cp866(std::string_view text);

// UTF-8 (the programs' own texts in the source) as code page 866 bytes. ASCII stays as it is;
// a character without a byte, or a broken sequence, becomes '?'.
std::string cp866_from_utf8(std::string_view text);

// A text that an editor saved as UTF-8 where code page 866 belongs (a bitmap name typed in
// Russian), as code page 866: only when it holds a character above ASCII, is UTF-8 throughout
// (as code page 866 text almost never is) and each of its characters has a byte; otherwise
// nothing, and the text is taken as code page 866.
std::optional<std::string> cp866_from_saved_utf8(std::string_view text);

// The character a byte stands for in a name or a text: the code page's letter, and below 128
// the byte itself (no pictures for control codes).
char32_t letter_of(unsigned char byte);

}  // namespace tick
