// Input word and control: numpad directions, motions, taps, chords and the control step's options.
#include <gtest/gtest.h>

#include "sim/match.h"

namespace velmora {
namespace {

using M = Match;

// Tests how raw input bits become directions, motions, taps and chords, and then what a full match
// step does with them. The static helpers are called directly on fighters whose history is filled
// here oldest first, so the last value in a list is the current frame. The fixture tests set a
// fighter's state by hand, run one or more steps and read back both the events and the fighter.
// Most values read after a step already include that frame's own motion.
Fighter with_hist(std::initializer_list<int64_t> h) {
    Fighter f;
    for (int64_t v : h) f.hist.push_drop_oldest(v);
    return f;
}

TEST(Numpad, DirectionsRelativeToFacing) {
    struct Case {
        int64_t bits, facing, num;
    };
    // Opposite directions cancel on their own axis: UP, DOWN and LEFT together leave 4, and all
    // bits set leave 5. Facing mirrors the horizontal axis, so RIGHT gives 6 when facing right and
    // 4 when facing left. Attack and tag bits do not affect the result.
    const Case cases[] = {
        {0, 1, 5}, {M::RIGHT, 1, 6}, {M::LEFT, 1, 4}, {M::RIGHT, -1, 4}, {M::LEFT, -1, 6}, {M::UP, 1, 8},
        {M::DOWN, -1, 2}, {M::UP | M::RIGHT, 1, 9}, {M::UP | M::RIGHT, -1, 7}, {M::DOWN | M::RIGHT, 1, 3},
        {M::DOWN | M::LEFT, 1, 1}, {M::LEFT | M::RIGHT, 1, 5}, {M::UP | M::DOWN, 1, 5},
        {M::UP | M::DOWN | M::LEFT, 1, 4}, {0xFFFF, 1, 5}, {M::LP | M::TAG, -1, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(M::numpad(c.bits, c.facing), c.num) << c.bits << " " << c.facing;
}

TEST(Motion, FindsTheSequenceInOrderWithinTheWindow) {
    // Other entries may lie between the wanted ones: the 1 and the 5 here do not break 2, 3, 6.
    // The window counts back from the newest entry.
    const Fighter f = with_hist({5, 2, 2, 1, 3, 5, 6, 6});
    EXPECT_TRUE(M::motion(f, {2, 3, 6}, 15));
    EXPECT_TRUE(M::motion(f, {2, 3, 6}, 6));    // the newer 2 is the sixth-newest entry
    EXPECT_FALSE(M::motion(f, {2, 3, 6}, 5));   // and falls outside five
    EXPECT_FALSE(M::motion(f, {3, 2, 6}, 15));  // order matters
    EXPECT_TRUE(M::motion(f, {6}, 1));
    // The two newest entries are both 6; the 5 is third-newest.
    EXPECT_FALSE(M::motion(f, {5}, 2));
    EXPECT_FALSE(M::motion(Fighter{}, {2}, 15));
    const int64_t seq[] = {2, 3, 6, 2, 3, 6};
    EXPECT_TRUE(M::motion(with_hist({2, 3, 6, 5, 2, 3, 3, 6}), seq, 30));
    // An entry serves one step of the sequence: the last 6 cannot complete a second 2, 3, 6
    // without its own 2 and 3.
    EXPECT_FALSE(M::motion(with_hist({2, 3, 6, 5, 6}), seq, 30));
}

TEST(Taps, NeutralTapAndDoubleTap) {
    // The newest entry is this frame's; scans start from the one before it.
    EXPECT_TRUE(M::_tapped_neutral(with_hist({2, 5, 2}), 2));
    EXPECT_TRUE(M::_tapped_neutral(with_hist({2, 5, 5, 5, 2}), 2));
    EXPECT_FALSE(M::_tapped_neutral(with_hist({2, 3, 2}), 2));   // stops at the 3
    EXPECT_FALSE(M::_tapped_neutral(with_hist({2, 2}), 2));      // no release before it
    EXPECT_FALSE(M::_tapped_neutral(with_hist({2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2}), 2));   // 13 back
    EXPECT_TRUE(M::_tapped_neutral(with_hist({2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2}), 2));       // 12 back

    EXPECT_TRUE(M::_tapped_twice(with_hist({6, 5, 6}), 6));
    // Unlike the neutral tap, which stops at the 3 in 2, 3, 2, a double tap accepts a non-neutral
    // entry between the presses.
    EXPECT_TRUE(M::_tapped_twice(with_hist({6, 3, 6}), 6));      // any other direction releases
    EXPECT_FALSE(M::_tapped_twice(with_hist({6, 6}), 6));
    EXPECT_FALSE(M::_tapped_twice(with_hist({4, 5, 6}), 6));
    EXPECT_FALSE(M::_tapped_twice(with_hist({6}), 6));
}

// The arguments are the pressed bits, the held bits, the required bits and the optional excluded
// bits. Required bits may come from either of the first two, but one must be pressed. Exclusion
// looks at pressed bits, so a held LP does not spoil MP and HP.
TEST(Chord, OnePressedAllHeldNoneExcluded) {
    EXPECT_TRUE(M::chord(M::MP, M::HP, M::MP | M::HP));           // HP held from before
    EXPECT_TRUE(M::chord(M::MP | M::HP, 0, M::MP | M::HP));       // both from the buffer
    EXPECT_FALSE(M::chord(0, M::MP | M::HP, M::MP | M::HP));      // nothing pressed
    EXPECT_FALSE(M::chord(M::MP, 0, M::MP | M::HP));
    EXPECT_FALSE(M::chord(M::MP | M::HP | M::LP, 0, M::MP | M::HP, M::LP | M::SP));
    EXPECT_TRUE(M::chord(M::MP | M::HP, M::LP, M::MP | M::HP, M::LP | M::SP));   // held excluded is fine
}

class ControlTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m.setup({"kapi"}, {"bao"})); }
    Fighter& f0() { return m.cur(0); }
    Fighter& f1() { return m.cur(1); }
    std::vector<FightEvent> step(int64_t a, int64_t b = 0) { return m.step(a, b); }
    // Ignores which side caused the event and how many there were, so a test must make sure the
    // other side cannot raise the same type.
    static bool has(const std::vector<FightEvent>& evs, EventType t) {
        for (const auto& e : evs)
            if (e.type() == t) return true;
        return false;
    }
    Match m;
};

TEST_F(ControlTest, StanceAndHeavyInTheAirDoesNothingAndLeavesTheBuffer) {
    f0().set_state(FighterState::jump);
    f0().y = 1.0;
    f0().vy = 3.0;
    // 200 is well above the draw's cost of 100, so a lack of chi cannot be what stops it.
    const double chi = m.chi[0] = 200.0;
    auto evs = step(M::ST | M::HP);
    EXPECT_TRUE(evs.empty());
    EXPECT_EQ(f0().buf, 0);
    EXPECT_EQ(f0().stance, 0);
    EXPECT_EQ(m.chi[0], chi);
    EXPECT_EQ(f0().weapon, WeaponState::sheathed);
}

TEST_F(ControlTest, WeaponDrawAllowsAHundredthOfChiShort) {
    m.chi[0] = 99.995;
    auto evs = step(M::ST | M::HP);
    // The full 100 is still taken, so the gauge ends slightly negative instead of stopping at
    // zero: 99.995 - 100 = -0.005.
    EXPECT_NEAR(m.chi[0], -0.005, 1e-9);
    EXPECT_TRUE(has(evs, EventType::swing));
    EXPECT_EQ(f0().move, f0().find_move("wdraw"));

    Match poor;
    ASSERT_TRUE(poor.setup({"kapi"}, {"bao"}));
    poor.chi[0] = 99.98;
    poor.step(M::ST | M::HP, 0);
    EXPECT_EQ(poor.chi[0], 99.98);
    // At 0.02 short the draw is refused, and the same press does not fall back to another move.
    EXPECT_EQ(poor.cur(0).move, nullptr);
}

TEST_F(ControlTest, TechRollOutOfAFreshKnockdown) {
    // set_state restarts st_t at zero, which is what makes this knockdown fresh.
    f0().set_state(FighterState::kd);
    f0().stun = 40;
    auto evs = step(M::MP);
    ASSERT_TRUE(has(evs, EventType::tech_roll));
    EXPECT_EQ(f0().inv, 13);                 // 14, then one motion step
    EXPECT_EQ(f0().stun, M::TECH_RISE - 1);
    EXPECT_LT(f0().vx, 0.0);                 // rolls away from where it faces

    // Too late in the knockdown, or after a ground hit: no roll.
    for (int variant = 0; variant < 2; ++variant) {
        Match n;
        ASSERT_TRUE(n.setup({"kapi"}, {"bao"}));
        n.cur(0).set_state(FighterState::kd);
        n.cur(0).stun = 40;
        // Must come after set_state, which would otherwise clear st_t again.
        if (variant == 0) n.cur(0).st_t = M::TECH_WINDOW + 1;
        else n.cur(0).otg = true;
        EXPECT_FALSE(has(n.step(M::MP, 0), EventType::tech_roll)) << variant;
    }
}

TEST_F(ControlTest, NoInputInStunStatesButHistoryAndFlagsStillRecord) {
    f0().set_state(FighterState::hitstun);
    f0().stun = 20;
    step(M::LEFT);
    EXPECT_EQ(f0().hist.back(), 4);
    EXPECT_FALSE(f0().blocking);   // hitstun cannot block
    // back_t counts frames with back held and runs on through the change of state: 1 here, then 2
    // below, where down-back counts as back too.
    EXPECT_EQ(f0().back_t, 1);
    EXPECT_EQ(f0().vx, 0.0);
    f0().set_state(FighterState::blockstun);
    step(M::LEFT | M::DOWN);
    EXPECT_TRUE(f0().blocking);
    EXPECT_TRUE(f0().block_low);
    EXPECT_EQ(f0().back_t, 2);
}

TEST_F(ControlTest, WeaponPickupWhenStandingOnIt) {
    f0().weapon = WeaponState::dropped;
    // No fighter is moved in this test, so both weapon positions are judged from the starting
    // spots: -2.3 is within side 0's reach and 2.36 is just outside side 1's. Changing the
    // starting spots would upset both cases.
    f0().weapon_x = -2.3;
    auto evs = step(0);
    ASSERT_TRUE(has(evs, EventType::weapon_pickup));
    EXPECT_EQ(f0().weapon, WeaponState::sheathed);
    f1().weapon = WeaponState::dropped;
    f1().weapon_x = 2.36;
    // Side 0 has already sheathed its weapon above, so a pickup event in this step could come only
    // from side 1.
    EXPECT_FALSE(has(step(0), EventType::weapon_pickup));
    EXPECT_EQ(f1().weapon, WeaponState::dropped);
}

}  // namespace
}  // namespace velmora
