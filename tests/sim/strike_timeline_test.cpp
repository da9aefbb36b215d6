// Strike timelines stepped through Match: hits, guards, parries, counter hits, punishes, combos.
#include "strike_fixture.h"

namespace velmora::strike_test {
namespace {

using FE = FightEvent;

// "long": damage x1.0, reach +0.05, startup +0, weight 1.0, 790 health (x1.8 alone = 1422), fire.
constexpr double HP = 1422.0;

TEST(StrikeTimeline, JabLandsWithDamageRedWearChiHitstopStunAndPush) {
    Duel d("long", "long", -0.5, 0.5);
    d.press(0, 1, B::LP);
    d.run_to(4);
    expect_events(d.at(1), {FE::swing(0, Tier::light, Limb::arm, false, false)});
    EXPECT_TRUE(d.at(2).empty());
    EXPECT_TRUE(d.at(3).empty());
    // Startup 4: the jab strikes on the fourth frame counting the frame it started in.
    expect_events(d.at(4), {FE::hit(1, 0.35, 1.1, Tier::light, Zone::torso, 30.0, "fire", 1, "Mat Trong (Jab)", "", "L0",
                                     false, 0)});
    Fighter& t = d.f1();
    EXPECT_DOUBLE_EQ(t.hp, HP - 30.0);
    EXPECT_DOUBLE_EQ(t.red, 13.5);             // 45% of the damage
    EXPECT_NEAR(t.wear.torso, 0.1, 1e-12);     // 30 / 300
    EXPECT_EQ(t.combo, 1);
    EXPECT_DOUBLE_EQ(t.combo_dmg, 30.0);
    EXPECT_EQ(t.state, FighterState::hitstun);
    EXPECT_EQ(t.stun, 14);                     // hitstun 15 less the combo count
    EXPECT_NEAR(t.vx, 2.4, 1e-12);             // 1.2 + 0.2 x 6
    EXPECT_EQ(t.react_kind, ReactKind::gut);
    EXPECT_EQ(t.react_tier, Tier::light);
    EXPECT_EQ(t.react_t, 4);
    EXPECT_EQ(d.m.hitstop, 5);
    EXPECT_NEAR(d.m.chi[0], 1.5, 1e-12);       // 30 x 0.05
    EXPECT_NEAR(d.m.chi[1], 1.05, 1e-12);      // 30 x 0.035
    EXPECT_EQ(d.f0().hits_done, 1);
    EXPECT_TRUE(d.f0().contact);

    // Five frozen frames: nothing moves.
    d.run_to(9);
    EXPECT_EQ(d.m.hitstop, 0);
    EXPECT_DOUBLE_EQ(t.x, 0.5);
    EXPECT_EQ(t.stun, 14);
    d.run_to(10);
    EXPECT_NEAR(t.x, 0.5 + 2.4 / 60.0, 1e-12);
    EXPECT_EQ(t.stun, 13);
    // The jab (total 13) ends on its 13th moving frame; the target recovers 14 moving frames after the hit.
    d.run_to(17);
    EXPECT_EQ(d.f0().state, FighterState::attack);
    d.run_to(18);
    EXPECT_EQ(d.f0().state, FighterState::idle);
    d.run_to(22);
    EXPECT_EQ(t.state, FighterState::hitstun);
    d.run_to(23);
    EXPECT_EQ(t.state, FighterState::idle);
    EXPECT_EQ(t.combo, 0);
}

}  // namespace
}  // namespace velmora::strike_test
