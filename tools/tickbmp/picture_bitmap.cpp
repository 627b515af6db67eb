/*
 * Refuses each picture request by throwing BitmapToolFailure with cannot_draw, before reading any
 * option.
 */
#include "tools/tickbmp/picture_bitmap.h"

#include "tools/tickbmp/tool_failure.h"

namespace tick {

void run_picture(const PictureOptions& /*options*/) {
    throw BitmapToolFailure(bitmap_status::cannot_draw, "picture: not built yet");
}

}  // namespace tick
