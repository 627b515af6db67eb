// GIF by giflib: the first frame, its transparent colour from the graphic control extension
// before it. giflib reports by its return values, so nothing jumps here.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library_decoders.h"

namespace tick {

namespace {

// The read position in the file held in memory. giflib carries a pointer to it as UserData, so it
// must outlive the decoder handle.
struct GifSource {
    std::span<const std::uint8_t> file;
    std::size_t at = 0;
};

// giflib's input callback. It copies at most what is left, so `at` never passes the end and the
// subtraction cannot wrap. At the end of the file it returns fewer bytes than asked, which giflib
// takes as a read error.
int read_bytes(GifFileType* gif, GifByteType* out, int count) {
    auto& source = *static_cast<GifSource*>(gif->UserData);
    const std::size_t n =
        std::min(source.file.size() - source.at, static_cast<std::size_t>(std::max(count, 0)));
    std::memcpy(out, source.file.data() + source.at, n);
    source.at += n;
    return static_cast<int>(n);
}

struct GifClose {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// GifErrorString gives null for a code it does not know, and a std::string must not be built from
// null.
PictureRefusal damaged(int error) {
    const char* text = GifErrorString(error);
    return {std::string("a damaged GIF (") + (text != nullptr ? text : "unknown error") + ")"};
}

// The frame's palette indices, rows in their order on the screen.
std::optional<PictureRefusal> read_indices(GifFileType* gif, const PictureFrame& frame,
                                           std::vector<GifByteType>& indices) {
    // One byte a pixel for the whole frame, since an interlaced file brings its rows out of order
    // while the caller passes them on from the top.
    indices.resize(std::size_t{frame.width} * frame.height);
    const auto line = [&](std::size_t y) {
        return DGifGetLine(gif, indices.data() + y * frame.width, static_cast<int>(frame.width));
    };
    if (gif->Image.Interlace) {
        // Four passes: every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd
        // from 1.
        constexpr std::size_t starts[] = {0, 4, 2, 1};
        constexpr std::size_t steps[] = {8, 8, 4, 2};
        // With 10 rows the passes fill 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9: each
        // row once. A pass whose start is past the height reads nothing.
        for (int pass = 0; pass < 4; ++pass) {
            for (std::size_t y = starts[pass]; y < frame.height; y += steps[pass]) {
                if (line(y) != GIF_OK) return damaged(gif->Error);
            }
        }
    } else {
        for (std::size_t y = 0; y < frame.height; ++y) {
            if (line(y) != GIF_OK) return damaged(gif->Error);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureRefusal> decode_gif(std::span<const std::uint8_t> file,
                                         const PictureFrame& frame, PictureRows& rows) {
    // Declared before the handle, so it is destroyed after it.
    GifSource source{file};
    int error = 0;
    const std::unique_ptr<GifFileType, GifClose> gif(DGifOpen(&source, read_bytes, &error));
    if (!gif) return damaged(error);
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return damaged(gif->Error);
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) return damaged(gif->Error);
            // block[0] is the length of the data after it, so at least 4 makes block[4] readable.
            // Bit 0 of the flags says whether block[4], the transparent index, counts; a later
            // control extension replaces an earlier one.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
                transparent = (block[1] & 1) != 0 ? block[4] : -1;
            }
            // The remaining sub-blocks must be read up to the null one before the next record can
            // be asked for.
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) return damaged(gif->Error);
            }
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            break;
        } else {
            return PictureRefusal{"a GIF without a frame"};
        }
    }
    if (DGifGetImageDesc(gif.get()) != GIF_OK) return damaged(gif->Error);
    const GifImageDesc& image = gif->Image;
    // The index buffer and the line length come from `frame`, so this check must precede
    // read_indices.
    if (static_cast<std::uint32_t>(image.Left) != frame.left ||
        static_cast<std::uint32_t>(image.Top) != frame.top ||
        static_cast<std::uint32_t>(image.Width) != frame.width ||
        static_cast<std::uint32_t>(image.Height) != frame.height) {
        return PictureRefusal{"a damaged GIF (the decoder finds another frame than the header)"};
    }
    // The frame's own colour table goes before the file's global one.
    const ColorMapObject* colours = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
    if (colours == nullptr) return PictureRefusal{"a damaged GIF (it has no colour table)"};
    std::vector<GifByteType> indices;
    if (auto refused = read_indices(gif.get(), frame, indices)) return refused;
    std::vector<std::uint8_t> row(std::size_t{4} * frame.width);
    for (std::size_t y = 0; y < frame.height; ++y) {
        for (std::size_t x = 0; x < frame.width; ++x) {
            const int index = indices[y * frame.width + x];
            std::uint8_t* out = row.data() + 4 * x;
            // An index past the table names no colour: it is taken as black.
            const GifColorType colour =
                index < colours->ColorCount ? colours->Colors[index] : GifColorType{0, 0, 0};
            out[0] = colour.Red;
            out[1] = colour.Green;
            out[2] = colour.Blue;
            // Without a transparent colour `transparent` is -1, which no index equals, so every
            // pixel is opaque.
            out[3] = index == transparent ? 0 : 255;
        }
        // The same buffer is refilled for the next row. Rows go out only once the whole frame is
        // decoded, so a refused file hands over none.
        rows.row(row);
    }
    return std::nullopt;
}

}  // namespace tick
