#include "text_bitmap.h"

#include <optional>
#include <string>
#include <vector>

#include "bitmap_files.h"
#include "bmp_layout.h"
#include "default_font.h"
#include "fallback_font.h"
#include "gzip_data.h"
#include "psf_font.h"
#include "text_line.h"
#include "tool_failure.h"

namespace tick {

namespace {

// Far above any console font, so that a damaged or hostile gzip file cannot fill the memory.
constexpr std::size_t font_size_limit = std::size_t{64} << 20;

PsfFont load_font(const std::string& path) {
    const std::optional<std::string> bytes = uncompressed(read_whole_file(path), font_size_limit);
    if (!bytes) {
        throw BitmapToolFailure(bitmap_status::cannot_draw,
                                path + ": its gzip data is damaged or cut short");
    }
    return read_psf_font(byte_view(*bytes), path);
}

}  // namespace

void run_text(const TextOptions& options) {
    // A usage fault is told before any file is touched.
    const std::u32string characters = text_characters(options.text);
    const PsfFont font = load_font(options.font.empty() ? default_font_path() : options.font);
    const std::vector<std::uint8_t> line = text_line(
        characters, font, fallback_font(),
        TextLayout{.gap = options.gap, .proportional = options.proportional, .flip = options.flip});
    write_bitmap_file(options.out, sound_bmp(line));
}

}  // namespace tick
