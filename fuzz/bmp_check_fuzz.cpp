// Any bytes as a BMP: the project's own reader gives every row it promised or a refusal, and
// check's header analysis and report take the file whole and as the head and tail that check
// reads of a large file, with any split.

#include <algorithm>
#include <cstdint>
#include <span>

#include "bmp_reader.h"
#include "check.h"
#include "check_report.h"
#include "fuzz_support.h"
#include "options.h"
#include "picture_header.h"

namespace tick::fuzz {
namespace {

class RowCount final : public PictureRows {
  public:
    explicit RowCount(std::size_t width) : width_(width) {}
    void row(std::span<const std::uint8_t> rgba) override {
        check(rgba.size() == 4 * width_, "a row of the picture's width");
        ++rows;
    }
    std::size_t rows = 0;

  private:
    std::size_t width_;
};

}  // namespace
}  // namespace tick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tick;
    using namespace tick::fuzz;
    FuzzInput input = input_of(data, size);
    const unsigned head = take_byte(input);
    const unsigned tail = take_byte(input);
    const std::uint32_t offset = take_byte(input) << 8 | take_byte(input);
    const std::span<const std::uint8_t> file(
        reinterpret_cast<const std::uint8_t*>(input.bytes.data()), input.bytes.size());
    // Only a picture whose header the drawing accepts reaches the reader.
    const auto header = read_picture_header(file);
    if (const auto* declared = std::get_if<PictureHeader>(&header);
        declared != nullptr && declared->format == PictureFormat::bmp &&
        !size_refusal(*declared, false)) {
        RowCount rows(declared->width);
        if (!read_bmp_rows(file, rows)) check(rows.rows == declared->height, "every row given");
    }
    const CheckOptions options{"FILE", offset, 1, (head & 1) != 0};
    const BmpVerdict whole = check_bmp(file, offset);
    check(whole.sound == whole.findings.empty(), "sound exactly when nothing was found");
    check(check_report(options, file).sound == whole.sound, "the report tells the verdict");
    // As a large file is seen: a head and a tail that may leave a gap between them.
    const std::size_t head_size = std::min<std::size_t>(file.size(), std::size_t{head} * 4);
    const std::size_t tail_size = std::min<std::size_t>(file.size(), std::size_t{tail} * 4);
    const BmpFileView view{file.size(), file.first(head_size), file.last(tail_size)};
    check_bmp(view, offset);
    check_report(options, view);
    return 0;
}
