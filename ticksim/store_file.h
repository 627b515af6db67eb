#pragma once
// The controller's non-volatile parameter store, kept as NAME.store in the state folder: the
// eighteen values of the last store frame and the time it came, as two lines of text:
//
//     stored 2026-12-23T20:41:05Z
//     258 0 0 ... (eighteen numbers)

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "controller.h"

namespace tick {

// A time as UTC text, "2026-12-23T20:41:05Z", and back.
std::string utc_text(std::time_t at);
std::optional<std::time_t> parse_utc_text(std::string_view text);

std::string store_text(const StoredParameters& stored);
// Nothing when the text is not a store as store_text writes it.
std::optional<StoredParameters> parse_store_text(std::string_view text);

// The store found at power-up: nothing without a file; a file that is not a store is a
// SimulatorFailure, since starting without it would hide what a test left there.
std::optional<StoredParameters> load_store(const std::string& path);
void save_store(const std::string& path, const StoredParameters& stored);

}  // namespace tick
