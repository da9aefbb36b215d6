// The motion step: move frames, falls into knockdowns, pins, getting up, the weapon clock, pushing.
#include <gtest/gtest.h>

#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {
namespace {

using FS = FighterState;

// Each test gets its own fixture with a fresh one-against-one match, so fields can be set by hand
// without leaking into the next test. The tests call _physics or _push directly rather than
// Match::step.
class MotionTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m.setup({"kapi"}, {"bao"})); }
    Fighter& f0() { return m.cur(0); }
    Fighter& f1() { return m.cur(1); }
    // Only the motion step of fighter f, with its events.
    std::vector<FightEvent> physics(Fighter& f) {
        // Clearing first limits the result to what this one call adds. The list is returned by
        // value, so it outlives the next clear.
        m.events.clear();
        m._physics(f);
        return m.events;
    }
    static std::vector<EventType> types(const std::vector<FightEvent>& evs) {
        std::vector<EventType> t;
        for (const auto& e : evs) t.push_back(e.type());
        return t;
    }
    Match m;
};

TEST_F(MotionTest, AGroundMoveEndsOnItsLastFrameAndDxMovesOnlyUntilItsActiveFramesEnd) {
    MoveRecord mv;
    mv.startup = 4;
    mv.active = 2;
    mv.recovery = 6;
    mv.dx = 1.2;
    // The fighter keeps only the record's address, so mv must outlive every motion step that reads
    // it.
    f0().move = &mv;
    f0().set_state(FS::attack);
    const double x0 = f0().x;
    // 4 + 2 + 6 frames make 12, so the move still runs after 11 steps and the twelfth clears it.
    for (int64_t k = 1; k <= 11; ++k) {
        physics(f0());
        ASSERT_EQ(f0().move_frame, k);
        ASSERT_EQ(f0().state, FS::attack) << k;
    }
    // dx is a speed per second at 60 frames: six startup and active frames give 6 * 1.2 / 60 =
    // 0.12, and the recovery frames add nothing.
    EXPECT_NEAR(f0().x - x0, 6 * 1.2 / 60.0, 1e-12);
    physics(f0());
    EXPECT_EQ(f0().move, nullptr);
    EXPECT_EQ(f0().state, FS::idle);
}

TEST_F(MotionTest, AnAirMoveLastsUntilLandingAndAWhiffHoldsFiveFrames) {
    MoveRecord air;
    air.air = true;
    air.startup = 2;
    air.active = 2;
    air.recovery = 2;
    f0().set_state(FS::jump);
    f0().y = 0.5;
    f0().vy = 0.0;
    f0().move = &air;
    std::vector<FightEvent> landed;
    // The move's own frames sum to 6, but only the landing may clear it. The limit of 30 steps
    // keeps the loop finite if no land event comes.
    for (int k = 0; k < 30 && landed.empty(); ++k) {
        auto evs = physics(f0());
        if (f0().state == FS::jump) {
            ASSERT_EQ(f0().move, &air);
        }
        for (auto& e : evs)
            if (e.type() == EventType::land) landed.push_back(e);
    }
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].integer("rec"), Match::AIR_WHIFF_LAND);
    EXPECT_EQ(f0().state, FS::land);
    EXPECT_EQ(f0().move, nullptr);
    // The landing frame itself is not counted: four more steps stay in land and the fifth returns
    // to idle.
    for (int k = 0; k < 4; ++k) physics(f0());
    EXPECT_EQ(f0().state, FS::land);
    physics(f0());
    EXPECT_EQ(f0().state, FS::idle);
}

