// A view's per-frame looks, headless: placement, side-step depth, facing, hit flash and recoil, wear
// colours and glows, face tint and expression, the tells and the drawing between ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/views/view_state.h"

namespace velmora {
namespace {

using S = body::State;
using Z = body::Zone;
using T = body::Tier;
constexpr double PI = std::numbers::pi;
// The time step of one frame at 60 a second, used wherever a test wants an ordinary sync.
constexpr double F = 1.0 / 60.0;

// Colours come out of chained mixes in floating point, so channels are compared within a tolerance
// rather than exactly.
void expect_rgb(Rgb got, Rgb want, double tol = 1e-12) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
}

// Each test starts with a fresh kapi view and a fighter standing at x 0.5, facing 1. The view
// keeps its clock, flash, recoil and depth from one sync to the next, so the order of calls inside
// a test matters, and zone reads what the latest sync left.
struct ViewSync : ::testing::Test {
    ViewState v;
    ViewInput in = ViewInput::standing(0.5, 1);
    void SetUp() override { v.setup("kapi", BodyLook::of("kapi", 0)); }
    const ZoneLook& zone(Z z) const { return v.looks.zones[body::zi(z)]; }
};

TEST_F(ViewSync, PlacesTheViewOnTheFighterAndTurnsItAlongItsFacing) {
    in.y = 0.3;
    v.sync(in, F);
    EXPECT_EQ(v.looks.x, 0.5);
    EXPECT_EQ(v.looks.y, 0.3);
    EXPECT_EQ(v.looks.z, 0.0);
    // The body is turned 0.22 off its facing line, and facing the other way mirrors that: -0.22
    // becomes PI + 0.22, which is PI minus the first angle.
    EXPECT_NEAR(v.looks.yaw, -0.22, 1e-15);
    in.facing = -1;
    v.sync(in, F);
    EXPECT_NEAR(v.looks.yaw, PI + 0.22, 1e-15);
    EXPECT_NEAR(v.t, 2 * F, 1e-15);
}

TEST_F(ViewSync, SideStepDepthEasesOutAndBack) {
    in.state = S::side;
    in.st_t = 9;   // mid step: the full 0.75 m away from the camera
    v.sync(in, F);
    // Each sync covers 16 * dt of the remaining gap. At one frame that is 16/60, about 0.267, so
    // the first step goes from 0 to -0.2 on the way to -0.75.
    EXPECT_NEAR(v.zoff, -0.75 * 16 * F, 1e-12);
    EXPECT_NEAR(v.looks.z, v.zoff, 0);
    // Here 16 * 0.1 is 1.6, which has to be capped at 1. Uncapped, the depth would shoot past its
    // target.
    v.sync(in, 0.1);   // a long frame closes the gap at once
    EXPECT_NEAR(v.zoff, -0.75, 1e-12);
    in.st_t = 18;
    v.sync(in, 0.1);
    EXPECT_NEAR(v.zoff, 0.0, 1e-12);
    in.state = S::idle;
    // The depth is set by hand to show that leaving the side step does not snap it back: idle aims
    // at 0 and one frame takes 0.4 to about 0.293.
    v.zoff = 0.4;
    v.sync(in, F);
    EXPECT_NEAR(v.zoff, 0.4 * (1 - 16 * F), 1e-12);
}

TEST_F(ViewSync, AHitFlashGlowsWhiteAtTwoAndFadesInSeventyMilliseconds) {
    v.sync(in, F);
    // With no direction given the hit only lights the zone, which is why the recoil is still zero
    // at the end.
    v.hit_flash(Z::torso);
    v.sync(in, 0.0);   // paused: the flash waits
    EXPECT_EQ(v.flash, 1.0);
    EXPECT_EQ(zone(Z::torso).glow, (Glow{true, {1, 1, 1}, 2.0}));
    EXPECT_FALSE(zone(Z::head).glow.on);
    // The glow's energy is twice the remaining flash. After 0.035 of 0.07 seconds half the flash
    // is left, so the energy is 1, and a second such step puts it out.
    v.sync(in, 0.035);
    EXPECT_NEAR(zone(Z::torso).glow.energy, 1.0, 1e-12);
    v.sync(in, 0.035);
    EXPECT_FALSE(zone(Z::torso).glow.on);
    EXPECT_EQ(v.recoil_x(), 0.0);   // a flash alone does not jolt
}

TEST_F(ViewSync, ARecoilGoesOutInFortyMillisecondsAndBackInAHundredAndSixty) {
    struct C {
        T tier;
        double amp;
    };
    for (C c : {C{T::light, 0.03}, C{T::medium, 0.05}, C{T::heavy, 0.09}, C{T::special, 0.1}, C{T::super, 0.15},
                C{T::other, 0.05}}) {
        // A new view for each tier keeps one case's recoil and clock out of the next.
        ViewState r;
        r.setup("bao", BodyLook::of("bao", 0));
        r.hit_flash(Z::head, -1, c.tier);
        r.sync(in, 0.02);
        EXPECT_NEAR(r.recoil_x(), -c.amp * 0.5, 1e-12);
        // The recoil is added to the drawn x, so the fighter's own position of 0.5 in the input
        // stays as it was.
        EXPECT_NEAR(r.looks.x, 0.5 - c.amp * 0.5, 1e-12);
        r.sync(in, 0.02);
        EXPECT_NEAR(r.recoil_x(), -c.amp, 1e-12);
        r.sync(in, 0.08);
        EXPECT_NEAR(r.recoil_x(), -c.amp * 0.5, 1e-12);
        r.sync(in, 0.08);
        EXPECT_EQ(r.recoil_x(), 0.0);
    }
    EXPECT_EQ(ViewState().recoil_x(), 0.0);   // a fresh view has none
}

TEST_F(ViewSync, WearStagesColourEachZoneAndShatterItsPlatesOnce) {
    const Rgb torso = v.look.base[body::zi(Z::torso)];
    // Stages are listed in zone order: head, torso, arms, legs. Stage 1 mixes in a quarter of
    // dust, and stage 2 lays 45 percent of bruise over that dusted colour, so the order of the
    // mixes matters.
    in.stage = {0, 1, 2, 0};
    v.sync(in, F);
    expect_rgb(zone(Z::torso).albedo, mix(torso, BodyPlan::DUST, 0.25));
    expect_rgb(zone(Z::arms).albedo, mix(mix(BodyPlan::SKIN, BodyPlan::DUST, 0.25), BodyPlan::BRUISE, 0.45));
    expect_rgb(zone(Z::head).albedo, BodyPlan::SKIN);
    for (const ZoneLook& z : v.looks.zones) EXPECT_TRUE(z.plates);

    // Stage 2 to 4 in one hit: reported once, plates gone the same frame, cracks glowing.
    in.stage = {0, 1, 4, 0};
    ZoneList s = v.sync(in, F);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], Z::arms);
    EXPECT_FALSE(zone(Z::arms).plates);
    EXPECT_EQ(zone(Z::arms).glow.color, BodyPlan::CRACK);
    // The expected pulse reads v.t after the sync, because the clock moves on before the glow is
    // worked out.
    EXPECT_NEAR(zone(Z::arms).glow.energy, 0.6 + 0.4 * std::sin(9 * v.t), 1e-12);
    // The stage is still 4, but the shatter was already reported, so the list is empty. Repeating
    // it would break the same plates every frame.
    EXPECT_TRUE(v.sync(in, F).empty());
    EXPECT_EQ(v.max_stage(), 4);

    // A view made for a fighter already worn to stage 3 reports it on its first frame.
    ViewState late;
    late.setup("kapi", v.look);
    in.stage = {3, 0, 0, 3};
    ZoneList l = late.sync(in, F);
    // Both entries are indexed next, so a wrong size has to stop the test. The zones come in zone
    // order, head before legs.
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], Z::head);
    EXPECT_EQ(l[1], Z::legs);

    // A knocked-out fighter greys out.
    in.stage = {0, 0, 0, 0};
    in.exhausted = true;
    v.sync(in, F);
    expect_rgb(zone(Z::torso).albedo, mix(torso, Rgb{0.4, 0.4, 0.42}, 0.55));
}

