/*
 * Reads a picture's rows into the caller's receiver. BMP rows go there directly; other formats
 * pass through FramePlacer, which widens the decoder's rows to the screen and adds the missing
 * ones above and below.
 */
#include "picture_file.h"

#include <algorithm>
#include <vector>

#include "bmp_reader.h"
#include "picture_decoder.h"

namespace tick {

namespace {

// A frame's rows laid on a transparent screen.
class FramePlacer final : public PictureRows {
  public:
    // Sends the rows above the frame at once, so `screen` must be ready to receive. With height 10
    // and a frame of 3 rows at top 2, this sends 2, row() 3 and finish() 5.
    FramePlacer(const PictureHeader& header, PictureRows& screen)
        : header_(header), screen_(screen), line_(std::size_t{4} * header.width, 0) {
        while (y_ < header_.frame.top) emit();
    }

    void row(std::span<const std::uint8_t> rgba) override {
        if (y_ >= header_.frame.top + header_.frame.height) return;
        const std::size_t count =
            std::min<std::size_t>(rgba.size(), std::size_t{4} * header_.frame.width);
        std::copy_n(
            rgba.begin(), count,
            line_.begin() + static_cast<std::ptrdiff_t>(std::size_t{4} * header_.frame.left));
        emit();
        // Keeps this row's pixels out of the rows finish() sends.
        std::fill(line_.begin(), line_.end(), 0);
    }

    // The screen's rows below the frame.
    void finish() {
        while (y_ < header_.height) emit();
    }

  private:
    void emit() {
        screen_.row(line_);
        ++y_;
    }

    const PictureHeader& header_;
    PictureRows& screen_;
    std::vector<std::uint8_t> line_;
    std::uint32_t y_ = 0;
};

}  // namespace

std::optional<PictureRefusal> read_picture(std::span<const std::uint8_t> file,
                                           const PictureHeader& header, PictureRows& rows) {
    if (header.format == PictureFormat::bmp) return read_bmp_rows(file, rows);
    FramePlacer placer(header, rows);
    // Rows may already have been delivered when a refusal comes.
    if (auto refused = decode_picture(file, header, placer)) return refused;
    placer.finish();
    return std::nullopt;
}

}  // namespace tick
