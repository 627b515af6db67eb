#pragma once
// What the fuzz targets share: a property that does not hold stops the run loudly, so that the
// fuzzer keeps the input that broke it, and the input's bytes are taken from the front.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tick::fuzz {

// Prints what did not hold and aborts.
[[noreturn]] void fail(std::string_view what);

inline void check(bool holds, std::string_view what) {
    if (!holds) fail(what);
}

// The bytes of one input not yet taken.
struct FuzzInput {
    std::string_view bytes;
};

FuzzInput input_of(const std::uint8_t* data, std::size_t size);

// The next byte; 0 once the input is used up, so that a short input still means something.
unsigned char take_byte(FuzzInput& input);

// Up to `most` bytes from the front.
std::string_view take_text(FuzzInput& input, std::size_t most);

}  // namespace tick::fuzz

// The entry point of every target, called once per input by the fuzzer or the corpus replay.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
