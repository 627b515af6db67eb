#include "name_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tick {
namespace {

TEST(NameCase, LatinAndRussianLettersMatchWithoutCase) {
    struct Pair {
        std::string left;
        std::string right;
        bool same;
    };
    const std::vector<Pair> pairs = {
        {"TICKSET.INI", "tickset.ini", true},
        {"TickGfx.Ini", "TICKGFX.INI", true},
        {"TICKSET.INI", "TICKSET.IN", false},
        {"TICKSET.INI", "TICKSET_INI", false},
        {"\xD0\x9B\xD0\x9E\xD0\x93\xD0\x9E", "\xD0\xBB\xD0\xBE\xD0\xB3\xD0\xBE",
         true},                                          // ЛОГО лого
        {"\xD0\x90\xD0\x9F", "\xD0\xB0\xD0\xBF", true},  // АП ап
        {"\xD0\xA0\xD0\xAF", "\xD1\x80\xD1\x8F", true},  // РЯ ря
        {"\xD0\x81", "\xD1\x91", true},                  // Ё ё
        {"\xD0\x81", "\xD0\x95", false},                 // Ё Е
        {"\xD0\x90", "A", false},                        // Cyrillic А is not Latin A
        {"\xC3\x84", "\xC3\xA4", false},                 // only Latin and Russian letters fold
        {"", "", true},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(same_name_ignoring_case(p.left, p.right), p.same) << p.left << " / " << p.right;
    }
}

}  // namespace
}  // namespace tick
