/*
 * Converts text between code page 866 and UTF-8 through two glyph tables. On the way out glyph_of
 * picks each byte's picture and append_utf8 encodes it; on the way in next_character decodes a
 * character and cp866_of searches the upper table for its byte. The directions are not mirror
 * images: control bytes go out as pictures, but those pictures come back as '?', while control
 * characters in UTF-8 text pass through unchanged.
 */
#include "common/console/codepage.h"

#include <array>

namespace tick {

namespace {

// Bytes 0-31: a blank for 0, then the pictures the display shows for the control codes.
constexpr std::array<char32_t, 32> low_glyphs = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

// Bytes 128-255: Russian letters, the line-drawing block, and the Ukrainian/Belarusian extras.
constexpr std::array<char32_t, 128> high_glyphs = {
    U'А', U'Б', U'В', U'Г', U'Д', U'Е', U'Ж', U'З',      U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О',
    U'П', U'Р', U'С', U'Т', U'У', U'Ф', U'Х', U'Ц',      U'Ч', U'Ш', U'Щ', U'Ъ', U'Ы', U'Ь', U'Э',
    U'Ю', U'Я', U'а', U'б', U'в', U'г', U'д', U'е',      U'ж', U'з', U'и', U'й', U'к', U'л', U'м',
    U'н', U'о', U'п', U'░', U'▒', U'▓', U'│', U'┤',      U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗',
    U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├',      U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩',
    U'╦', U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥',      U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘',
    U'┌', U'█', U'▄', U'▌', U'▐', U'▀', U'р', U'с',      U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш',
    U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'я', U'Ё',      U'ё', U'Є', U'є', U'Ї', U'ї', U'Ў', U'ў',
    U'°', U'∙', U'·', U'√', U'№', U'¤', U'■', U'\u00A0',
};

constexpr char32_t house = U'⌂';  // byte 127

// Decodes one UTF-8 character from the front of `text`; nullopt for a broken sequence.
// Always consumes at least one byte.
std::optional<char32_t> next_character(std::string_view& text) {
    // The text must not be empty, as its first byte is read at once; the caller's loop sees to
    // that.
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 1;
    char32_t value = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        value = lead & 0x07;
    } else if (lead >= 0xE0) {
        // Leads from 0xF8 up land here too; the check below turns them away before this length is
        // used.
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0x80) {
        // A stray continuation byte is skipped alone, and so are 0xC0 and 0xC1, which could only
        // begin an overlong form.
        text.remove_prefix(1);
        return std::nullopt;
    }
    if (lead >= 0xF8 || text.size() < length) {
        text.remove_prefix(1);
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            // The byte that broke the sequence stays, since it may begin a character: E2 41 42
            // gives one failure, then "A" and "B".
            text.remove_prefix(i);
            return std::nullopt;
        }
        // Each continuation byte adds six bits: for "№" (E2 84 96) the value goes from 2 to 0x84
        // to 0x2116.
        value = (value << 6) | (next & 0x3F);
    }
    text.remove_prefix(length);
    return value;
}

}  // namespace

char32_t glyph_of(unsigned char byte) {
    if (byte < 32) return low_glyphs[byte];
    if (byte == 127) return house;
    if (byte > 127) return high_glyphs[byte - 128];
    return byte;
}

std::optional<unsigned char> cp866_of(char32_t character) {
    if (character >= 32 && character <= 126) return static_cast<unsigned char>(character);
    for (std::size_t i = 0; i < high_glyphs.size(); ++i) {
        // The table starts at byte 128: "№" at index 124 gives 252.
        if (high_glyphs[i] == character) return static_cast<unsigned char>(128 + i);
    }
    return std::nullopt;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8_from_cp866(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) append_utf8(out, glyph_of(static_cast<unsigned char>(c)));
    return out;
}

std::string cp866_from_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto character = next_character(text);
        // Tested before cp866_of, which knows no control characters: a line end would become '?'.
        if (character && *character < 0x80) {
            out += static_cast<char>(*character);
            continue;
        }
        const auto byte = character ? cp866_of(*character) : std::nullopt;
        // Each failed step gives its own '?', so a three-byte character cut off after two bytes
        // gives two.
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

}  // namespace tick
