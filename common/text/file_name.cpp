/*
 * Carries file names between stored code page 866 bytes, UTF-8 and UTF-16, one character at a
 * time. Every stored byte has a letter, so that conversion cannot fail; the two between UTF-8 and
 * UTF-16 give up the whole name at the first bad character, so a caller never gets part of one.
 */
#include "file_name.h"

#include "codepage.h"
#include "utf8.h"

namespace tick {

std::string file_system_name(std::string_view stored_name) {
    std::string name;
    name.reserve(stored_name.size() * 2);
    for (const char c : stored_name) {
        if (c == '\\') {
            name += '/';
            continue;
        }
        append_utf8(name, letter_of(static_cast<unsigned char>(c)));
    }
    return name;
}

std::optional<std::u16string> utf16_file_name(std::string_view name) {
    std::u16string wide;
    wide.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const Utf8Char c = read_utf8(name, at);
        // A character spelled longer than it needs (an overlong '/' among them) or half of a
        // pair is no UTF-8, as Windows' own conversion holds too.
        constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Completeness is tested first: past it the length is 1 to 4 and fits the table. read_utf8
        // decodes E0 80 AF to 0x2F with length 3, which is below 0x800 and refused here.
        if (!c.complete || c.code == 0 || c.code < shortest[c.length] || c.code > 0x10FFFF ||
            (c.code >= 0xD800 && c.code <= 0xDFFF)) {
            return std::nullopt;
        }
        at += c.length;
        append_utf16(wide, c.code == '/' ? U'\\' : c.code);
    }
    return wide;
}

std::optional<std::string> utf8_file_name(std::u16string_view name) {
    std::string narrow;
    narrow.reserve(name.size() * 2);
    for (std::size_t at = 0; at < name.size(); ++at) {
        const char16_t unit = name[at];
        if (unit < 0xD800 || unit > 0xDFFF) {
            append_utf8(narrow, unit);
            continue;
        }
        const bool pair = unit < 0xDC00 && at + 1 < name.size() && name[at + 1] >= 0xDC00 &&
                          name[at + 1] <= 0xDFFF;
        if (!pair) return std::nullopt;
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step then passes the
        // second half.
        append_utf8(narrow, 0x10000 + ((unit - 0xD800) << 10) + (name[at + 1] - 0xDC00));
        ++at;
    }
    return narrow;
}

}  // namespace tick