TEST_F(MotionTest, FallingOutOfHitstunIsAKnockdownAndDropsADrawnWeapon) {
    f1().set_state(FS::hitstun);
    f1().stun = 30;
    f1().y = 0.05;
    f1().vy = 0.0;
    f1().weapon = WeaponState::drawn;
    f1().weapon_t = 300;
    f1().otg = true;
    // Overwritten on each pass, so after the loop it holds just the events of the frame that left
    // hitstun, where the weapon drop must precede the floor event.
    std::vector<FightEvent> evs;
    while (f1().state == FS::hitstun) evs = physics(f1());
    EXPECT_EQ(types(evs), (std::vector<EventType>{EventType::weapon_drop, EventType::floor}));
    EXPECT_EQ(f1().state, FS::kd);
    EXPECT_EQ(f1().stun, Match::FALL_KD);
    EXPECT_EQ(f1().inv, Match::KD_INV);
    EXPECT_FALSE(f1().otg);
    EXPECT_EQ(f1().weapon, WeaponState::dropped);
    EXPECT_EQ(f1().weapon_x, f1().x - 1.0);   // in front: side 1 faces -1
}

TEST_F(MotionTest, BlockstunInTheAirAlsoEndsInAKnockdownButOnTheFloorItRecovers) {
    f0().set_state(FS::blockstun);
    f0().stun = 1;
    f0().y = 0.5;
    physics(f0());
    EXPECT_EQ(f0().state, FS::blockstun);   // no recovery in the air
    while (f0().state == FS::blockstun) physics(f0());
    EXPECT_EQ(f0().state, FS::kd);

    f1().set_state(FS::blockstun);
    f1().stun = 2;
    f1().combo = 3;
    f1().vx = 2.0;
    physics(f1());
    EXPECT_EQ(f1().state, FS::blockstun);
    EXPECT_NEAR(f1().vx, 2.0 * 0.86, 1e-15);
    physics(f1());
    EXPECT_EQ(f1().state, FS::idle);
    EXPECT_EQ(f1().combo, 0);
}

TEST_F(MotionTest, APinnedFighterSlidesDownTheWallWithoutMovingSideways) {
    f1().set_state(FS::hitstun);
    f1().x = 6.5;
    f1().y = 1.0;
    f1().vx = 3.0;
    f1().vy = 4.0;
    // The pin counts down one per step and overrides vx and vy, leaving a slide of 0.6 per second.
    // The stun of 10 is lifted to at least the pin's remaining count; otherwise hitstun could end
    // after 10 of the 40 steps.
    f1().splat = 40;
    f1().stun = 10;
    for (int k = 1; k <= 40; ++k) {
        physics(f1());
        ASSERT_EQ(f1().state, FS::hitstun);
        ASSERT_EQ(f1().x, 6.5);
        ASSERT_GE(f1().stun, f1().splat);
    }
    EXPECT_NEAR(f1().y, 1.0 - 40 * 0.6 / 60.0, 1e-12);
    EXPECT_EQ(f1().splat, 0);
}

TEST_F(MotionTest, GettingUpFromAKnockdownOrATagIn) {
    for (FS s : {FS::kd, FS::tagin}) {
        Fighter& f = f0();
        f.set_state(s);
        f.stun = 3;
        f.y = s == FS::tagin ? 0.6 : 0.0;
        f.vy = s == FS::tagin ? 2.0 : 0.0;
        f.inv = 0;
        f.combo = 5;
        int frames = 0;
        // The cap of 100 ends the loop if the state never changes. A tagged-in fighter starts 0.6
        // up and still rising, so its stun of 3 runs out before it lands.
        while (f.state == s && frames < 100) {
            physics(f);
            ++frames;
        }
        EXPECT_EQ(f.state, FS::idle) << to_text(s);
        EXPECT_EQ(f.y, 0.0);
        EXPECT_EQ(f.combo, 0);
        EXPECT_EQ(f.inv, 8);
        if (s == FS::kd) EXPECT_EQ(frames, 3);
        else EXPECT_GT(frames, 3);   // waits to reach the floor
    }
}

