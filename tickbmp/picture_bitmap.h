#pragma once
// `tickbmp picture`: a picture as the line shows it (or, --as-is, a bitmap already turned)
// made into the loader's bitmap.

#include "options.h"

namespace tick {

// Writes the bitmap to OUT; a failure is a BitmapToolFailure.
void run_picture(const PictureOptions& options);

}  // namespace tick
