// JPEG by libjpeg-turbo. An error, and a warning (a file cut inside its scan data is decoded
// "whole" with a warning), end the decoding by a long jump, so the jump's target holds no
// object that needs destroying: the objects live in decode_jpeg, the jump lands in read_rows.

#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "library_decoders.h"

namespace tick {

namespace {

// The decoder's own memory: a progressive picture of the most pixels read keeps its
// coefficients, about 100 MB.
constexpr long jpeg_memory_limit = 160L << 20;

struct JpegErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void fail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void on_message(j_common_ptr info, int level) {
    // Level -1 is a warning; the others are traces, which stay silent.
    if (level < 0) fail(info);
}

struct JpegRead {
    jpeg_decompress_struct info{};
    JpegRead(const JpegRead&) = delete;
    JpegRead& operator=(const JpegRead&) = delete;
    explicit JpegRead(JpegErrors& errors) {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = fail;
        errors.manager.emit_message = on_message;
    }
    ~JpegRead() { jpeg_destroy_decompress(&info); }
};

bool read_rows(JpegErrors& errors, JpegRead& read, std::span<const std::uint8_t> file,
               const PictureFrame& frame, std::vector<std::uint8_t>& row, PictureRows& rows) {
    jpeg_decompress_struct& info = read.info;
    if (setjmp(errors.jump) != 0) return false;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = jpeg_memory_limit;
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width != frame.width || info.image_height != frame.height) {
        std::snprintf(errors.message, sizeof errors.message,
                      "the decoder finds another size than the header declares");
        return false;
    }
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        std::snprintf(errors.message, sizeof errors.message, "CMYK colours are not read");
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    row.resize(std::size_t{4} * frame.width);
    while (info.output_scanline < info.output_height) {
        JSAMPROW line = row.data();
        if (jpeg_read_scanlines(&info, &line, 1) != 1) {
            std::snprintf(errors.message, sizeof errors.message, "it ends inside its data");
            return false;
        }
        rows.row(row);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

std::optional<PictureRefusal> decode_jpeg(std::span<const std::uint8_t> file,
                                          const PictureFrame& frame, PictureRows& rows) {
    JpegErrors errors;
    JpegRead read(errors);
    std::vector<std::uint8_t> row;
    if (!read_rows(errors, read, file, frame, row, rows)) {
        return PictureRefusal{std::string("a damaged JPEG (") + errors.message + ")"};
    }
    return std::nullopt;
}

}  // namespace tick
