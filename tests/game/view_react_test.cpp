// Hit reactions and grapple poses, headless: the envelope, each kind's blend and channels, the
// remapping in the air and in knockdowns, the wall pin, the held fighter's flinch and the holder's
// beats and throws; and what the views read of a grapple off the records.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "game/views/pose_solver.h"
#include "game/views/styles.h"
#include "game/views/view_color.h"
#include "sim/match.h"

namespace velmora {
namespace {

using J = Joint;
using K = body::ReactKind;
using S = body::State;
using T = body::Tier;
constexpr double PI = std::numbers::pi;
constexpr double F = 1.0 / 60.0;

double at(const JointAngles& p, J j) { return p[idx(j)]; }

JointAngles style_guard(const std::string& fid) {
    JointAngles p = PoseSolver::GUARD;
    Styles::guard(fid, 0).lay_over(p);
    return p;
}

// A fighter k frames into a reaction of `kind` from a hit of `tier` on match frame `react_t`.
ViewInput hit(S st, K kind, T tier, int64_t k, int64_t react_t = 100) {
    ViewInput in = ViewInput::standing(0, 1);
    in.state = st;
    in.can_act = false;
    in.react_kind = kind;
    in.react_tier = tier;
    in.react_t = react_t;
    in.st_t = k;
    in.stun = st == S::kd ? 60 : 20;
    return in;
}

PoseSolver solver_for(const std::string& fid) {
    PoseSolver s;
    s.fid = fid;
    return s;
}

TEST(HitReaction, TheEnvelopeRisesFastAndSettlesSlowly) {
    const std::pair<double, double> cases[] = {{0, 0.45}, {1, 0.7166666666666667}, {3, 1.25}, {5, 1.09},
                                               {8, 0.85}, {18, 0.675}, {28, 0.5}, {40, 0.5}};
    for (const auto& [k, v] : cases) EXPECT_NEAR(PoseSolver::_rx_env(k), v, 1e-15) << "k " << k;
    EXPECT_EQ(PoseSolver::_rx_env(-2), 0.45);
    // Strength by tier; anything else reacts at 0.8.
    EXPECT_EQ(PoseSolver::rx_tier(T::light), 0.6);
    EXPECT_EQ(PoseSolver::rx_tier(T::super), 1.3);
    EXPECT_EQ(PoseSolver::rx_tier(T::none), 0.8);
    EXPECT_EQ(PoseSolver::rx_tier(T::other), 0.8);
}

TEST(HitReaction, ASuperToTheHeadSnapsItBackAndTheNextHitTurnsItTheOtherWay) {
    // bao standing in hitstun, three frames after a super to the head: the mix peaks at 1.45 and
    // overshoots the target pose.
    PoseSolver s = solver_for("bao");
    s.pose(hit(S::hitstun, K::head, T::super, 3, 100), F, 0);
    ASSERT_TRUE(s.rx_valid);
    EXPECT_EQ(s.rx_name, K::head);
    EXPECT_EQ(s.rx_hurt, 1.0);
    const std::pair<J, double> want[] = {{J::neck, 0.9065}, {J::head, 0.435}, {J::spine, 0.4}, {J::chest, 0.118},
                                         {J::sh_l, 0.09}, {J::el_l, 1.29}, {J::sh_r, -0.42}, {J::el_r, 1.32}};
    for (const auto& [j, v] : want) EXPECT_NEAR(at(s.target, j), v, 1e-12) << JOINT_NAMES[idx(j)];
    const JointAngles g = style_guard("bao");
    for (J j : {J::wr_l, J::hip_l, J::kn_r, J::an_r}) EXPECT_EQ(at(s.target, j), at(g, j));   // the rest stands
    EXPECT_NEAR(s.rx_hyaw, 1.45, 1e-15);   // an even match frame turns the head one way
    EXPECT_NEAR(s.rx_twist, 0.29, 1e-15);
    EXPECT_NEAR(s.rx_shift, -0.0725, 1e-15);
    EXPECT_NEAR(s.rx_tilt, 0.174, 1e-15);
    EXPECT_NEAR(s.tilt_target, 0.174, 1e-15);
    EXPECT_EQ(s.rig.head_yaw, s.rx_hyaw);
    EXPECT_EQ(s.target_snap, 48);

    // A second hit on the very next match frame restarts the reaction and turns the head the other way.
    s.pose(hit(S::hitstun, K::head, T::super, 0, 101), F, F);
    EXPECT_LT(s.rx_hyaw, 0.0);
    s.pose(hit(S::hitstun, K::head, T::super, 3, 101), F, 2 * F);
    EXPECT_NEAR(s.rx_hyaw, -1.45, 1e-15);
    EXPECT_NEAR(s.rx_twist, -0.29, 1e-15);

    // Settled by frame 28 at 0.65; a light hit peaks at only 0.75 and hurts less.
    s.pose(hit(S::hitstun, K::head, T::super, 28, 101), F, 3 * F);
    EXPECT_NEAR(s.rx_hyaw, -0.65, 1e-15);
    PoseSolver l = solver_for("bao");
    l.pose(hit(S::hitstun, K::head, T::light, 3), F, 0);
    EXPECT_NEAR(l.rx_hyaw, 0.75, 1e-15);
    EXPECT_NEAR(l.rx_hurt, 0.6, 1e-15);
}

TEST(HitReaction, AHeavyPunishCrumplesTheBody) {
    // k 12: the crumple is halfway down (smoothstep 2..22), its own mix beating 0.35 x envelope x strength.
    PoseSolver s = solver_for("sh_zulu");
    s.pose(hit(S::hitstun, K::crumple, T::heavy, 12), F, 0);
    EXPECT_EQ(s.rx_name, K::crumple);
    const JointAngles g = PoseSolver::GUARD;
    const std::pair<J, double> T_[] = {{J::hip_l, 1.7}, {J::kn_l, -2.2}, {J::kn_r, -2.3}, {J::an_r, 0.9},
                                       {J::spine, -0.6}, {J::neck, -0.45}, {J::sh_r, -0.15}};
    for (const auto& [j, v] : T_) EXPECT_NEAR(at(s.target, j), at(g, j) + (v - at(g, j)) * 0.5, 1e-12) << JOINT_NAMES[idx(j)];
    EXPECT_NEAR(s.rx_shift, 0.02, 1e-15);
    EXPECT_NEAR(s.rx_tilt, -0.05, 1e-15);
    EXPECT_NEAR(s.rx_drop, 0.275, 1e-15);
    EXPECT_NEAR(s.target_drop, 0.275, 1e-15);   // deeper than the guard's sink
}

TEST(HitReaction, ASpinKnockdownTurnsTheFallingBodyAFullTurn) {
    // k 11 of a heavy spin: half of the 22-frame turn's time, three quarters of its angle.
    PoseSolver s = solver_for("sh_zulu");
    s.pose(hit(S::kd, K::spin, T::heavy, 11, 100), F, 0);
    EXPECT_EQ(s.rx_name, K::spin);
    EXPECT_NEAR(s.rx_yaw, 1.5 * PI, 1e-12);
    EXPECT_NEAR(s.rx_twist, 1.1089687549913196, 1e-12);
    EXPECT_NEAR(s.rx_hyaw, 0.4265264442274306, 1e-12);
    EXPECT_EQ(s.rig.root_yaw, s.rx_yaw);
    EXPECT_EQ(s.target_snap, 22);
    s.pose(hit(S::kd, K::spin, T::heavy, 22, 100), F, F);
    EXPECT_NEAR(s.rx_yaw, 2 * PI, 1e-12);
    EXPECT_NEAR(s.rx_twist, 0.0, 1e-15);   // the spin's pose has faded out
    // An odd frame spins the other way; a weak hit turns 0.9 rad and back.
    s.pose(hit(S::kd, K::spin, T::heavy, 11, 101), F, 2 * F);
    EXPECT_NEAR(s.rx_yaw, -1.5 * PI, 1e-12);
    PoseSolver w = solver_for("sh_zulu");
    w.pose(hit(S::kd, K::spin, T::light, 11), F, 0);
    EXPECT_NEAR(w.rx_yaw, 0.9, 1e-12);
    w.pose(hit(S::kd, K::spin, T::light, 22), F, F);
    EXPECT_NEAR(w.rx_yaw, 0.0, 1e-12);
}

TEST(HitReaction, ATornadoTurnsTwiceInTheAirAndBecomesALaunchOrAFoldOnTheGround) {
    ViewInput in = hit(S::hitstun, K::tornado, T::super, 15);
    in.y = 1.2;
    PoseSolver s = solver_for("sh_zulu");
    s.pose(in, F, 0);
    EXPECT_EQ(s.rx_name, K::tornado);
    EXPECT_NEAR(s.rx_yaw, 3 * PI, 1e-12);
    EXPECT_NEAR(s.rx_tilt, 0.3418813125, 1e-12);
    in.st_t = 30;
    s.pose(in, F, F);
    EXPECT_NEAR(s.rx_yaw, 4 * PI, 1e-12);

    // The same kind reaching the ground: a launch while still above the floor, a fold on it.
    const std::tuple<S, K, double, K> remaps[] = {
        {S::hitstun, K::tornado, 0.03, K::launch}, {S::hitstun, K::tornado, 0.0, K::gut},
        {S::hitstun, K::launch, 0.0, K::gut},      {S::hitstun, K::spin, 0.0, K::gut},
        {S::hitstun, K::sweep, 0.0, K::legs},      {S::hitstun, K::head, 1.0, K::launch},
        {S::hitstun, K::crumple, 1.0, K::launch},  {S::hitstun, K::wall, 1.0, K::wall},
        {S::kd, K::sweep, 0.0, K::sweep},          {S::kd, K::wall, 0.0, K::wall},
    };
    for (const auto& [st, kind, y, shown] : remaps) {
        SCOPED_TRACE(std::string(body::to_text(kind)) + " at y " + std::to_string(y));
        ViewInput r = hit(st, kind, T::heavy, 4);
        r.y = y;
        PoseSolver p = solver_for("sh_zulu");
        p.pose(r, F, 0);
        EXPECT_EQ(p.rx_name, shown);
        if (shown != K::tornado) {
            EXPECT_EQ(p.rx_yaw, 0.0);
        }
    }
}

TEST(HitReaction, AKnockdownShowsOnlyItsOwnKindsAndUnknownKindsMoveNothing) {
    const JointAngles g = PoseSolver::GUARD;
    for (K kind : {K::head, K::gut, K::crumple, K::tornado, K::thrown_slam}) {
        SCOPED_TRACE(std::string(body::to_text(kind)));
        PoseSolver s = solver_for("sh_zulu");
        JointAngles p = g;
        s._react_apply(hit(S::kd, kind, T::super, 3), p, 3);
        EXPECT_EQ(p, g);
        EXPECT_EQ(s.rx_name, K::none);
        EXPECT_EQ(s.rx_hurt, 1.0);   // not even the face is told
    }
    for (K kind : {K::parry, K::block, K::other}) {
        SCOPED_TRACE(std::string(body::to_text(kind)));
        PoseSolver s = solver_for("sh_zulu");
        JointAngles p = g;
        s._react_apply(hit(S::hitstun, kind, T::heavy, 3), p, 3);
        EXPECT_EQ(p, g);
        EXPECT_EQ(s.rx_name, kind);
        EXPECT_EQ(s.rx_yaw, 0.0);
        EXPECT_EQ(s.rx_shift, 0.0);
    }
}

TEST(HitReaction, AWallSplatHangsBackThenSlumpsForward) {
    // 40 splat frames count down: with 8 or more left the body hangs back at full mix; over the last
    // eight it slumps forward.
    const std::tuple<int64_t, double> cases[] = {{40, 0.0}, {8, 0.0}, {4, 0.5}, {0, -1}};
    for (const auto& [splat, b] : cases) {
        SCOPED_TRACE("splat " + std::to_string(splat));
        ViewInput in = hit(S::hitstun, K::wall, T::light, 40 - splat);
        in.splat = splat;
        PoseSolver s = solver_for("sh_zulu");
        JointAngles p = PoseSolver::GUARD;
        s._react_apply(in, p, in.st_t);
        const double k = double(in.st_t);
        const double bb = b >= 0 ? b : smoothstep(4, 13, k);
        const double mix = splat > 0 ? std::max(1.0, std::clamp(PoseSolver::_rx_env(k) * 0.6, 0.0, 1.45))
                                     : std::clamp(PoseSolver::_rx_env(k) * 0.6, 0.0, 1.45);
        const double spine = lerp(0.55, -0.5, bb);
        EXPECT_NEAR(at(p, J::spine), -0.12 + (spine + 0.12) * mix, 1e-12);
        EXPECT_NEAR(s.rx_shift, lerp(-0.12, 0.07, bb) * mix, 1e-12);
        EXPECT_NEAR(s.rx_tilt, lerp(0.15, -0.1, bb) * mix, 1e-12);
    }
    // Pinned with 8 or more frames left: arms raised against the wall, head back.
    ViewInput in = hit(S::hitstun, K::wall, T::light, 5);   // the pin's mix of 1 beats this hit's own
    in.splat = 35;
    PoseSolver s = solver_for("sh_zulu");
    JointAngles p = PoseSolver::GUARD;
    s._react_apply(in, p, 5);
    EXPECT_NEAR(at(p, J::sh_l), 1.5, 1e-12);
    EXPECT_NEAR(at(p, J::el_l), 0.25, 1e-12);
    EXPECT_NEAR(at(p, J::neck), 0.7, 1e-12);
}

// The held fighter: beat_limb picks the way it flinches, the flinch fading over ten frames.
TEST(GrapplePose, AHeldFighterFlinchesBackFromElbowsAndForwardFromKnees) {
    struct Case {
        body::Limb limb;
        int64_t beat, hold_t, beat_at;
        double flinch, spine, neck;
    };
    const Case cases[] = {
        {body::Limb::elbow, 1, 23, 20, 0.7, -0.125, 0.235},
        {body::Limb::head, 1, 20, 20, 1.0, -0.05, 0.4},
        {body::Limb::knee, 1, 23, 20, 0.7, -0.545, -0.29},
        {body::Limb::palm, 0, 12, 10, 0.8, -0.58, -0.31},
        {body::Limb::knee, 1, 30, 20, 0.0, -0.3, -0.15},    // ten frames on: upright again
        {body::Limb::elbow, -1, 9, 0, 0.0, -0.3, -0.15},    // no beat yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(body::to_text(c.limb)) + " " + std::to_string(c.hold_t - c.beat_at));
        ViewInput in = ViewInput::standing(0, 1);
        in.state = S::held;
        in.can_act = false;
        in.beat_limb = c.limb;
        in.beat = c.beat;
        in.hold_t = c.hold_t;
        in.beat_at = c.beat_at;
        PoseSolver s = solver_for("sh_zulu");
        s.pose(in, F, 0);
        EXPECT_NEAR(at(s.target, J::spine), c.spine, 1e-12);
        EXPECT_NEAR(at(s.target, J::neck), c.neck, 1e-12);
        EXPECT_NEAR(at(s.target, J::chest), -0.1 - 0.1 * c.flinch, 1e-12);
        EXPECT_NEAR(at(s.target, J::hip_l), 0.35 + 0.35 * c.flinch, 1e-12);
        EXPECT_NEAR(at(s.target, J::kn_l), -0.6 - 0.35 * c.flinch, 1e-12);
        EXPECT_EQ(at(s.target, J::head), 0.0);
        EXPECT_EQ(at(s.target, J::sh_l), 0.95);
        EXPECT_EQ(at(s.target, J::el_r), 1.35);
        EXPECT_NEAR(s.target_drop, 0.12 + 0.08 * c.flinch, 1e-12);
        EXPECT_EQ(s.target_snap, 34);
    }
}

ViewInput holding(std::vector<body::Limb> beats, body::Finish fin, int64_t beat, int64_t since) {
    ViewInput in = ViewInput::standing(0, 1);
    in.state = S::grapple;
    in.can_act = false;
    in.grip.on = true;
    in.grip.beat_count = int64_t(beats.size());
    for (size_t i = 0; i < beats.size(); ++i) in.grip.beats[i] = beats[i];
    in.grip.fin = fin;
    in.beat = beat;
    in.beat_at = beat >= 0 ? 30 : 0;
    in.hold_t = in.beat_at + since;
    return in;
}

TEST(GrapplePose, EachBeatSwingsUpHoldsAndReturnsOverFourteenFrames) {
    // A knee beat: the rear knee drives up by the amplitude window.
    const std::pair<int64_t, double> amp[] = {{0, 0}, {2, 0.5}, {4, 1}, {6, 1}, {10, 0.5}, {14, 0}, {20, 0}};
    for (const auto& [since, a] : amp) {
        SCOPED_TRACE("since " + std::to_string(since));
        PoseSolver s = solver_for("sh_zulu");
        s.pose(holding({body::Limb::palm, body::Limb::knee}, body::Finish::toss, 1, since), F, 0);
        EXPECT_NEAR(at(s.target, J::hip_r), lerp(-0.2, 1.75, a), 1e-12);
        EXPECT_NEAR(at(s.target, J::kn_r), lerp(-0.45, -1.9, a), 1e-12);
        EXPECT_NEAR(at(s.target, J::spine), -0.15 - 0.2 * a, 1e-12);
        EXPECT_EQ(at(s.target, J::sh_l), 1.15);
        EXPECT_NEAR(s.target_drop, 0.14, 1e-15);
        EXPECT_EQ(s.target_snap, 30);
    }
    // By limb, at the top of the swing (4 frames in).
    struct LimbCase {
        body::Limb limb;
        std::vector<std::pair<J, double>> joints;
    };
    const LimbCase limbs[] = {
        {body::Limb::elbow, {{J::sh_r, 1.55}, {J::el_r, 2.4}, {J::chest, -0.35}, {J::sh_l, 1.4}}},
        {body::Limb::head, {{J::neck, -0.6}, {J::spine, -0.45}, {J::sh_r, 1.3}}},
        {body::Limb::palm, {{J::sh_r, 1.55}, {J::el_r, 0.12}, {J::chest, -0.3}, {J::hip_r, -0.35}}},
        {body::Limb::claw, {{J::sh_r, 1.55}, {J::el_r, 0.12}}},
        {body::Limb::arm, {{J::sh_r, 1.55}, {J::el_r, 0.12}}},
    };
    for (const LimbCase& c : limbs) {
        SCOPED_TRACE(std::string(body::to_text(c.limb)));
        PoseSolver s = solver_for("sh_zulu");
        s.pose(holding({c.limb}, body::Finish::toss, 0, 4), F, 0);
        for (const auto& [j, v] : c.joints) EXPECT_NEAR(at(s.target, j), v, 1e-12) << JOINT_NAMES[idx(j)];
    }
    // Before the first beat the holder leans in over 8 frames; with nothing gripped the clinch stands.
    PoseSolver s = solver_for("sh_zulu");
    s.pose(holding({body::Limb::knee}, body::Finish::toss, -1, 4), F, 0);
    EXPECT_NEAR(at(s.target, J::spine), -0.2, 1e-12);
    EXPECT_EQ(at(s.target, J::hip_r), -0.2);
    ViewInput none = holding({}, body::Finish::toss, 2, 4);
    none.grip.on = false;
    s.pose(none, F, 0);
    EXPECT_EQ(at(s.target, J::spine), -0.15);
    EXPECT_EQ(at(s.target, J::sh_l), 1.4);
    // A beat index past the list (or past what the view keeps) throws, never reads out of range.
    ViewInput many = holding({body::Limb::knee}, body::Finish::toss, 0, 4);
    many.grip.beat_count = 40;
    many.beat = 30;
    s.pose(many, F, 0);
    EXPECT_NEAR(at(s.target, J::sh_r), 1.55, 1e-12);   // read as an arm strike
}

TEST(GrapplePose, TheFinishingThrowsBlendOverFiveFrames) {
    struct Case {
        body::Finish fin;
        std::vector<std::pair<J, std::pair<double, double>>> from_to;   // joint: (at 0, at 5 and after)
        std::vector<std::pair<J, double>> fixed;
    };
    const Case cases[] = {
        {body::Finish::behind, {{J::spine, {-0.3, 0.45}}, {J::sh_l, {1.2, 2.5}}, {J::sh_r, {1.2, 2.3}}},
         {{J::el_l, 0.4}, {J::el_r, 0.5}, {J::hip_l, 0.6}, {J::kn_l, -1.0}}},
        {body::Finish::slam, {{J::spine, {0.2, -0.85}}, {J::sh_l, {2.0, 0.6}}, {J::sh_r, {2.0, 0.55}}},
         {{J::neck, -0.3}, {J::el_l, 0.3}, {J::hip_l, 1.0}, {J::kn_l, -1.3}, {J::hip_r, 0.3}, {J::kn_r, -1.1}}},
        {body::Finish::launch, {{J::hip_l, {0.3, 2.1}}, {J::kn_l, {-1.4, -0.15}}, {J::spine, {0, 0.3}}},
         {{J::sh_l, 0.4}, {J::sh_r, 0.3}}},
        {body::Finish::toss,
         {{J::sh_l, {1.2, 1.5}}, {J::el_l, {1.0, 0.1}}, {J::sh_r, {1.2, 1.45}}, {J::el_r, {1.1, 0.12}}},
         {{J::spine, -0.25}, {J::hip_l, 0.6}, {J::kn_l, -0.7}, {J::hip_r, -0.45}, {J::kn_r, -0.1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(body::to_text(c.fin)));
        for (int64_t since : {0, 2, 5, 9}) {
            SCOPED_TRACE("since " + std::to_string(since));
            const double fin = std::min(1.0, double(since) / 5.0);
            PoseSolver s = solver_for("sh_zulu");
            // Two beats done: beat = 2 is the throw.
            s.pose(holding({body::Limb::palm, body::Limb::knee}, c.fin, 2, since), F, 0);
            for (const auto& [j, ft] : c.from_to)
                EXPECT_NEAR(at(s.target, j), lerp(ft.first, ft.second, fin), 1e-12) << JOINT_NAMES[idx(j)];
            for (const auto& [j, v] : c.fixed) EXPECT_EQ(at(s.target, j), v) << JOINT_NAMES[idx(j)];
        }
    }
}

TEST(GrapplePose, TheViewsReadTheGripAndTheLastBeatOffTheRecords) {
    Match m;
    ASSERT_TRUE(m.setup({"kapi"}, {"long"}));
    Fighter& holder = m.cur(0);
    Fighter& held = m.cur(1);
    holder.set_state(FighterState::grapple);
    holder.grip = holder.find_move("g2");   // knee, knee, claw, knee; launched away
    ASSERT_NE(holder.grip, nullptr);
    holder.beat = 2;
    held.set_state(FighterState::held);
    held.beat_limb = Limb::claw;
    const ViewInput h = read_view_input(holder);
    EXPECT_TRUE(h.grip.on);
    EXPECT_EQ(h.grip.beat_count, 4);
    EXPECT_EQ(h.grip.beat(0), body::Limb::knee);
    EXPECT_EQ(h.grip.beat(2), body::Limb::claw);
    EXPECT_EQ(h.grip.beat(4), body::Limb::other);
    EXPECT_EQ(h.grip.beat(-1), body::Limb::other);
    EXPECT_EQ(h.grip.fin, body::Finish::launch);
    EXPECT_EQ(read_view_input(held).beat_limb, body::Limb::claw);
    EXPECT_FALSE(read_view_input(held).grip.on);
    holder.grip = holder.find_move("g1");
    EXPECT_EQ(read_view_input(holder).grip.fin, body::Finish::toss);
}

}  // namespace
}  // namespace velmora
