// Any bytes as TICKSET.INI and as TICKGFX.INI, read by the programs' own loading code: a
// run-time error is a normal end, the result does not depend on how the file's bytes arrive,
// and what loads is written and read back to the same.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "fuzz_support.h"
#include "item_reader.h"
#include "item_writer.h"
#include "loader_settings.h"
#include "number_text.h"
#include "parameter_set.h"
#include "run_time_error.h"

namespace tick::fuzz {
namespace {

// The bytes as a file that hands out at most `piece` bytes per read.
ByteSource source_of(std::string_view bytes, std::size_t piece) {
    return [bytes, piece](std::span<char> into) mutable {
        const auto count = std::min({piece, into.size(), bytes.size()});
        std::copy_n(bytes.data(), count, into.data());
        bytes.remove_prefix(count);
        return count;
    };
}

// What loading gave: the record, or the number of the run-time error it raised.
template <class Record>
struct Loaded {
    std::optional<Record> record;
    int error = 0;
};

template <class Record>
Loaded<Record> load(std::string_view bytes, std::size_t piece, Record (*read)(ItemReader&)) {
    ItemReader items(source_of(bytes, piece));
    try {
        return {read(items), 0};
    } catch (const RunTimeError& failure) {
        return {std::nullopt, failure.number()};
    }
}

template <class Record>
std::string written(const Record& record, void (*write)(ItemWriter&, const Record&)) {
    std::string bytes;
    ItemWriter items(
        [&bytes](std::span<const char> more) { bytes.append(more.data(), more.size()); });
    write(items, record);
    items.flush();
    return bytes;
}

std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

bool same_numbers(std::span<const float> a, std::span<const float> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](float x, float y) { return bits(x) == bits(y); });
}

// Numbers read back within the seven digits of their plain form (seven digits do not hold every
// single, so the value itself may move once).
bool close_numbers(std::span<const float> a, std::span<const float> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](float x, float y) { return std::fabs(x - y) <= std::fabs(x) * 1e-6F; });
}

std::array<float, parameter_count + 1> numbers_of(const ParameterSet& set) {
    std::array<float, parameter_count + 1> numbers{};
    numbers[0] = set.port_number;
    std::copy(set.parameters.begin(), set.parameters.end(), numbers.begin() + 1);
    return numbers;
}

std::array<float, 3> numbers_of(const LoaderSettings& settings) {
    return {settings.port_number, settings.pause_factor, settings.load_offset};
}

bool same_record(const ParameterSet& a, const ParameterSet& b) {
    return same_numbers(numbers_of(a), numbers_of(b));
}

bool same_record(const LoaderSettings& a, const LoaderSettings& b) {
    return a.file_name == b.file_name && same_numbers(numbers_of(a), numbers_of(b));
}

// The same file with every CR LF replaced by `line_end`, when every line of it ends with CR LF
// and it holds no quoted text, inside which line ends are part of the text; a file in code
// page 866 only.
std::optional<std::string> with_line_ends(std::string_view bytes, std::string_view line_end) {
    if (bytes.find('"') != std::string_view::npos) return std::nullopt;
    // A file in UTF-16 holds each character in two bytes: a CR LF pair of bytes there is no line
    // end, and replacing it would change the characters around it.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return std::nullopt;
    std::string changed;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == '\n') return std::nullopt;  // a line feed alone
        if (bytes[at] != '\r') {
            changed += bytes[at];
            continue;
        }
        if (at + 1 == bytes.size() || bytes[at + 1] != '\n') return std::nullopt;
        changed += line_end;
        ++at;
    }
    return changed;
}

template <class Record>
void check_loading(std::string_view bytes, Record (*read)(ItemReader&),
                   void (*write)(ItemWriter&, const Record&)) {
    const auto whole = load(bytes, bytes.size() + 1, read);
    check(whole.record.has_value() == (whole.error == 0), "a load gives a record or an error");
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        const auto pieces = load(bytes, piece, read);
        check(pieces.error == whole.error, "the error does not depend on the file's pieces");
        check(!whole.record || same_record(*pieces.record, *whole.record),
              "the values do not depend on the file's pieces");
    }
    // Lines ending with LF or CR alone read as lines ending with CR LF do.
    for (const std::string_view line_end : {"\n", "\r", "\n\r"}) {
        const auto other = with_line_ends(bytes, line_end);
        if (!other) break;
        const auto loaded = load(*other, other->size() + 1, read);
        check(loaded.error == whole.error &&
                  (!whole.record || same_record(*loaded.record, *whole.record)),
              "every kind of line end reads the same");
    }
    if (!whole.record) {
        check(whole.error == error::input_past_end || whole.error == error::overflow ||
                  whole.error == error::type_mismatch,
              "a settings file fails only with Input past end of file, Overflow or Type mismatch");
        return;
    }

    const std::string file = written(*whole.record, write);
    check(file.ends_with("\r\n"), "the written file ends with a line end");
    const auto back = load(file, file.size() + 1, read);
    if constexpr (std::is_same_v<Record, LoaderSettings>) {
        // There is no escape for a double quote inside the text: such a name ends early when
        // read back, and what follows it shifts the items after it.
        if (whole.record->file_name.find('"') != std::string::npos) return;
    }
    check(back.error == 0, "a written file reads back");
    check(close_numbers(numbers_of(*whole.record), numbers_of(*back.record)),
          "the numbers read back within their seven digits");
    if constexpr (std::is_same_v<Record, LoaderSettings>) {
        check(back.record->file_name == whole.record->file_name,
              "the bitmap's name reads back as it was");
    }
    // What was read from a written file is written and read back the same, byte for byte and
    // bit for bit.
    const std::string file_again = written(*back.record, write);
    const auto again = load(file_again, file_again.size() + 1, read);
    check(again.error == 0 && same_record(*again.record, *back.record) &&
              written(*again.record, write) == file_again,
          "a file written from what was read from a written file reads back the same");
}

}  // namespace
}  // namespace tick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tick;
    const std::string_view bytes = fuzz::input_of(data, size).bytes;
    fuzz::check_loading(bytes, read_parameter_set, write_parameter_set);
    fuzz::check_loading(bytes, read_loader_settings, write_loader_settings);
    return 0;
}
