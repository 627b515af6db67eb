/*
 * Writes the parameter store as two lines of text, the time and the values, and reads it back. The
 * parsers work by consuming: take and take_number cut what they match off the front of the view,
 * so a chain of them walks the text and stops at the first mismatch. A mismatch gives nothing,
 * which load_store turns into an exception, while a store that is not there yet is a normal start.
 */
#include "store_file.h"

#include <charconv>

#include "failure.h"
#include "file_io.h"

namespace tick {

namespace {

constexpr std::string_view store_word = "stored ";

// A whole number from the front of `text`, which then starts after it.
template <typename Number>
bool take_number(std::string_view& text, Number& number) {
    // from_chars skips no leading spaces and reports a number too large for the type as an error,
    // so such a value is refused, not cut down.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool take(std::string_view& text, std::string_view expected) {
    if (!text.starts_with(expected)) return false;
    text.remove_prefix(expected.size());
    return true;
}

}  // namespace

std::string utc_text(std::time_t at) {
    std::tm parts{};
    ::gmtime_r(&at, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::optional<std::time_t> parse_utc_text(std::string_view text) {
    // Kept uncut for the comparison at the end, which also refuses fields without their leading
    // zeros, such as month 2 for 02, that take_number accepts.
    const std::string_view whole = text;
    std::tm parts{};
    int year = 0;
    int month = 0;
    // && stops at the first part that does not fit, and the closing empty() refuses anything after
    // the Z.
    const bool read = take_number(text, year) && take(text, "-") && take_number(text, month) &&
                      take(text, "-") && take_number(text, parts.tm_mday) && take(text, "T") &&
                      take_number(text, parts.tm_hour) && take(text, ":") &&
                      take_number(text, parts.tm_min) && take(text, ":") &&
                      take_number(text, parts.tm_sec) && take(text, "Z") && text.empty();
    if (!read) return std::nullopt;
    // tm counts years from 1900 and months from 0: 2026-12 becomes 126 and 11.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    const std::time_t at = ::timegm(&parts);
    // timegm turns 2026-02-30 into March 2; only a time that writes back as it was read is one.
    if (utc_text(at) != whole) return std::nullopt;
    return at;
}

std::string store_text(const StoredParameters& stored) {
    std::string text(store_word);
    text += utc_text(stored.at);
    text += '\n';
    for (std::size_t k = 0; k < parameter_count; ++k) {
        if (k > 0) text += ' ';
        text += std::to_string(stored.values[k]);
    }
    text += '\n';
    return text;
}

std::optional<StoredParameters> parse_store_text(std::string_view text) {
    if (!take(text, store_word)) return std::nullopt;
    // Searched after the leading word is cut off, so the text up to line_end is the time alone.
    const auto line_end = text.find('\n');
    if (line_end == std::string_view::npos) return std::nullopt;
    const auto at = parse_utc_text(text.substr(0, line_end));
    if (!at) return std::nullopt;
    text.remove_prefix(line_end + 1);
    StoredParameters stored;
    stored.at = *at;
    for (std::size_t k = 0; k < parameter_count; ++k) {
        if (k > 0 && !take(text, " ")) return std::nullopt;
        if (!take_number(text, stored.values[k])) return std::nullopt;
    }
    // Just the final newline may be left: one number too many, or a third line, makes the text no
    // store.
    if (text != "\n") return std::nullopt;
    return stored;
}

std::optional<StoredParameters> load_store(const std::string& path) {
    const auto text = read_file(path);
    if (!text) return std::nullopt;
    auto stored = parse_store_text(*text);
    if (!stored) throw SimulatorFailure(path + " is not a parameter store");
    return stored;
}

void save_store(const std::string& path, const StoredParameters& stored) {
    replace_file(path, store_text(stored), true);
}

}  // namespace tick
