#pragma once
// tickbmp's own font: the characters of a price board that the 8-pixel console fonts lack
// (₽, …, ★, the narrow no-break space) and a few that some of them lack (€, °, ±, ×, ÷,
// the arrows, ♥), drawn 8 by 8 in the default font's style. `tickbmp text` takes a glyph from it
// only for a character that the chosen font has no glyph for.
//
//   fallback_font  the font, made once from the glyph table in fallback_font.cpp; never fails
//                  (the table is checked when the program is compiled)

#include "psf_font.h"

namespace tick {

const PsfFont& fallback_font();

}  // namespace tick
