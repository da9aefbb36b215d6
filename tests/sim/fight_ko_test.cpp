// Who fights and whether the fight goes on: the time-out decision, team health, evolution's gauge,
// tag placement at the wall, and mates that cannot come back.
#include <gtest/gtest.h>

#include "fight_fixture.h"

namespace velmora {
namespace {

using fight_test::B;
using fight_test::Fight;

TEST(FightKo, TimeOutGoesToTheHealthierSideBeyondTheMargin) {
    struct Case { double a, b; int64_t winner; };
    const Case cases[] = {
        {0.50004, 0.5, -1}, {0.5002, 0.5, 0}, {0.5, 0.5002, 1}, {0.5, 0.50004, -1}, {1.0, 1.0, -1}, {0.2, 0.20009, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        Match m;
        m.setup({"kapi"}, {"kapi"});
        m.cur(0).hp = c.a * m.cur(0).max_hp;
        m.cur(1).hp = c.b * m.cur(1).max_hp;
        m.timer = 1;
        const auto evs = m.step(0, 0);
        ASSERT_EQ(evs.size(), 1u);
        EXPECT_EQ(evs[0].type(), EventType::timeout);
        EXPECT_EQ(evs[0].integer("winner"), c.winner);
        EXPECT_EQ(m.winner, c.winner);
        EXPECT_EQ(m.phase, Phase::ko);
        EXPECT_EQ(m.ko_t, Match::KO_FRAMES);
    }
}

TEST(FightKo, TeamHealthCountsKnockedOutMatesAsNothing) {
    Match m;
    m.setup({"kapi", "bao"}, {"long"});
    Fighter& a = m.teams[0][0];
    a.hp = 0.0;
    a.exhausted = true;
    EXPECT_DOUBLE_EQ(m.team_frac(0), 0.5);
    m.teams[0][1].hp = m.teams[0][1].max_hp * 0.5;
    EXPECT_DOUBLE_EQ(m.team_frac(0), 0.25);
    EXPECT_DOUBLE_EQ(m.team_frac(1), 1.0);
    // Health taken below zero after the fight was decided still counts as none.
    m.cur(1).hp = -40.0;
    EXPECT_DOUBLE_EQ(m.team_frac(1), 0.0);
}

TEST(FightKo, EvolutionNeedsTheFullGauge) {
    struct Case { double chi; bool evolves; };
    for (const Case& c : {Case{299.99, true}, Case{299.98, false}, Case{300.0, true}}) {
        SCOPED_TRACE(c.chi);
        Fight fi({"kapi"}, {"kapi"});
        fi.m.chi[0] = c.chi;
        fi.f(0).buf = B::LP;   // a stale press the evolution swallows
        fi.f(0).buf_t = 3;
        fi.press(0, 1, B::SP | B::MP | B::HP);
        fi.run_to(1);
        const auto evo = fi.all_of(EventType::evolve);
        EXPECT_EQ(evo.size(), c.evolves ? 1u : 0u);
        if (!c.evolves) continue;
        EXPECT_NEAR(fi.m.chi[0], c.chi - Match::EVO_COST, 1e-9);
        EXPECT_EQ(fi.f(0).evolved, Match::EVO_FRAMES - 1);   // the frame's own motion step counts
        EXPECT_EQ(fi.f(0).inv, Match::EVO_STOP + 6 - 1);
        EXPECT_EQ(fi.f(0).buf, 0);
        EXPECT_EQ(fi.f(0).state, FighterState::idle);
        EXPECT_EQ(fi.m.hitstop, Match::EVO_STOP);
        EXPECT_EQ(fi.all_of(EventType::swing).size(), 0u);
    }
}

TEST(FightKo, IncomingFighterIsClampedToTheWall) {
    Match m;
    m.setup({"kapi", "bao"}, {"long"});
    // A crossed-up pair in the corner: the outgoing fighter faces away from the opponent.
    m.cur(0).x = -5.5;
    m.cur(0).facing = 1;
    m.cur(1).x = -6.0;
    m._swap(0, 1, false);
    EXPECT_EQ(m.active[0], 1);
    EXPECT_DOUBLE_EQ(m.cur(0).x, -Match::HALF);
    EXPECT_EQ(m.cur(0).facing, 1);
    EXPECT_EQ(m.tag_cd[0], Match::TAG_CD);
}

TEST(FightKo, KnockedOutMatesNeverReturn) {
    Fight fi({"kapi", "bao"}, {"long"});
    fi.m.teams[0][1].exhausted = true;
    fi.m.teams[0][1].hp = 0.0;
    fi.press(0, 1, B::TAG);
    fi.press(0, 3, B::AS);
    fi.run_to(5);
    EXPECT_TRUE(fi.all_of(EventType::tag).empty());
    EXPECT_TRUE(fi.all_of(EventType::assist).empty());
    EXPECT_EQ(fi.m.next_mate(0), -1);
    // The last one standing falls: the side's knockout is final.
    fi.f(0).hp = 0.0;
    fi.run_to(6);
    const auto ko = fi.all_of(EventType::ko);
    ASSERT_EQ(ko.size(), 1u);
    EXPECT_TRUE(ko[0].flag("final"));
    EXPECT_EQ(fi.m.winner, 1);
}

}  // namespace
}  // namespace velmora
