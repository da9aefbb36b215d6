// The MOVE LIST rows: the fixed rows by stance and scheme, the projectile and reversal rows' fallbacks,
// the combo rows, and one table over every fighter, both stances and both schemes whose strips must
// hold only drawable tokens.
#include <gtest/gtest.h>

#include <string>

#include "game/hud/move_list.h"
#include "game/hud/notation.h"
#include "sim/fighter.h"
#include "sim/moves.h"

namespace velmora {
namespace {

using T = std::vector<std::string>;

Fighter fighter_of(std::string_view fid, int stance) {
    Fighter f;
    f.data = Moves::fighter(fid);
    f.moves = Moves::build(fid);
    f.stance = stance;
    return f;
}

TEST(MoveList, NoFighterNoRows) { EXPECT_TRUE(MoveList::rows(nullptr, true, 1).empty()); }

TEST(MoveList, FixedRowsAndCombosByScheme) {
    Fighter f = fighter_of("kapi", 0);
    ASSERT_TRUE(f.moves && f.data);
    const auto easy = MoveList::rows(&f, true, 1);
    const auto classic = MoveList::rows(&f, false, 1);
    ASSERT_GE(easy.size(), 25u);
    EXPECT_EQ(easy[0].tokens, T{"lp"});
    EXPECT_EQ(easy[0].name, f.moves->find("L0")->name);
    const bool s4 = f.moves->has("s4");
    // Row 15 (the signature grapple) and 21 (backstep / dash), one earlier without a projectile.
    const size_t g2 = s4 ? 14 : 13, back = s4 ? 20 : 19;
    EXPECT_EQ(easy[g2].note, "signature grapple");
    EXPECT_EQ(easy[g2].tokens, (T{"4", "+", "lp", "+", "mp"}));
    EXPECT_EQ(easy[back].name, "Backstep  \u00B7  Dash");
    EXPECT_EQ(easy[back].tokens, (T{"44", "  ", "66"}));
    const size_t super = s4 ? 16 : 15;
    EXPECT_EQ(easy[super].tokens, (T{"sp", "+", "hp"}));
    EXPECT_EQ(classic[super].tokens, (T{"236236", "+", "sp"}));
    // One combo row per string, in the fighter's order, after the stance switch.
    const auto strings = Moves::strings("kapi");
    ASSERT_FALSE(strings.empty());
    const size_t first = (s4 ? 25 : 24);
    EXPECT_EQ(easy[first - 1].name, "Stance switch");
    EXPECT_EQ(easy[first].name, strings[0].name);
    EXPECT_EQ(easy[first].note, "COMBO \u00B7 " + MoveList::kind_label(strings[0].kind));
    // Tag battles add Tag and Assist.
    const auto team = MoveList::rows(&f, true, 2);
    ASSERT_EQ(team.size(), easy.size() + 2);
    EXPECT_EQ(team.back().tokens, T{"as"});
}

TEST(MoveList, StringKeysTurnIntoTokens) {
    EXPECT_EQ(MoveList::string_tokens({"L0", "M0", "s1"}, false), (T{"lp", ">", "mp", ">", "236", "+", "sp"}));
    EXPECT_EQ(MoveList::string_tokens({"L0", "M0", "s1"}, true), (T{"lp", ">", "mp", ">", "sp"}));
    EXPECT_EQ(MoveList::string_tokens({"wLow", "wM", "wS", "dfH"}, true),
              (T{"2", "+", "lp", ">", "mp", ">", "sp", ">", "3", "+", "hp"}));
    EXPECT_EQ(MoveList::kind_label("basic"), "basic");
    EXPECT_EQ(MoveList::kind_label("weapon_sp"), "weapon drawn \u00B7 special end");
    EXPECT_EQ(MoveList::kind_label("odd"), "string");
}

TEST(MoveList, EveryFighterStanceAndSchemeDrawsOnlyValidTokens) {
    for (std::string_view fid : Moves::ORDER) {
        for (int st : {0, 1}) {
            for (bool easy : {true, false}) {
                Fighter f = fighter_of(fid, st);
                ASSERT_TRUE(f.moves) << fid;
                const auto rows = MoveList::rows(&f, easy, 1);
                for (const MoveRow& r : rows) {
                    EXPECT_FALSE(r.tokens.empty()) << fid << " " << r.name;
                    EXPECT_TRUE(Notation::valid(r.tokens)) << fid << " " << r.name;
                    EXPECT_FALSE(r.name.empty()) << fid;
                }
                // The projectile row's escape and the reversal's fallback.
                if (const MoveRecord* s4 = f.moves->find("s4")) {
                    const std::string want = s4->escape_or() == "jump" ? "JUMP over it" : "DUCK under it";
                    EXPECT_EQ(rows[12].note, "PROJECTILE \u00B7 escape: " + want) << fid;
                }
                const char* rv = st == 1 && f.moves->has("rv1") ? "rv1" : "rv";
                EXPECT_EQ(rows[6].name, f.moves->find(rv) ? f.moves->find(rv)->name : std::string(rv)) << fid;
                if (st == 1) { EXPECT_EQ(rows[0].name, f.moves->find("L1")->name) << fid; }
            }
        }
    }
}

}  // namespace
}  // namespace velmora
