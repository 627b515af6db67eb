/*
 * Ends each text request with a BitmapToolFailure carrying cannot_draw; options stay unread.
 */
#include "tools/tickbmp/text_bitmap.h"

#include "tools/tickbmp/tool_failure.h"

namespace tick {

void run_text(const TextOptions& /*options*/) {
    throw BitmapToolFailure(bitmap_status::cannot_draw, "text: not built yet");
}

}  // namespace tick
