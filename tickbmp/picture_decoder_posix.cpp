/*
 * Hands the file to the decoder for the format its header names, passing only the frame's
 * rectangle and the receiver of the rows.
 */
#include "library_decoders.h"
#include "picture_decoder.h"

namespace tick {

std::optional<PictureRefusal> decode_picture(std::span<const std::uint8_t> file,
                                             const PictureHeader& header, PictureRows& rows) {
    switch (header.format) {
        case PictureFormat::png:
            return decode_png(file, header.frame, rows);
        case PictureFormat::jpeg:
            return decode_jpeg(file, header.frame, rows);
        case PictureFormat::gif:
            return decode_gif(file, header.frame, rows);
        case PictureFormat::bmp:
            break;
    }
    // Reached only for BMP, which read_picture already sends to read_bmp_rows.
    return PictureRefusal{"a BMP goes to the project's own reader"};
}

}  // namespace tick