TEST_F(MotionTest, ADrawnWeaponIsPutAwayWhenItsTimeRunsOutButNotInAWeaponMove) {
    MoveRecord wmove;
    wmove.weapon = true;
    wmove.startup = 3;
    wmove.active = 1;
    wmove.recovery = 1;
    f0().weapon = WeaponState::drawn;
    // The clock would run out on the second step, but the weapon move lasts 3 + 1 + 1 = 5 frames,
    // so the sheathe waits until that move is gone.
    f0().weapon_t = 2;
    f0().move = &wmove;
    f0().set_state(FS::attack);
    physics(f0());
    EXPECT_TRUE(physics(f0()).empty());
    EXPECT_EQ(f0().weapon, WeaponState::drawn);
    std::vector<FightEvent> evs;
    while (f0().weapon == WeaponState::drawn) evs = physics(f0());
    EXPECT_EQ(types(evs), std::vector<EventType>{EventType::weapon_sheathe});
    EXPECT_EQ(f0().weapon_t, 0);
    EXPECT_EQ(f0().move, nullptr);
}

TEST_F(MotionTest, TheDrawMoveDrawsOnItsStartupFrame) {
    const MoveRecord* draw = f0().find_move("wdraw");
    ASSERT_NE(draw, nullptr);
    f0().move = draw;
    f0().set_state(FS::attack);
    for (int64_t k = 1; k < draw->startup; ++k) ASSERT_TRUE(physics(f0()).empty());
    auto evs = physics(f0());
    ASSERT_EQ(types(evs), std::vector<EventType>{EventType::weapon_draw});
    EXPECT_EQ(evs[0].text("name"), Moves::WEAPONS.at("kapi").name);
    EXPECT_EQ(evs[0].real("y"), 1.2);
    EXPECT_EQ(f0().weapon, WeaponState::drawn);
    EXPECT_EQ(f0().weapon_t, Match::WEAPON_FRAMES);
}

TEST_F(MotionTest, EvolutionRunsOutWithADevolve) {
    // Counts down each step: 2 to 1 is silent, 1 to 0 reports devolve, and at 0 nothing more is
    // sent.
    f0().evolved = 2;
    EXPECT_TRUE(physics(f0()).empty());
    auto evs = physics(f0());
    EXPECT_EQ(types(evs), std::vector<EventType>{EventType::devolve});
    EXPECT_TRUE(physics(f0()).empty());
}

TEST_F(MotionTest, AHeldFighterIsLetGoWhenTheGrapplerLeavesItsHold) {
    f1().set_state(FS::held);
    f0().set_state(FS::grapple);
    physics(f1());
    EXPECT_EQ(f1().state, FS::held);
    f0().set_state(FS::idle);
    physics(f1());
    EXPECT_EQ(f1().state, FS::idle);
    EXPECT_EQ(f1().inv, 6);
}

TEST_F(MotionTest, PushSkipsExhaustedFightersAndBigHeightGaps) {
    f0().x = f1().x = 1.0;
    f1().set_state(FS::exhausted);
    m._push();
    EXPECT_EQ(f0().x, 1.0);
    f1().set_state(FS::idle);
    f0().y = 1.21;
    m._push();
    EXPECT_EQ(f0().x, 1.0);
    f0().y = 1.19;
    f0().facing = -1;   // on one spot the parting follows side 0's facing
    m._push();
    // The pair is parted to 0.6, half each: 1.0 + 0.3 and 1.0 - 0.3.
    EXPECT_NEAR(f0().x, 1.3, 1e-12);
    EXPECT_NEAR(f1().x, 0.7, 1e-12);
    // Against the left wall.
    f0().x = -6.45;
    f1().x = -6.5;
    m._push();
    // The wall holds side 1 at -6.5, so side 0 takes up the rest of the 0.6 gap and ends at -5.9.
    EXPECT_EQ(f1().x, -6.5);
    EXPECT_NEAR(f0().x, -5.9, 1e-12);
}

}  // namespace
}  // namespace velmora
