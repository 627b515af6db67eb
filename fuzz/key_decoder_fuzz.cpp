// decode_key over any terminal bytes: it always takes a whole key once the input has settled,
// gives only key texts of the allowed shapes, and gives the same keys however the bytes are
// split into reads.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "key_decoder.h"

namespace tick::fuzz {
namespace {

// The PC keyboard scan codes that a key without a character code may carry.
bool allowed_scan_code(unsigned char code) {
    const auto within = [code](int low, int high) { return code >= low && code <= high; };
    return code == 3 ||                                           // Ctrl+2, byte 0
           code == 15 ||                                          // Shift+Tab
           within(16, 25) || within(30, 38) || within(44, 50) ||  // Alt with a letter
           within(59, 68) ||                                      // F1-F10
           within(71, 73) || code == 75 || code == 77 ||          // Home, Up, Page Up, Left, Right
           within(79, 83) ||                                      // End, Down, Page Down, Ins, Del
           within(84, 113) ||                                     // Shift, Ctrl, Alt with F1-F10
           within(114, 119) || within(120, 131) ||                // Ctrl keys; Alt digits, - and =
           code == 132 || within(133, 140);                       // Ctrl+Page Up; F11, F12
}

void check_shape(const DecodedKey& key) {
    const std::string& text = key.text;
    if (text.size() == 1) {
        // Byte 0 begins a two-character text, and Backspace is always 8.
        check(text[0] != '\0' && text[0] != '\x7f', "a one-character key is a character");
    } else if (text.size() == 2) {
        check(text[0] == '\0' && allowed_scan_code(static_cast<unsigned char>(text[1])),
              "a two-character key is 0 and a known scan code");
    } else {
        check(text.empty(), "a key text has at most two characters");
    }
    check(!key.unmapped || text.empty(), "an unmapped character gives no key");
}

void check_one_look(std::string_view input, bool settled) {
    const DecodedKey key = decode_key(input, settled);
    check_shape(key);
    if (input.empty()) {
        check(key.complete && key.length == 0 && key.text.empty(), "no input is no key");
        return;
    }
    if (key.complete) {
        check(key.length >= 1 && key.length <= input.size(), "a key takes bytes of the input");
        // A sequence, known or not, is one key or none: its bytes never leak as characters.
        check(!input.starts_with("\x1b[") || key.text.size() != 1,
              "a CSI sequence never gives a character");
        return;
    }
    check(!settled, "settled input always gives a key");
    check(key.length == 0, "an unfinished key takes nothing");
    // Key polling waits for the rest only this long; a longer run is never unfinished.
    check(input.size() <= 33, "only a short start of a key waits for more");
}

struct Taken {
    std::string text;
    bool unmapped;

    bool operator==(const Taken&) const = default;
};

// The keys of `input` as key polling takes them when the bytes arrive `piece` at a time, all
// within the Esc wait: every key that is complete is taken at once, the rest once it settles.
std::vector<Taken> keys_in_pieces(std::string_view input, std::size_t piece) {
    std::vector<Taken> keys;
    std::string waiting;
    const auto take_complete = [&](bool settled) {
        while (!waiting.empty()) {
            const DecodedKey key = decode_key(waiting, settled);
            if (!key.complete || key.length == 0) return;
            keys.push_back({key.text, key.unmapped});
            waiting.erase(0, key.length);
        }
    };
    while (!input.empty()) {
        const auto part = input.substr(0, piece);
        waiting += part;
        input.remove_prefix(part.size());
        take_complete(false);
    }
    take_complete(true);
    check(waiting.empty(), "every byte ends up in a key once the input settles");
    return keys;
}

}  // namespace
}  // namespace tick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tick::fuzz;
    const std::string_view input = input_of(data, size).bytes;
    for (std::size_t at = 0; at <= input.size(); ++at) {
        check_one_look(input.substr(at), false);
        check_one_look(input.substr(at), true);
    }
    const auto at_once = keys_in_pieces(input, input.size() + 1);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        check(keys_in_pieces(input, piece) == at_once, "the keys do not depend on the reads");
    }
    return 0;
}