TEST_F(ViewSync, AnEvolvedFighterGlowsInItsElementWhereNothingStrongerShows) {
    in.evolved = 100;
    in.stage = {0, 0, 0, 4};
    // Both times are chosen so the two pulses are well apart. At 0.3 the cracks give 0.77 against
    // an element glow of 0.69 and win; at 0.444 they give 0.30 against 0.56 and lose.
    for (double t : {0.3, 0.444}) {   // cracks at 0.77, then at 0.3 (under the element glow)
        // The clock is set one frame early so that the sync lands on t itself.
        v.t = t - F;
        v.sync(in, F);
        const double evo = 0.45 + 0.25 * std::sin(6 * v.t);
        EXPECT_EQ(zone(Z::head).glow.color, v.look.elem_col);
        EXPECT_NEAR(zone(Z::head).glow.energy, evo, 1e-12);
        const double crack = 0.6 + 0.4 * std::sin(9 * v.t);
        // The 0.5 only sorts the two sampled times into their expected winners. The unworn head
        // has no cracks to compete, so it shows the element colour both times.
        if (crack >= 0.5) EXPECT_EQ(zone(Z::legs).glow.color, BodyPlan::CRACK);
        else EXPECT_EQ(zone(Z::legs).glow.color, v.look.elem_col);
    }
}

