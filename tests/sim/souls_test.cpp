// Soul capture: what may be sealed, one summon per fight, losses give souls back, bosses scatter them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/moves.h"
#include "sim/match.h"
#include "sim/souls.h"

using velmora::Moves;
using velmora::Souls;
using velmora::SoulSlot;

TEST(Souls, CaptureLimits) {
    Souls s;
    s.setup(true);
    s.begin_fight(false);
    for (const char* foe : {"zhan", "zhan2", "sh_silat", "sh_zulu", "sh_sambo", "sh_lucha", ""})
        EXPECT_FALSE(s.capture(foe)) << foe;
    EXPECT_TRUE(s.capture("bao"));
    EXPECT_FALSE(s.capture("bao"));  // already held
    EXPECT_TRUE(s.capture("mei"));
    EXPECT_FALSE(s.can_capture("lin"));  // two is the limit
    EXPECT_EQ(s.held, (std::vector<std::string>{"bao", "mei"}));

    // The boss mark of the roster and the list agree.
    for (const auto& id : Moves::all_ids()) {
        const auto* e = Moves::fighter(id);
        ASSERT_NE(e, nullptr);
        const bool listed = std::find(Souls::BOSSES.begin(), Souls::BOSSES.end(), id) != Souls::BOSSES.end();
        EXPECT_EQ(listed, e->boss || e->shade) << id;
    }
}

TEST(Souls, LockedRunRefusesEverything) {
    Souls s;
    s.setup(false);
    s.begin_fight(false);
    EXPECT_FALSE(s.can_capture("bao"));
    EXPECT_FALSE(s.capture("bao"));
    EXPECT_EQ(s.ready(), "");
    EXPECT_EQ(s.summon(), "");
    EXPECT_EQ(s.slots(), (std::vector<SoulSlot>{{"", "empty"}, {"", "empty"}}));
}

TEST(Souls, SummonOncePerFightAndSpentOnlyByAWin) {
    Souls s;
    s.setup(true);
    s.begin_fight(false);
    s.capture("bao");
    s.capture("mei");
    s.end_fight(true);

    s.begin_fight(false);
    EXPECT_EQ(s.ready(), "bao");
    EXPECT_EQ(s.summon(), "bao");
    EXPECT_EQ(s.fight_soul, "bao");
    EXPECT_EQ(s.ready(), "");  // one summon per fight
    EXPECT_EQ(s.summon(), "");
    EXPECT_EQ(s.slots(), (std::vector<SoulSlot>{{"bao", "spent"}, {"mei", "ready"}}));
    EXPECT_FALSE(s.can_capture("bao"));  // the soul spent in this fight
    s.end_fight(false);                  // lost: it comes back to the front
    EXPECT_EQ(s.held, (std::vector<std::string>{"bao", "mei"}));
    EXPECT_EQ(s.fight_soul, "");

    s.begin_fight(false);
    EXPECT_EQ(s.summon(), "bao");
    // A capture in the same fight as a spend shows three slots until the fight ends.
    EXPECT_TRUE(s.capture("zui"));
    EXPECT_EQ(s.slots(), (std::vector<SoulSlot>{{"bao", "spent"}, {"mei", "ready"}, {"zui", "ready"}}));
    s.end_fight(true);  // won: bao is gone
    EXPECT_EQ(s.held, (std::vector<std::string>{"mei", "zui"}));
    EXPECT_EQ(s.slots().size(), 2u);
}

TEST(Souls, UnfinishedFightReturnsItsSoul) {
    Souls s;
    s.setup(true);
    s.begin_fight(false);
    s.capture("lin");
    s.begin_fight(false);
    EXPECT_EQ(s.summon(), "lin");
    s.begin_fight(false);  // left without results
    EXPECT_EQ(s.held, std::vector<std::string>{"lin"});
    EXPECT_EQ(s.ready(), "lin");
}

TEST(Souls, BossFightsScatterHeldSouls) {
    Souls s;
    s.setup(true);
    s.begin_fight(false);
    s.capture("bao");
    s.end_fight(true);
    s.begin_fight(false);  // the shade fight is an ordinary one for summoning
    EXPECT_EQ(s.ready(), "bao");
    EXPECT_FALSE(s.can_capture("sh_lucha"));
    s.end_fight(true);
    EXPECT_FALSE(s.held.empty());  // still held while the pages before the boss are built

    s.begin_fight(true);
    EXPECT_TRUE(s.held.empty());
    EXPECT_EQ(s.ready(), "");
    EXPECT_FALSE(s.can_capture("bao"));  // nothing is sealed in a boss fight
    s.end_fight(true);
    s.begin_fight(true);
    EXPECT_EQ(s.ready(), "");
    EXPECT_EQ(s.slots(), (std::vector<SoulSlot>{{"", "empty"}, {"", "empty"}}));
}

TEST(Souls, TeachingAndScatterTexts) {
    for (auto t : Souls::TEACH) {
        EXPECT_EQ(t.substr(0, 6), "Heng: ");
        EXPECT_GT(t.size(), 6u);
    }
    EXPECT_FALSE(Souls::SCATTER.empty());
}

TEST(SoulsEcho, EchoRecordIsABenchedLoneFighterAtEightyFivePercent) {
    const auto echo = Souls::make_echo("bao", false);
    ASSERT_TRUE(echo.has_value());
    EXPECT_EQ(echo->id, "bao");
    EXPECT_EQ(echo->side, 0);
    EXPECT_TRUE(echo->benched);
    EXPECT_FALSE(echo->easy);
    EXPECT_EQ(echo->max_hp, 790.0 * 1.8);
    EXPECT_EQ(echo->hp, 790.0 * 1.8 * 0.85);
    EXPECT_FALSE(Souls::make_echo("nobody", true).has_value());
}

TEST(SoulsEcho, AddedBeforeTheTagFrameAndSettledAfter) {
    Souls s;
    s.setup(true);
    s.begin_fight(false);
    s.capture("bao");
    s.end_fight(true);
    s.begin_fight(false);

    velmora::Match m;
    ASSERT_TRUE(m.setup({"kapi"}, {"mei"}, false, true));
    const int64_t idx = Souls::add_echo(m, s.ready());
    ASSERT_EQ(idx, 1);
    ASSERT_EQ(m.teams[0].size(), 2u);
    EXPECT_EQ(m.teams[0][1].id, "bao");
    EXPECT_FALSE(m.teams[0][1].easy);  // the active fighter's scheme

    // The tag did not bring it in: the record goes again and nothing is spent.
    EXPECT_EQ(s.settle_echo(m, idx), "");
    EXPECT_EQ(m.teams[0].size(), 1u);
    EXPECT_EQ(s.ready(), "bao");

    // The tag brought it in: summoned, chi full.
    const int64_t again = Souls::add_echo(m, s.ready());
    ASSERT_EQ(again, 1);
    m.active[0] = again;
    m.chi[0] = 20.0;
    EXPECT_EQ(s.settle_echo(m, again), "bao");
    EXPECT_EQ(m.teams[0].size(), 2u);
    EXPECT_EQ(m.chi[0], velmora::Match::CHI_MAX);
    EXPECT_EQ(s.fight_soul, "bao");
    EXPECT_EQ(s.ready(), "");

    EXPECT_EQ(Souls::add_echo(m, ""), -1);
    EXPECT_EQ(s.settle_echo(m, -1), "");
    EXPECT_EQ(s.settle_echo(m, 9), "");
}
