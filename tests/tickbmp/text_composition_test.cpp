#include "text_composition.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "composition_table.h"

namespace tick {
namespace {

TEST(TextComposition, DecomposedLettersComposeAsUnicodeComposesThem) {
    // (the text, as Unicode's canonical composition gives it)
    const std::vector<std::pair<std::u32string, std::u32string>> cases = {
        {U"\u0438\u0306", U"\u0439"},                      // и and breve: й
        {U"\u0415\u0308\u0436", U"\u0401\u0436"},          // Е and diaeresis: Ё, then ж
        {U"\u0443\u0306 \u0456\u0308", U"\u045E \u0457"},  // ў and ї
        {U"e\u0301t\u00E9", U"\u00E9t\u00E9"},             // é decomposed and composed alike
        {U"A\u030A", U"\u00C5"},                           // Å
        {U"\u0416\u0306", U"\u04C1"},                      // Ӂ
        // Ç and acute: the composed letter composes again.
        {U"C\u0327\u0301", U"\u1E08"},
        // The marks in either order: the dot below (class 220) before the circumflex (230).
        {U"e\u0302\u0323", U"\u1EC7"},
        {U"e\u0323\u0302", U"\u1EC7"},
        // A second mark of the class is blocked by the first that composed nothing.
        {U"a\u0301\u0301", U"\u00E1\u0301"},
        {U"a\u0328\u0301", U"\u0105\u0301"},
        // What composes nothing stays, in canonical order after its letter.
        {U"\u0444\u0301", U"\u0444\u0301"},
        {U"x\u0301\u0323", U"x\u0323\u0301"},
        {U"\u0301a", U"\u0301a"},
        {U"", U""},
        {U"Привет, Tick! ☃", U"Привет, Tick! ☃"},
    };
    for (const auto& [text, composed] : cases) {
        EXPECT_EQ(composed_text(text), composed) << composed.size();
    }
}

TEST(TextComposition, TheTablesAreSortedForTheirLookups) {
    const auto pairs = composition_pairs();
    EXPECT_GT(pairs.size(), 500U);
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return a.letter != b.letter ? a.letter < b.letter : a.mark < b.mark;
    }));
    const auto classes = combining_classes();
    EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end(),
                               [](const auto& a, const auto& b) { return a.mark < b.mark; }));
}

}  // namespace
}  // namespace tick