TEST_F(ViewSync, TheFaceTakesBruisesTheHeadsGlowAndItsExpression) {
    in.stage = {2, 0, 0, 0};
    v.sync(in, F);
    expect_rgb(v.looks.face_albedo, mix(Rgb{1, 1, 1}, lighten(BodyPlan::BRUISE, 0.3), 0.3));
    EXPECT_EQ(v.looks.expr, Expr::fierce);
    v.hit_flash(Z::head);
    in.state = S::hitstun;
    // A zero step keeps the flash at full, so the face glow can be checked at its peak of 1.2,
    // lower than the 2 a struck zone gets.
    v.sync(in, 0.0);
    EXPECT_EQ(v.looks.face_glow, (Glow{true, {1, 1, 1}, 1.2}));
    EXPECT_EQ(v.looks.expr, Expr::hurt);
    in.state = S::kd;
    v.sync(in, F);
    EXPECT_EQ(v.looks.expr, Expr::out);
    in.state = S::exhausted;
    in.exhausted = true;
    v.sync(in, F);
    EXPECT_EQ(v.looks.expr, Expr::out);
    // The grey of a knocked-out fighter goes over the bruise tint instead of replacing it, so both
    // mixes must be applied in this order.
    expect_rgb(v.looks.face_albedo, mix(mix(Rgb{1, 1, 1}, lighten(BodyPlan::BRUISE, 0.3), 0.3), Rgb{0.6, 0.6, 0.62}, 0.5));
}

// One kind of move and its expected tell: amount is how much the striking limb grows at full
// swell, while torso and veins say whether those join in.
struct TellCase {
    const char* name;
    T tier;
    bool special, super;
    body::Limb limb;
    double amount;
    bool torso, veins;
};

