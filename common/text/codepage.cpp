/*
 * Converts between code page 866 bytes and Unicode through constant tables indexed by byte. Both
 * directions share the table for bytes 128-255: decoding indexes it and encoding searches it, so a
 * change there moves both. The two converters from UTF-8 walk the text with read_utf8 and differ
 * in failure: one gives up the whole text, the other puts in a question mark and goes on.
 */
#include "codepage.h"

#include <array>

#include "utf8.h"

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

}  // namespace

char32_t glyph_of(unsigned char byte) {
    if (byte < 32) return low_glyphs[byte];
    if (byte == 127) return house;
    if (byte > 127) return high_glyphs[byte - 128];
    return byte;
}

// A linear search of the upper table, where index plus 128 is the byte: U'Ё' at index 112 gives
// 240. The pictures for bytes 1-31 and 127 are not searched, so they have no byte.
std::optional<unsigned char> cp866_of(char32_t character) {
    if (character >= 32 && character <= 126) return static_cast<unsigned char>(character);
    for (std::size_t i = 0; i < high_glyphs.size(); ++i) {
        if (high_glyphs[i] == character) return static_cast<unsigned char>(128 + i);
    }
    return std::nullopt;
}

std::string utf8_from_cp866(std::string_view text) {
    std::string out;
    // A Cyrillic letter takes two bytes; line drawing takes three, so the string may still grow.
    out.reserve(text.size() * 2);
    for (char c : text) append_utf8(out, glyph_of(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> cp866_from_saved_utf8(std::string_view text) {
    std::string out;
    bool above_ascii = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto character = read_utf8(text, at);
        if (character.length == 0 || !character.complete) return std::nullopt;
        at += character.length;
        // ASCII goes past cp866_of, which has no byte for control codes and would refuse a text
        // with a line end.
        if (character.code < 0x80) {
            out += static_cast<char>(character.code);
            continue;
        }
        const auto byte = cp866_of(character.code);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
        above_ascii = true;
    }
    // Pure ASCII has the same bytes in both encodings, so there is nothing to convert.
    if (!above_ascii) return std::nullopt;
    return out;
}

std::string cp866_from_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto character = read_utf8(text, at);
        // Steps one byte, since a cut-off character's length reaches past the end: a text ending
        // in E2 94 gives two question marks.
        if (!character.complete) {
            out += '?';
            ++at;
            continue;
        }
        at += character.length;
        if (character.code < 0x80) {
            out += static_cast<char>(character.code);
            continue;
        }
        const auto byte = cp866_of(character.code);
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

// Differs from glyph_of only below 32 and at 127: byte 10 stays U+000A instead of becoming U'◙'.
char32_t letter_of(unsigned char byte) {
    return byte < 128 ? byte : high_glyphs[byte - 128];
}

}  // namespace tick
