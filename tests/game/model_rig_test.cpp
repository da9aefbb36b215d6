// The model's springs, face signals and face drive, staff clearance, strike windows and strike point,
// and the behind-throw carry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/views/clip_bank.h"
#include "game/views/model_view.h"
#include "platform/io/files.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/skeleton.h"
#include "sim/fighter.h"
#include "sim/move_record.h"

namespace velmora {
namespace {

// Checks the model view's small calculations against numbers worked by hand, then drives whole
// fixture models and reads their bones. The first tests call static helpers, or stateful ones on a
// view that was never built, where the springs, the strike pick and the smear history carry over
// from call to call, so the order of calls is part of the test. The later ones build a model, set
// the solver's joints or sync a fighter, and run enough frames for the springs to settle. The
// asset root is switched for the builds and then restored.
const std::string FIX = VELMORA_MODEL_FIXTURES;

// Makes the base view's solver reachable, so a test can set joint angles and call _drive without a
// full sync.
struct Probe : ModelView {
    using FighterView::solver_rw;
};

TEST(ModelRig, SpringsTakeStepsOfAtMostEightMilliseconds) {
    // The count is the time over 8 ms, rounded up: 16.7 / 8 = 2.08 gives 3, 50 / 8 = 6.25 gives 7
    // and 100 / 8 = 12.5 gives 13.
    EXPECT_EQ(ModelView::spring_steps(1.0 / 60), 3);
    EXPECT_EQ(ModelView::spring_steps(0.05), 7);
    EXPECT_EQ(ModelView::spring_steps(std::min(0.3, 0.1)), 13);
    // Zero time still counts as one step, so dividing the time by the count stays defined.
    EXPECT_EQ(ModelView::spring_steps(0.0), 1);
    Probe v;
    EXPECT_EQ(v._spr("a", 0.7, 1.0 / 60), 0.7) << "a new spring starts settled";
    EXPECT_EQ(v._spr("a", 0.7, 0.0), 0.7);
    // One step of 0.05 s toward 1 from 0.7: seven substeps of the damped spring.
    double x = 0.7, vel = 0;
    const double h = 0.05 / 7;
    for (int i = 0; i < 7; ++i) {
        // Velocity is updated first and the position then uses the new velocity. Swapping the two
        // lines would give another result, far outside the 1e-12 allowed below. The first substep
        // adds 256 * 0.3 * h = 0.549 to the velocity and so moves x from 0.7 to about 0.7039.
        vel += (16.0 * 16.0 * (1.0 - x) - 2 * 0.85 * 16.0 * vel) * h;
        x += vel * h;
    }
    EXPECT_NEAR(v._spr("a", 1.0, 0.05), x, 1e-12);
    for (int i = 0; i < 200; ++i) v._spr("a", 1.0, 1.0 / 60);
    EXPECT_NEAR(v._spr("a", 1.0, 1.0 / 60), 1.0, 1e-6);
}

TEST(ModelRig, FaceSignalsKiaiGuardHurtAndRoles) {
    Probe v;
    Fighter f;
    MoveRecord sup;
    sup.super = true;
    sup.startup = 10, sup.active = 4;
    f.move = &sup;
    f.state = FighterState::attack;
    // From just after startup to startup + active = 14 a super shouts at its full 1.2; one frame
    // later, at 15, the signal has dropped to nine tenths of that.
    for (int64_t n : {11, 12, 14}) {
        f.move_frame = n;
        EXPECT_NEAR(v._face_signals(&f).kiai, 1.2, 1e-12) << n;
    }
    f.move_frame = 15;
    EXPECT_NEAR(v._face_signals(&f).kiai, 1.2 * 0.9, 1e-12);
    f.move_frame = 4;
    EXPECT_EQ(v._face_signals(&f).kiai, 0.0);
    MoveRecord med;
    med.tier = Tier::medium;
    med.startup = 5, med.active = 2;
    f.move = &med;
    f.move_frame = 6;
    EXPECT_NEAR(v._face_signals(&f).kiai, 0.75, 1e-12);

    Fighter g;
    g.state = FighterState::blockstun;
    EXPECT_EQ(v._face_signals(&g).guard, 1.0);
    g.state = FighterState::kd;
    // Knocked down and exhausted together raise hurt and droop in full; neither pushes the other
    // out.
    g.exhausted = true;
    EXPECT_EQ(v._face_signals(&g).hurt, 1.0);
    EXPECT_EQ(v._face_signals(&g).droop, 1.0);
    g = Fighter{};
    g.state = FighterState::grapple;
    EXPECT_EQ(v._face_signals(&g).kiai, 0.7);
    // With no fighter passed, the view's act decides the expression.
    v.act = "win";
    EXPECT_EQ(v._face_signals(nullptr).smirk, 1.0);
    v.act = "intro";
    EXPECT_EQ(v._face_signals(nullptr).smirk, 0.35);
    EXPECT_EQ(v._face_signals(nullptr).guard, 0.3);
}

TEST(ModelRig, StaffClearanceAndPushOut) {
    // The result is the distance to the staff less the radius: 0.1 - 0.12 = -0.02, where a
    // negative value means overlap.
    EXPECT_NEAR(ModelView::_staff_clear({0, 0, 0}, {1, 0, 0}, 0.5, {0, 0.1f, 0}, 0.12), -0.02, 1e-6);
    // The point lies beyond the tip at 0.5, so the distance is taken from the tip: 0.8 - 0.5 -
    // 0.12 = 0.18.
    EXPECT_NEAR(ModelView::_staff_clear({0, 0, 0}, {1, 0, 0}, 0.5, {0.8f, 0, 0}, 0.12), 0.18, 1e-6);
    // The point is 0.05 from the vertical axis and moves straight out to 0.1, keeping its height.
    const Vec3 p = ModelView::_push_out({0.05f, 0.5f, 0}, {0, 0, 0}, {0, 1, 0}, 0.1);
    EXPECT_NEAR(p.x, 0.1, 1e-6);
    EXPECT_NEAR(p.y, 0.5, 1e-6);
    const Vec3 q = ModelView::_push_out({0, 0.5f, 0}, {0, 0, 0}, {0, 1, 0}, 0.1);
    EXPECT_NEAR(q.z, -0.1, 1e-6) << "a point on the axis leaves backward";
    EXPECT_EQ(ModelView::_push_out({0.3f, 0.5f, 0}, {0, 0, 0}, {0, 1, 0}, 0.1), Vec3(0.3f, 0.5f, 0));
}

TEST(ModelRig, StrikeWindowsAndTheStrikePoint) {
    MoveRecord m;
    m.id = "H0";
    m.tier = Tier::heavy;
    m.startup = 10, m.active = 1;
    std::vector<int64_t> trail, smear;
    // The scan collects the frames on which each window is open; the checks below look at the
    // first and last of them.
    for (int64_t n = 0; n < 30; ++n) {
        if (ModelView::trail_window(m, n)) trail.push_back(n);
        if (ModelView::smear_window(m, n)) smear.push_back(n);
    }
    EXPECT_EQ(trail.front(), 7);
    EXPECT_EQ(trail.back(), 13);
    EXPECT_EQ(smear.front(), 9);
    EXPECT_EQ(smear.back(), 14);
    EXPECT_TRUE(ModelView::shows_trail(m));
    m.counter = true;
    EXPECT_FALSE(ModelView::shows_trail(m));

    // The lead hand holds against a foot up to 0.12 m further ahead.
    Probe v;
    MoveRecord jab;
    jab.id = "s1";
    jab.startup = 8;
    // The view remembers its pick, so these three calls must run in this order. The hand leads
    // here by 0.3 and is taken.
    EXPECT_EQ(v._pick_strike({{"hand_r", 0.6}, {"ball_l", 0.3}}, jab, 6), "hand_r");
    EXPECT_EQ(v._pick_strike({{"hand_r", 0.6}, {"ball_l", 0.7}}, jab, 7), "hand_r");
    // The foot now leads by 0.13, more than the 0.12 margin; at 0.1 on the frame before, the hand
    // still held.
    EXPECT_EQ(v._pick_strike({{"hand_r", 0.6}, {"ball_l", 0.73}}, jab, 8), "ball_l");
    // A quick move (startup 2) never reaches its reset frame: a new move, or the same one begun
    // again, still starts from the best candidate.
    MoveRecord q;
    q.id = "L0";
    q.startup = 2;
    EXPECT_EQ(v._pick_strike({{"hand_r", 0.6}, {"ball_l", 0.7}}, q, 0), "ball_l");
    // The hand leads by 0.05, yet the foot picked on frame 0 is kept; going back to frame 0 in the
    // next call drops that hold and the hand wins.
    EXPECT_EQ(v._pick_strike({{"hand_r", 0.75}, {"ball_l", 0.7}}, q, 1), "ball_l");
    EXPECT_EQ(v._pick_strike({{"hand_r", 0.75}, {"ball_l", 0.7}}, q, 0), "hand_r");
}

TEST(ModelRig, TheBehindThrowCarriesTheVictimOverTheBack) {
    const auto [k55, lift55] = ModelView::carry_at(0.55);
    // The carry is a smoothstep of (t - 0.15) / 0.8: t = 0.55 gives 0.5, t = 0.5 gives 0.4375, and
    // by t = 1 it is held at 1.
    EXPECT_NEAR(k55, 0.5, 1e-12);
    EXPECT_NEAR(lift55, 0.45, 1e-12);
    EXPECT_NEAR(ModelView::carry_at(0.5).first, 0.4375 * 0.4375 * (3 - 2 * 0.4375), 1e-12);
    EXPECT_EQ(ModelView::carry_at(1.0).first, 1.0);

    MoveRecord g;
    g.fin = HoldFinish::behind;
    g.fin_at = 50;
    Fighter holder, victim;
    holder.grip = &g;
    holder.x = 1.0;
    holder.facing = 1;
    victim.state = FighterState::held;
    victim.x = 1.8;
    holder.hold_t = 20;
    EXPECT_FALSE(ModelView::carry_over(victim, holder)) << "nothing before the throw";
    holder.hold_t = 50;
    const auto c = ModelView::carry_over(victim, holder);
    ASSERT_TRUE(c);
    // The thrower stands at 1.0 facing +x, so one metre behind is 1.0 - 1.0 = 0, with no lift
    // left.
    EXPECT_NEAR(c->first, 0.0, 1e-12) << "lands a metre behind the thrower";
    EXPECT_NEAR(c->second, 0.0, 1e-9);
    g.fin = HoldFinish::toss;
    EXPECT_FALSE(ModelView::carry_over(victim, holder));
}

// An auto-rigged face on a finer rig: the face drive runs from the finer-rig drive.
TEST(ModelRig, AnAutoRiggedFaceOnAFinerRigIsDriven) {
    const std::string old = Files::asset_root();
    Files::set_asset_root(FIX);
    ClipBank::reset();
    ModelView::use_tripo = true;
    Probe v;
    v.build("wu");
    // Flag and root go back before the first assertion, so a failed one cannot leave them switched
    // for later tests.
    ModelView::use_tripo = false;
    Files::set_asset_root(old);
    ASSERT_TRUE(v.skel);
    EXPECT_TRUE(v.tripo());
    EXPECT_TRUE(v.v2);
    EXPECT_TRUE(v.tface);
    v.solver_rw().cur.fill(0);
    Fighter f;
    f.state = FighterState::blockstun;
    // Two seconds of frames let the face springs settle before the offsets are compared.
    for (int i = 0; i < 120; ++i) v._drive(1.0 / 60, &f);
    ClipBank::reset();
    const int jaw = v.bone.at("jaw"), ml = v.bone.at("mouth_l");
    EXPECT_TRUE(v.drove.count(jaw));
    ASSERT_TRUE(v.fpos.count(ml));
    // Guard alone: the corners pull out by 0.15 d (d = 0.55 of the mouth's width on these faces).
    const Vec3 off = v.rest_g[size_t(v.parent[size_t(ml)])].rotate(v.fpos.at(ml));
    EXPECT_NEAR(off.x, 0.15 * v.face_d * 0.55, 1e-4);
    EXPECT_NEAR(off.y, -0.05 * v.face_d * 0.55, 1e-4);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(ModelRig, TheSmearKeepsSevenSamplesThatMove) {
    Probe v;
    v._smear_push({0, 0, 0}, {0, 1, 0});
    v._smear_push({0, 0, 0}, {0, 1.005f, 0});
    EXPECT_EQ(v.smear_hist.size(), 1u) << "an outer point within 1 cm of the last is not a new sample";
    // Nine more samples after the first make ten. The limit of seven drops the three oldest,
    // leaving x from 0.3 to 0.9.
    for (int i = 1; i <= 9; ++i) v._smear_push({0, 0, 0}, {0.1f * float(i), 1, 0});
    ASSERT_EQ(v.smear_hist.size(), 7u);
    EXPECT_NEAR(v.smear_hist.front().second.x, 0.3f, 1e-6) << "the oldest samples go first";
    EXPECT_NEAR(v.smear_hist.back().second.x, 0.9f, 1e-6);
    MoveRecord kick;
    kick.id = "L1";
    kick.limb = Limb::leg;
    EXPECT_STREQ(ModelView::_limb_end(kick).first, "ball_r");
    // Only the id changes from L1 to H1, and with it the foot; for the staff limb the same id
    // gives a hand.
    kick.id = "H1";
    EXPECT_STREQ(ModelView::_limb_end(kick).first, "ball_l");
    kick.limb = Limb::staff;
    EXPECT_STREQ(ModelView::_limb_end(kick).first, "hand_l");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(ModelRig, TheRigReportFindsEverySpecialBoneDriven) {
    const std::string old = Files::asset_root();
    Files::set_asset_root(FIX);
    Probe lin;
    lin.build("lin");
    Fighter f;
    ASSERT_TRUE(f.setup("lin", 0));
    // The report reads what the drive has recorded, so one sync has to run first.
    lin.sync(f, 1.0 / 60);
    ModelView::RigReport r = lin.rig_report();
    EXPECT_TRUE(r.v3);
    EXPECT_EQ(r.face, 17);
    EXPECT_EQ(r.corr, 8);
    EXPECT_EQ(r.meta, 8);
    EXPECT_EQ(r.phys, 10);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(r.undriven.empty()) << r.undriven.front();
    Probe kapi;
    kapi.build("kapi");
    r = kapi.rig_report();
    EXPECT_GT(r.bones, 40);
    EXPECT_EQ(r.face + r.corr + r.meta + r.phys, 0) << "a plain rig's record stays unfilled";
    Files::set_asset_root(old);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A shout opens a third-generation jaw toward 0.3 rad and shows the dark mouth; at rest it hides.
TEST(ModelRig, AShoutOpensTheJawAndShowsTheMouth) {
    const std::string old = Files::asset_root();
    Files::set_asset_root(FIX);
    Probe v;
    v.build("lin");
    Files::set_asset_root(old);
    ASSERT_TRUE(v.mouth_decal);
    v.solver_rw().cur.fill(0);
    Fighter f;
    for (int i = 0; i < 30; ++i) v._drive(1.0 / 60, &f);
    EXPECT_FALSE(v.mouth_decal->visible);
    MoveRecord sup;
    sup.super = true;
    // The long active time keeps frame 20 inside the shout while the jaw spring settles for a
    // second.
    sup.startup = 10, sup.active = 60;
    f.move = &sup;
    f.move_frame = 20;
    for (int i = 0; i < 60; ++i) v._drive(1.0 / 60, &f);
    const Quat jaw = v.skel->bone_pose(v.bone.at("jaw")).rotation;
    const Quat rest = v.skel->bone_rest(v.bone.at("jaw")).rotation;
    // The angle between rest and pose. The absolute value treats a quaternion and its negative as
    // the same turn, and the cap at 1 keeps rounding from giving acos a value outside its range.
    EXPECT_NEAR(2 * std::acos(std::min(1.f, std::abs((rest.inverse() * jaw).normalized().w))), 0.3, 0.01);
    EXPECT_TRUE(v.mouth_decal->visible);
    EXPECT_GT(v.mouth_decal->scale.y, 0.01f);
}

}  // namespace
}  // namespace velmora
