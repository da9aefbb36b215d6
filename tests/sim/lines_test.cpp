// Quote tables: which fighters speak, how many quotes each, and the shades' shared last word.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sim/lines.h"
#include "sim/moves.h"

using velmora::Lines;
using velmora::Moves;
using velmora::Rng;

// Holds the quote tables to the roster order followed by the four shades, with two quotes for each
// entry, then checks how a quote is drawn. Lookups go through Lines::of, which gives an empty list
// for a fighter without quotes, and Lines::pick turns that empty list into a fixed fallback. The
// random draw is checked against a second generator that starts from the same seed.
TEST(Lines, BothTablesHoldTheSelectableFightersAndTheShades) {
    std::vector<std::string> want(Moves::order().begin(), Moves::order().end());
    for (const char* s : {"sh_silat", "sh_zulu", "sh_sambo", "sh_lucha"}) want.emplace_back(s);
    for (const Lines::Table* t : {&Lines::INTRO, &Lines::WIN}) {
        ASSERT_EQ(t->size(), want.size());
        std::set<std::string_view> texts;
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ((*t)[k].fid, want[k]);
            EXPECT_EQ(Lines::of(*t, want[k]).size(), 2u);
            for (auto q : (*t)[k].quotes) {
                EXPECT_FALSE(q.empty()) << want[k];
                // Seventeen entries with two quotes each give 34 texts. In WIN four shades share
                // one line, so the set holds 34 - 3 = 31.
                texts.insert(q);
            }
        }
        // Only the shades' closing line repeats (three repeats in WIN).
        EXPECT_EQ(texts.size(), t == &Lines::WIN ? 31u : 34u);
    }
    for (const char* boss : {"zhan", "zhan2"}) {
        EXPECT_TRUE(Lines::of(Lines::INTRO, boss).empty());
        EXPECT_TRUE(Lines::of(Lines::WIN, boss).empty());
    }
}

TEST(Lines, ShadesShareTheirSecondVictoryQuote) {
    const auto last = Lines::of(Lines::WIN, "sh_silat")[1];
    for (const char* s : {"sh_zulu", "sh_sambo", "sh_lucha"}) {
        EXPECT_EQ(Lines::of(Lines::WIN, s)[1], last);
        EXPECT_NE(Lines::of(Lines::WIN, s)[0], last);
    }
}

TEST(Lines, PickUsesTheCallersDrawAndFallsBack) {
    Rng rng(12), twin(12);
    for (int k = 0; k < 8; ++k) {
        const auto q = Lines::pick(Lines::INTRO, "mei", rng);
        // The twin must be advanced once per pick, or the two generators fall out of step and the
        // final comparison fails.
        EXPECT_EQ(q, Lines::of(Lines::INTRO, "mei")[twin.next_u32() % 2]);
    }
    EXPECT_EQ(Lines::pick(Lines::WIN, "zhan", rng), "...");
    EXPECT_EQ(Lines::pick(Lines::WIN, "nobody", rng), "...");
    EXPECT_EQ(rng, twin);  // a fighter without quotes takes no draw from the director's generator
}
