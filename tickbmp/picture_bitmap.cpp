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
#include "picture_header.h"
#include "tool_failure.h"

namespace tick {

namespace {

// The largest picture file read: room for the most pixels read, uncompressed.
constexpr std::size_t picture_file_limit = std::size_t{64} << 20;

[[noreturn]] void refuse(const std::string& file, const PictureRefusal& refusal) {
    throw BitmapToolFailure(refusal.cannot_draw ? bitmap_status::cannot_draw : bitmap_status::file,
                            file + ": " + refusal.reason);
}

}  // namespace

void run_picture(const PictureOptions& options) {
    // The whole file is read before OUT is written, so OUT may be IN.
    const std::string content = read_file_at_most(options.in, picture_file_limit);
    const auto bytes = byte_view(content);
    // Made into a picture of the line it would be one column wide: the bitmap itself was meant.
    if (!options.as_is && check_bmp(bytes, 0).sound) {
        throw BitmapToolFailure(bitmap_status::cannot_draw,
                                options.in +
                                    ": already a bitmap for the loader (check finds it sound); "
                                    "--as-is keeps it as it is");
    }
    const auto read = read_picture_header(bytes);
    if (const auto* refusal = std::get_if<PictureRefusal>(&read)) refuse(options.in, *refusal);
    const PictureHeader& header = std::get<PictureHeader>(read);
    if (auto refusal = size_refusal(header, options.as_is)) refuse(options.in, *refusal);
    const LineShading shading{options.threshold, options.invert};
    std::vector<std::uint8_t> columns;
    if (options.as_is) {
        AsIsMaker maker(shading);
        if (auto refusal = read_picture(bytes, header, maker)) refuse(options.in, *refusal);
        columns = std::move(maker.columns);
    } else {
        LineGreysMaker maker(header.width, header.height);
        if (auto refusal = read_picture(bytes, header, maker)) refuse(options.in, *refusal);
        columns = shaded_columns(maker.finish(), shading);
    }
    if (options.flip) flip_columns(columns);
    write_bitmap_file(options.out, sound_bmp(columns));
}

}  // namespace tick
