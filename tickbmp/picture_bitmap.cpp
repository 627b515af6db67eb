#include "picture_bitmap.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bitmap_files.h"
#include "bmp_layout.h"
#include "check.h"
#include "line_picture.h"
#include "picture_file.h"
#include "tool_failure.h"

namespace tick {

void run_picture(const PictureOptions& options) {
    // The whole file is read before OUT is written, so OUT may be IN.
    const std::string content = read_whole_file(options.in);
    // Made into a picture of the line it would be one column wide: the bitmap itself was meant.
    if (!options.as_is && check_bmp(byte_view(content), 0).sound) {
        throw BitmapToolFailure(bitmap_status::cannot_draw,
                                options.in +
                                    ": already a bitmap for the loader (check finds it sound); "
                                    "--as-is keeps it as it is");
    }
    const auto picture = read_picture(byte_view(content));
    if (const auto* refusal = std::get_if<PictureRefusal>(&picture)) {
        throw BitmapToolFailure(bitmap_status::file, options.in + ": " + refusal->reason);
    }
    const LineShading shading{options.threshold, options.invert};
    auto drawn = options.as_is ? as_is_columns(std::get<Picture>(picture), shading)
                               : line_columns(std::get<Picture>(picture), shading);
    if (const auto* refusal = std::get_if<PictureRefusal>(&drawn)) {
        throw BitmapToolFailure(bitmap_status::cannot_draw, options.in + ": " + refusal->reason);
    }
    std::vector<std::uint8_t> columns = std::move(std::get<std::vector<std::uint8_t>>(drawn));
    if (options.flip) flip_columns(columns);
    write_bitmap_file(options.out, sound_bmp(columns));
}

}  // namespace tick
