#include "bitmap_pause.h"

#include <cmath>

namespace tick {

std::uint32_t pause_passes(float pause_factor) {
    // The limit is rounded to single precision, as the counter that is compared with it.
    const float limit = pause_factor * 1000.0F;
    // Written so that NaN makes no passes, as a comparison with it never holds.
    if (!(limit >= 0.0F)) return 0;
    if (limit >= static_cast<float>(most_pause_passes)) return most_pause_passes;
    // The counter counts 0, 1, 2 ... while it is not greater than the limit.
    return static_cast<std::uint32_t>(std::floor(limit)) + 1;
}

}  // namespace tick
