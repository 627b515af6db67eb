#pragma once
// A text in decomposed form (и followed by U+0306 for й, е and U+0308 for ё), as some systems
// and editors give it, drawn with a console font, whose glyphs are named by the composed letters:
//
//   composed_text  the text with each letter and the combining marks after it composed where
//                  a letter of the Latin, Greek or Cyrillic alphabets is so made, as Unicode's
//                  canonical composition does; marks that compose nothing stay, in canonical
//                  order, after the letter

#include <string>
#include <string_view>

namespace tick {

std::u32string composed_text(std::u32string_view text);

}  // namespace tick