TEST_F(ViewSync, StrikingLimbsSwellThroughStartupAndActiveFramesAndSnapBackOnTheFirstRecoveryFrame) {
    const TellCase cases[] = {
        {"super", T::super, false, true, body::Limb::arm, 0.3, true, true},
        {"special kick", T::medium, true, false, body::Limb::leg, 0.1, false, false},   // medium comes first
        {"special", T::light, true, false, body::Limb::arm, 0.22, true, false},
        {"heavy kick", T::heavy, false, false, body::Limb::leg, 0.22, true, false},
        {"medium", T::medium, false, false, body::Limb::arm, 0.1, false, false},
        {"light", T::light, false, false, body::Limb::arm, 0.0, false, false},
    };
    for (const TellCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState s;
        s.setup("kapi", v.look);
        ViewInput m = ViewInput::standing(0, 1);
        m.state = S::attack;
        m.can_act = false;
        // The three numbers are 10 startup, 3 active and 12 recovery frames. Counting from 0,
        // startup is frames 0 to 9, active 10 to 12, and recovery begins at 13.
        m.move = ViewMove{true, "s1", 10, 3, 12, c.tier, c.special, c.super, false, Z::torso, c.limb, body::Height::mid};
        // Sets the frame, syncs once and returns the striking limb's swell. It works on s by
        // reference, so the checks after each call read the looks of that same frame.
        auto flex = [&](int64_t frame) {
            m.move_frame = frame;
            s.sync(m, F);
            return c.limb == body::Limb::leg ? s.looks.flex_legs : s.looks.flex_arms;
        };
        // Frame 5 of 10 is halfway through startup, so half the swell shows: the super's arm
        // stands at 1.15. The torso adds at most 0.06 and is at 1.03 here.
        EXPECT_NEAR(flex(5), 1 + c.amount * 0.5, 1e-12);
        EXPECT_EQ(s.looks.flex_torso, c.torso ? 1 + 0.06 * 0.5 : 1.0);
        EXPECT_EQ(s.looks.veins, c.veins);
        EXPECT_EQ(c.limb == body::Limb::leg ? s.looks.flex_arms : s.looks.flex_legs, 1.0);
        EXPECT_NEAR(flex(10), 1 + c.amount, 1e-12);   // first active frame
        EXPECT_NEAR(flex(12), 1 + c.amount, 1e-12);   // last active frame
        // The check is exact because the swell has to be gone at once on this frame, with no
        // easing out.
        EXPECT_EQ(flex(13), 1.0);                     // first recovery frame
        EXPECT_EQ(s.looks.flex_torso, 1.0);
    }
}

TEST_F(ViewSync, ACounterMoveLightsTheFaceForItsFirstFrames) {
    ViewInput m = ViewInput::standing(0, 1);
    m.state = S::attack;
    m.move = ViewMove{true, "rv", 2, 9, 20, T::light, false, false, true, Z::torso, body::Limb::arm, body::Height::mid};
    // Frame 3 is the last lit one and 4 is dark. Startup is only 2 frames here, so the light does
    // not end with it.
    m.move_frame = 3;
    v.sync(m, F);
    EXPECT_EQ(v.looks.face_glow, (Glow{true, {1, 1, 1}, 1.5}));
    m.move_frame = 4;
    v.sync(m, F);
    EXPECT_FALSE(v.looks.face_glow.on);
}

TEST_F(ViewSync, EvolutionSwellsTheBodyAndLightsTheVeins) {
    in.evolved = 50;
    v.sync(in, F);
    EXPECT_EQ(v.looks.flex_arms, 1.12);
    EXPECT_EQ(v.looks.flex_legs, 1.08);
    EXPECT_EQ(v.looks.flex_torso, 1.05);
    EXPECT_TRUE(v.looks.veins);
    const Glow& arms = zone(Z::arms).glow;
    EXPECT_EQ(arms.color, v.look.elem_col);
    // The arms carry two pulses and show the stronger. At the first frame the slower gives about
    // 0.47 and the faster about 0.59, so the faster one wins.
    EXPECT_NEAR(arms.energy, std::max(0.45 + 0.25 * std::sin(6 * v.t), 0.5 + 0.4 * std::sin(14 * v.t)), 1e-12);
}

