// PNG by libpng's classic row API. libpng reports an error (or a warning, taken as one) by a
// long jump, so the jump's target holds no object that needs destroying: the objects live in
// decode_png, the jump lands in read_rows.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library_decoders.h"

namespace tick {

namespace {

struct PngSource {
    std::span<const std::uint8_t> file;
    std::size_t at = 0;
    std::jmp_buf jump{};
    char message[256] = {};
};

[[noreturn]] void fail(png_structp png, png_const_charp message) {
    auto& source = *static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source.message, sizeof source.message, "%s", message);
    std::longjmp(source.jump, 1);
}

void warn(png_structp png, png_const_charp message) {
    fail(png, message);
}

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
    auto& source = *static_cast<PngSource*>(png_get_io_ptr(png));
    if (source.file.size() - source.at < count) png_error(png, "the file ends inside its data");
    std::memcpy(out, source.file.data() + source.at, count);
    source.at += count;
}

struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;
    explicit PngRead(PngSource& source) {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, fail, warn);
        if (png != nullptr) info = png_create_info_struct(png);
    }
    ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
};

// false after libpng's error, whose message is in the source.
bool read_rows(PngSource& source, const PngRead& read, const PictureFrame& frame,
               std::vector<std::uint8_t>& image, PictureRows& rows) {
    png_structp png = read.png;
    png_infop info = read.info;
    if (setjmp(source.jump) != 0) return false;
    png_set_read_fn(png, &source, read_bytes);
    // Of the ancillary chunks only the transparency is drawn: the colour profile, gamma and
    // text chunks are passed over unread, so that their faults (a profile that libpng knows
    // as wrong) cost nothing. Their checksums have been checked.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT,
                                reinterpret_cast<png_const_bytep>("tRNS"), 1);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != frame.width ||
        png_get_image_height(png, info) != frame.height) {
        png_error(png, "the decoder finds another size than the header declares");
    }
    // Every layout made 8-bit red, green, blue and alpha; no gamma is applied.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{4} * frame.width) {
        png_error(png, "an unexpected row layout");
    }
    const std::size_t stride = std::size_t{4} * frame.width;
    // An interlaced picture's rows are whole only after the last pass: only then is the
    // picture kept whole; otherwise one row is.
    image.resize(passes > 1 ? stride * frame.height : stride);
    for (int pass = 0; pass < passes; ++pass) {
        for (std::uint32_t y = 0; y < frame.height; ++y) {
            std::uint8_t* row = image.data() + (passes > 1 ? y * stride : 0);
            png_read_row(png, row, nullptr);
            if (passes == 1) rows.row({row, stride});
        }
    }
    if (passes > 1) {
        for (std::uint32_t y = 0; y < frame.height; ++y)
            rows.row({image.data() + y * stride, stride});
    }
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<PictureRefusal> decode_png(std::span<const std::uint8_t> file,
                                         const PictureFrame& frame, PictureRows& rows) {
    PngSource source{file};
    const PngRead read(source);
    if (read.info == nullptr) return PictureRefusal{"out of memory for the PNG decoder"};
    std::vector<std::uint8_t> image;
    if (!read_rows(source, read, frame, image, rows)) {
        return PictureRefusal{std::string("a damaged PNG (") + source.message + ")"};
    }
    return std::nullopt;
}

}  // namespace tick
