#include "utf16_source.h"

#include <array>
#include <utility>

#include "codepage.h"

namespace tick {

namespace {

constexpr char unknown = '?';

struct Utf16Source {
    std::string pending;  // read from the file, not yet decoded
    ByteSource source;
    Utf16Order order;
    bool ended = false;

    // At least `count` bytes pending, unless the file ends first.
    bool have(std::size_t count) {
        std::array<char, 512> piece{};
        while (pending.size() < count && !ended) {
            const std::size_t got = source(piece);
            if (got == 0) ended = true;
            pending.append(piece.data(), got);
        }
        return pending.size() >= count;
    }

    char16_t unit(std::size_t at) const {
        const auto first = static_cast<unsigned char>(pending[at]);
        const auto second = static_cast<unsigned char>(pending[at + 1]);
        return static_cast<char16_t>(order == Utf16Order::little_endian ? first | second << 8
                                                                        : first << 8 | second);
    }

    // The byte of the next character, or nothing at the end of the file.
    std::optional<char> next() {
        if (!have(2)) return std::nullopt;
        const char16_t code = unit(0);
        std::size_t used = 2;
        char byte = unknown;
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A pair stands for a character above U+FFFF, which the code page has none of.
            if (have(4) && unit(2) >= 0xDC00 && unit(2) <= 0xDFFF) used = 4;
        } else if (code < 0x80) {
            byte = static_cast<char>(code);
        } else if (code < 0xDC00 || code > 0xDFFF) {
            if (const auto letter = cp866_of(code)) byte = static_cast<char>(*letter);
        }
        pending.erase(0, used);
        return byte;
    }

    std::size_t operator()(std::span<char> into) {
        std::size_t filled = 0;
        while (filled < into.size()) {
            const auto byte = next();
            if (!byte) break;
            into[filled++] = *byte;
        }
        return filled;
    }
};

}  // namespace

ByteSource utf16_source(std::string first, ByteSource source, Utf16Order order) {
    return Utf16Source{std::move(first), std::move(source), order};
}

}  // namespace tick
