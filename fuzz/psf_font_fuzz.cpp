// Any bytes as a console font, plain or gzip-compressed: the inflation gives at most its bound
// or a fault, and the reader gives a font whose glyphs lie inside its pixels or refuses it.

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "fuzz_support.h"
#include "gzip_data.h"
#include "psf_font.h"
#include "tool_failure.h"

namespace {

// A small bound, so that a short input can reach it.
constexpr std::size_t inflation_bound = 1 << 20;

void read_font(std::string_view bytes) {
    using namespace tick;
    try {
        const std::span<const std::uint8_t> view(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        const PsfFont font = read_psf_font(view, "FONT");
        const std::size_t glyph_bytes =
            static_cast<std::size_t>((font.width + 7) / 8) * static_cast<std::size_t>(font.height);
        fuzz::check(font.pixels.size() >= font.glyph_count * glyph_bytes,
                    "glyphs inside the pixels");
        for (const auto& [character, glyph] : font.glyph_of) {
            fuzz::check(glyph < font.glyph_count, "a table entry names a glyph of the font");
        }
        if (font.glyph_count > 0)
            glyph_pixel(font, font.glyph_count - 1, font.width - 1, font.height - 1);
    } catch (const BitmapToolFailure&) {
        // A refusal is a normal end.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (tick::is_gzip(bytes)) {
        const auto inflated = tick::uncompressed(bytes, inflation_bound);
        if (const auto* font = std::get_if<std::string>(&inflated)) {
            tick::fuzz::check(font->size() <= inflation_bound, "inflation within its bound");
            read_font(*font);
        }
    } else {
        read_font(bytes);
    }
    return 0;
}
