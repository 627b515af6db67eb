#include "text_bitmap.h"

#include <optional>
#include <string>
#include <variant>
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

// `missing`: what the message adds when the file is not there.
PsfFont load_font(const std::string& path, std::string_view missing = {}) {
    const auto bytes = uncompressed(read_whole_file(path, missing), font_size_limit);
    if (const auto* fault = std::get_if<GzipFault>(&bytes)) {
        if (*fault == GzipFault::too_large) {
            throw BitmapToolFailure(bitmap_status::cannot_draw,
                                    path + ": its gzip data grows past " +
                                        std::to_string(font_size_limit >> 20) +
                                        " MiB, far more than a console font; not read further");
        }
        throw BitmapToolFailure(bitmap_status::file,
                                path + ": its gzip data is damaged or cut short");
    }
    return read_psf_font(byte_view(std::get<std::string>(bytes)), path);
}

// The font named, or the default one, which says where it comes from when it is missing.
PsfFont chosen_font(const std::string& named) {
    if (!named.empty()) return load_font(named);
    return load_font(default_font_path(), "the default font, which " +
                                              std::string(default_font_source) +
                                              "; or name a font with --font FILE");
}

}  // namespace

void run_text(const TextOptions& options) {
    // A usage fault is told before any file is touched.
    const std::u32string characters = text_characters(
        options.from.empty() ? options.text
                             : text_of_file(options.from == "-" ? read_standard_input()
                                                                : read_whole_file(options.from)));
    const PsfFont font = chosen_font(options.font);
    const std::vector<std::uint8_t> line = text_line(
        characters, font, fallback_font(),
        TextLayout{.gap = options.gap, .proportional = options.proportional, .flip = options.flip});
    write_bitmap_file(options.out, sound_bmp(line));
}

}  // namespace tick
