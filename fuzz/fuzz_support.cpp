/*
 * Hands out a fuzz input from the front as views into the fuzzer's own buffer, without copying,
 * and ends the process when a property fails.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

namespace tick::fuzz {

void fail(std::string_view what) {
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

FuzzInput input_of(const std::uint8_t* data, std::size_t size) {
    return FuzzInput{std::string_view(reinterpret_cast<const char*>(data), size)};
}

unsigned char take_byte(FuzzInput& input) {
    if (input.bytes.empty()) return 0;
    const auto byte = static_cast<unsigned char>(input.bytes.front());
    input.bytes.remove_prefix(1);
    return byte;
}

std::string_view take_text(FuzzInput& input, std::size_t most) {
    const auto text = input.bytes.substr(0, most);
    // Removes what was really taken, not `most`, which may exceed the bytes left.
    input.bytes.remove_prefix(text.size());
    return text;
}

}  // namespace tick::fuzz
