#pragma once
// Names on a file system that tells case apart are matched the way the settings files were named
// where they come from: without regard to the case of Latin and Russian letters.

#include <string>
#include <string_view>

namespace tick {

// The name in UTF-8 with A-Z, А-Я and Ё turned into their small letters; all else as it is.
std::string fold_letter_case(std::string_view name);

// True when the two names differ at most in the case of their letters.
bool same_name_ignoring_case(std::string_view left, std::string_view right);

}  // namespace tick
