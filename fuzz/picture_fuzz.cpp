// Any bytes as a picture, from bytes to bitmap as `picture` takes them: the header read first,
// the size checked, the decoders, the scaling and the threshold. A picture that is drawn gives
// the line its declared size calls for; anything else is a refusal, never a fault.

#include <cstdint>
#include <span>
#include <variant>

#include "fuzz_support.h"
#include "line_picture.h"
#include "picture_file.h"
#include "picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tick;
    const std::span<const std::uint8_t> file(data, size);
    const auto read = read_picture_header(file);
    const auto* header = std::get_if<PictureHeader>(&read);
    if (header == nullptr) return 0;
    fuzz::check(header->frame.left + header->frame.width <= header->width &&
                    header->frame.top + header->frame.height <= header->height,
                "the frame lies on the picture");
    const bool as_is = header->width == 8;
    if (size_refusal(*header, as_is)) return 0;
    if (as_is) {
        AsIsMaker maker({50, false});
        if (!read_picture(file, *header, maker)) {
            fuzz::check(maker.columns.size() == header->height, "one column a row");
        }
    } else {
        LineGreysMaker maker(header->width, header->height);
        if (!read_picture(file, *header, maker)) {
            const auto columns = shaded_columns(maker.finish(), {50, false});
            fuzz::check(columns.size() == line_width(header->width, header->height),
                        "the line's width as declared");
        }
    }
    return 0;
}
