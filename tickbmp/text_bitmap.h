#pragma once
// `tickbmp text`: a text drawn with an 8-pixel bitmap console font, as the loader's bitmap.

#include "options.h"

namespace tick {

// Writes the bitmap to OUT; a failure is a BitmapToolFailure.
void run_text(const TextOptions& options);

}  // namespace tick