// The sway's speed and width change together: 3 and 0.015 at half health, 7 and 0.05 at 0.29.
// Being knocked out overrides low health, so even at 0 the chest goes back to the calm sway.
TEST_F(ViewSync, TheChestSwaysHarderWhenHurtAndAWornArmTrembles) {
    in.hp_frac = 0.5;
    v.sync(in, F);
    EXPECT_NEAR(v.looks.chest_roll, std::sin(3 * v.t) * 0.015, 1e-15);
    in.hp_frac = 0.29;
    v.sync(in, F);
    EXPECT_NEAR(v.looks.chest_roll, std::sin(7 * v.t) * 0.05, 1e-15);
    in.exhausted = true;
    in.hp_frac = 0;
    v.sync(in, F);
    EXPECT_NEAR(v.looks.chest_roll, std::sin(3 * v.t) * 0.015, 1e-15);

    // A new input clears the low health and the knockout, while the view and its clock run on.
    // Arms at stage 3 tremble only while the fighter can act.
    ViewInput worn = ViewInput::standing(0, 1);
    worn.stage = {0, 0, 3, 0};
    v.sync(worn, F);
    EXPECT_NEAR(v.looks.tremble, std::sin(31 * v.t) * 0.12, 1e-15);
    // The tremble is kept in the looks and stays out of the solver's current angle. Mixed in
    // there, it would become part of the pose the next frame starts from.
    EXPECT_EQ(v.solver.cur[idx(Joint::sh_l)], v.solver.rig.angle[idx(Joint::sh_l)]);   // the pose keeps its angle
    worn.can_act = false;
    v.sync(worn, F);
    EXPECT_EQ(v.looks.tremble, 0.0);
}

TEST_F(ViewSync, HandsGlowWhileASuperIsStockedExceptWhenKnockedOut) {
    // The third argument is the chi, and 100 is the least that lights the hands: 99 leaves them
    // dark.
    v.sync(in, F, 100.0);
    for (const Glow& g : v.looks.hand_glow) {
        EXPECT_EQ(g.color, v.look.elem_col);
        EXPECT_NEAR(g.energy, 0.55 + 0.3 * std::sin(5 * v.t), 1e-12);
    }
    expect_rgb(v.looks.hand_albedo[0], zone(Z::arms).albedo);
    v.sync(in, F, 99.0);
    EXPECT_FALSE(v.looks.hand_glow[1].on);
    in.exhausted = true;
    v.sync(in, F, 300.0);
    // Once knocked out, the hands fall back to the glow of the arms even with 300 chi, and the
    // view still stores that amount.
    EXPECT_EQ(v.looks.hand_glow[0], zone(Z::arms).glow);
    EXPECT_EQ(v.chi, 300.0);
}

// A paused frame must still show new wear, here the legs at stage 2, while the clock, the flash
// and the recoil stay where they were.
TEST_F(ViewSync, AZeroStepReappliesTheLooksButMovesNoClock) {
    v.sync(in, F);
    v.hit_flash(Z::legs, 1, T::heavy);
    const double t = v.t;
    in.stage = {0, 0, 0, 2};
    v.sync(in, 0.0);
    EXPECT_EQ(v.t, t);
    EXPECT_EQ(v.flash, 1.0);
    EXPECT_EQ(v.recoil_t, 0.0);
    expect_rgb(zone(Z::legs).albedo, mix(mix(v.look.base[3], BodyPlan::DUST, 0.25), BodyPlan::BRUISE, 0.45));
}

// The arguments are the previous x and y, the current x and y, and how far the next tick has come.
// The offset is the last step reversed, times what is left of the tick: 0.04 * 0.75 gives -0.03.
TEST(ViewSmoothing, ViewsAreDrawnBackAlongTheLastStepUnlessItWasAJump) {
    // Moving 0.04 m a tick: a quarter of the way into the next tick the view stands 0.03 m behind.
    ViewState::Offset o = ViewState::smooth_back(1.0, 0.0, 1.04, 0.0, 0.25);
    EXPECT_NEAR(o.x, -0.03, 1e-12);
    EXPECT_EQ(o.y, 0.0);
    // The limit itself already counts as a jump, so a move of exactly 0.5 gets no offset, just
    // like the 0.6 push below.
    o = ViewState::smooth_back(0.0, 1.0, 0.5, 1.0, 0.5);   // 0.5 m exactly: drawn at once
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.y, 0.0);
    o = ViewState::smooth_back(-2.0, 0.0, -1.4, 0.0, 0.0);   // pushed 0.6 m
    EXPECT_EQ(o.x, 0.0);
    o = ViewState::smooth_back(0.0, 0.2, 0.3, 0.0, 0.0);   // just after a tick: the whole step back
    EXPECT_NEAR(o.x, -0.3, 1e-12);
    EXPECT_NEAR(o.y, 0.2, 1e-12);
}

}  // namespace
}  // namespace velmora
