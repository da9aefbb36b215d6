// Strike shaping, headless: the phases of shaped and light moves, the jab's worked numbers, which limb
// each move key strikes with, low kicks, the counter's parry, signature forms and hands, and which
// bodies play key tracks. The moves are the roster's own records, read the way the views read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "game/views/moves3d.h"
#include "game/views/pose_solver.h"
#include "game/views/styles.h"
#include "game/views/view_state.h"
#include "sim/match.h"

namespace velmora {
namespace {

using J = Joint;
using S = body::State;
constexpr double PI = std::numbers::pi;
constexpr double F = 1.0 / 60.0;

double at(const JointAngles& p, J j) { return p[idx(j)]; }

// A fighter of `fid` playing its move `key` at move frame `frame`, as the views read it.
ViewInput striking(const std::string& fid, const std::string& key, int64_t frame, int64_t stance = 0) {
    Match m;
    EXPECT_TRUE(m.setup({fid}, {"kapi"}));
    Fighter& f = m.cur(0);
    f.set_state(FighterState::attack);
    f.stance = stance;
    f.move = f.find_move(key);
    EXPECT_NE(f.move, nullptr) << fid << " " << key;
    f.move_frame = frame;
    return read_view_input(f);
}

// A move of the given kind and frame data, for the cases no roster move has.
ViewInput with_move(body::Tier tier, body::Limb limb, std::string_view key, int64_t su, int64_t ac, int64_t rc,
                    int64_t frame) {
    ViewInput in = ViewInput::standing(0, 1);
    in.state = S::attack;
    in.can_act = false;
    in.move.on = true;
    in.move.id = key;
    in.move.tier = tier;
    in.move.limb = limb;
    in.move.startup = su;
    in.move.active = ac;
    in.move.recovery = rc;
    in.move_frame = frame;
    return in;
}

PoseSolver solver_for(const std::string& fid, bool tripo = false, bool layer_on = false) {
    PoseSolver s;
    s.fid = fid;
    s.tripo = tripo;
    s.layer_on = layer_on;
    return s;
}

TEST(StrikeShaping, TheJabsWorkedNumbers) {
    // A shade stands in the default guard. Its jab (light, lead arm, 4/2/7 frames) at move frame 5 is
    // in the middle of its active frames: extension 1.06, full commitment, nothing wound up.
    const ViewInput in = striking("sh_silat", "L0", 5);
    ASSERT_EQ(in.move.startup, 4);
    ASSERT_EQ(in.move.active, 2);
    const StrikePhase ph = PoseSolver::strike_phase(in.move, in.move_frame);
    EXPECT_TRUE(ph.light);
    EXPECT_FALSE(ph.shaped);
    EXPECT_NEAR(ph.e, 1.06, 1e-15);
    EXPECT_EQ(ph.prox, 1.0);
    EXPECT_EQ(ph.chamber, 0.0);

    PoseSolver s = solver_for("sh_silat");
    const double t = 0.4;
    s.pose(in, F, t);
    const double want[JOINT_COUNT] = {
        -0.26, 0.06, 0.08, 0.0,                                   // spine leans in; chest, neck, head as guarded
        1.6200441064025903, -0.0414000000000001, -0.018,          // lead arm past full reach by 6 %
        0.244, 2.309, 0.2,                                        // the rear hand tucks in
        0.65, -0.85, 0.13,                                        // lead leg bends under the lean
        -0.22, -0.2, 0.67,                                        // rear knee straightens
    };
    for (size_t i = 0; i < JOINT_COUNT; ++i) EXPECT_NEAR(s.target[i], want[i], 1e-12) << JOINT_NAMES[i];
    EXPECT_NEAR(s.twist, -0.18, 1e-15);
    EXPECT_NEAR(s.lunge, 0.06, 1e-15);
    EXPECT_EQ(s.zeta, 0.72);
    EXPECT_EQ(s.atk_snap, 45);
    EXPECT_EQ(s.target_snap, 45);
    EXPECT_EQ(s.atk_drop, 0.0);
    EXPECT_NEAR(s.target_drop, 0.07 + 0.015 * std::sin(5 * t), 1e-15);   // a light strike keeps the guard's hips
    EXPECT_EQ(s.hand_form, (HandPair{Hand::claw, Hand::fist}));          // the striking hand on the lead slot
    EXPECT_FALSE(s.keyed_now);

    // The bulge peaks in the middle of the active frames: exactly full reach on the first.
    EXPECT_NEAR(PoseSolver::strike_phase(in.move, 4).e, 1.0, 1e-15);
    EXPECT_NEAR(PoseSolver::strike_phase(in.move, 6).e, 1.0, 1e-15);   // first recovery frame
}

TEST(StrikeShaping, AShapedMoveHoldsThreeFramesOffItsRecovery) {
    // Heavy, 6/2/10: extension 1.1, 1, 1 on frames 6..8, then a recovery of 9 frames (not 10).
    const ViewInput in = with_move(body::Tier::heavy, body::Limb::arm, "H0", 6, 2, 10, 0);
    struct Case {
        int64_t f;
        double e, prox, chamber, rec;
    };
    const Case cases[] = {
        {5, 0.2962962962962963, 0.12962962962962973, 1, 0},
        {6, 1.1, 1, 0, 0},
        {7, 1.0, 1, 0, 0},
        {8, 1.0, 1, 0, 0},
        {9, 1.0, 1, 0, 0},   // recovery starts at full reach
        {12, 0.2592592592592593, 0.8332063201747701, 0, 0.9934132383111975},
        {17, 0, 0.04196138423644402, 0, 0.15279212556050448},
        {18, 0, 0, 0, 0},    // back in guard on frame 18 = 6 + 2 + 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.f));
        const StrikePhase ph = PoseSolver::strike_phase(in.move, c.f);
        EXPECT_TRUE(ph.shaped);
        EXPECT_NEAR(ph.e, c.e, 1e-12);
        EXPECT_NEAR(ph.prox, c.prox, 1e-12);
        EXPECT_NEAR(ph.chamber, c.chamber, 1e-12);
        EXPECT_NEAR(ph.rec, c.rec, 1e-12);
    }
    // With four active frames there is nothing to add: the hold is the active frames, the recovery whole.
    const ViewInput four = with_move(body::Tier::heavy, body::Limb::arm, "H0", 6, 4, 10, 0);
    EXPECT_EQ(PoseSolver::strike_phase(four.move, 9).e, 1.0);
    EXPECT_NEAR(PoseSolver::strike_phase(four.move, 15).e, 1 - smoothstep(0, 0.5, 0.5), 1e-15);
    EXPECT_GT(PoseSolver::strike_phase(four.move, 19).prox, 0.0);
    EXPECT_EQ(PoseSolver::strike_phase(four.move, 20).prox, 0.0);

    // While winding up a heavy move sinks the hips by up to 8 cm.
    PoseSolver s = solver_for("sh_zulu");
    ViewInput wind = in;
    wind.move_frame = 3;   // u 0.5: fully chambered, not yet extending
    s.pose(wind, F, 0);
    EXPECT_NEAR(s.atk_drop, 0.08, 1e-15);
    EXPECT_NEAR(s.target_drop, 0.07 + 0.08, 1e-15);
    EXPECT_EQ(s.target_snap, 85);
    EXPECT_EQ(s.zeta, 0.62);
}

struct LimbCase {
    const char* what;
    const char* key;
    body::Limb limb;
    body::Zone zone;
    std::vector<std::pair<J, double>> joints;
    double twist, lunge;
};

TEST(StrikeShaping, EachMoveKeyStrikesWithItsLimb) {
    // A medium move on its second held frame: full reach, full commitment, nothing wound up.
    const double A = PI / 2;
    const LimbCase cases[] = {
        {"jab: lead arm", "L0", body::Limb::arm, body::Zone::torso,
         {{J::sh_l, A}, {J::el_l, 0.06}, {J::wr_l, 0}, {J::sh_r, 0.25}, {J::el_r, 2.3}}, -0.18, 0.06},
        {"low jab: lead arm", "cL", body::Limb::arm, body::Zone::torso, {{J::sh_l, A}, {J::el_l, 0.06}}, -0.18, 0.06},
        {"third special: lead arm", "s3", body::Limb::arm, body::Zone::torso, {{J::sh_l, A}, {J::el_r, 2.3}}, -0.18, 0.06},
        {"palm: rear arm", "M0", body::Limb::arm, body::Zone::torso,
         {{J::sh_r, A}, {J::el_r, 0.06}, {J::wr_r, 0}, {J::sh_l, 0.45}, {J::el_l, 2.0}}, -0.4, 0.11},
        {"high punch aims up", "H1", body::Limb::arm, body::Zone::head, {{J::sh_r, A + 0.3}}, -0.4, 0.11},
        {"staff: rear hand, lead along", "L0", body::Limb::staff, body::Zone::torso,
         {{J::sh_r, A}, {J::el_r, 0.06}, {J::sh_l, A - 0.2}, {J::el_l, 0.5}}, -0.6, 0.11},
        {"kick of L1: lead leg", "L1", body::Limb::leg, body::Zone::torso,
         {{J::hip_l, 1.45}, {J::kn_l, -0.05}, {J::an_l, 0.9}, {J::kn_r, -0.55}, {J::hip_r, -0.22}, {J::chest, 0.25},
          {J::sh_r, -0.3}},
         0.2, 0},
        {"jumping light: lead leg", "jL", body::Limb::leg, body::Zone::torso, {{J::hip_l, 1.45}, {J::an_l, 0.9}}, 0.2, 0},
        {"kick of M0: rear leg", "M0", body::Limb::leg, body::Zone::torso,
         {{J::hip_r, 1.45}, {J::kn_r, -0.05}, {J::an_r, 0.9}, {J::kn_l, -0.55}, {J::hip_l, 0.42}}, -0.2, 0},
        {"kick of s3: rear leg", "s3", body::Limb::leg, body::Zone::torso, {{J::hip_r, 1.45}}, -0.2, 0},
        {"high kick", "H0", body::Limb::leg, body::Zone::head, {{J::hip_r, 2.05}, {J::spine, -0.44}}, -0.2, 0},
    };
    for (const LimbCase& c : cases) {
        SCOPED_TRACE(c.what);
        ViewInput in = with_move(body::Tier::medium, c.limb, c.key, 5, 3, 10, 6);
        in.move.zone = c.zone;
        PoseSolver s = solver_for("sh_zulu");
        s.pose(in, F, 0);
        for (const auto& [j, v] : c.joints) EXPECT_NEAR(at(s.target, j), v, 1e-12) << JOINT_NAMES[idx(j)];
        EXPECT_NEAR(s.twist, c.twist, 1e-12);
        EXPECT_NEAR(s.lunge, c.lunge, 1e-12);
    }
}

TEST(StrikeShaping, ALowKickSweepsWithTheRearLegWhateverItsKey) {
    for (const char* key : {"cH", "L1"}) {
        SCOPED_TRACE(key);
        // sh_zulu's crouching heavy (low, legs zone, 10/3/22), and the same frame data under a lead-leg key.
        ViewInput in = striking("sh_zulu", "cH", 11);
        in.move.id = key;
        ASSERT_EQ(in.move.height, body::Height::low);
        PoseSolver s = solver_for("sh_zulu");
        s.pose(in, F, 0);
        const std::pair<J, double> want[] = {{J::hip_l, 1.3}, {J::kn_l, -2.0}, {J::hip_r, 1.55}, {J::kn_r, -0.1},
                                             {J::an_r, 0.9}, {J::an_l, 0.13}, {J::spine, -0.5}};
        for (const auto& [j, v] : want) EXPECT_NEAR(at(s.target, j), v, 1e-12) << JOINT_NAMES[idx(j)];
        EXPECT_NEAR(s.twist, -0.45, 1e-15);
        EXPECT_NEAR(s.target_drop, 0.36, 1e-15);   // crouched; nothing wound up on a held frame

        // Winding up it sinks further; recovering, the rear leg re-chambers toward the crouch.
        in.move_frame = 5;
        s.pose(in, F, 0);
        EXPECT_NEAR(s.target_drop, 0.36 + 0.08, 1e-15);
        in.move_frame = 18;
        const StrikePhase ph = PoseSolver::strike_phase(in.move, 18);
        ASSERT_GT(ph.rec, 0.5);
        s.pose(in, F, 0);
        EXPECT_NEAR(at(s.target, J::hip_r), lerp(lerp(0.8, 1.55, ph.e), 1.3, 0.8 * ph.rec), 1e-12);
        EXPECT_NEAR(at(s.target, J::kn_r), lerp(lerp(-1.2, -0.1, ph.e), -1.9, 0.8 * ph.rec), 1e-12);
        EXPECT_EQ(at(s.target, J::hip_l), 1.3);
    }
}

TEST(StrikeShaping, ACounterHoldsItsParryAndTakesNoForm) {
    // mei's wing-arm counter (special, counter) in her stance-1 guard: palm and fist.
    for (int64_t frame : {0, 2, 10}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const ViewInput in = striking("mei", "s2", frame, 1);
        ASSERT_TRUE(in.move.counter);
        PoseSolver s = solver_for("mei");
        s.pose(in, F, 0);
        const std::pair<J, double> parry[] = {{J::sh_l, 1.4}, {J::el_l, 1.2}, {J::sh_r, 1.6}, {J::el_r, 1.0},
                                              {J::wr_r, -0.8}, {J::spine, -0.05}};
        for (const auto& [j, v] : parry) EXPECT_EQ(at(s.target, j), v) << JOINT_NAMES[idx(j)];
        // Nothing else: no signature pull, no special's neck, the guard's legs and hands.
        const JointPose& g = Styles::guard("mei", 1);
        EXPECT_EQ(at(s.target, J::neck), PoseSolver::GUARD[idx(J::neck)]);
        EXPECT_EQ(at(s.target, J::hip_l), g.get(J::hip_l, 0));
        EXPECT_EQ(at(s.target, J::wr_l), g.get(J::wr_l, 0));
        EXPECT_EQ(s.hand_form, (HandPair{Hand::palm, Hand::vfist}));
        EXPECT_EQ(s.zeta, 0.85);
        EXPECT_EQ(s.atk_snap, 45);
        EXPECT_EQ(s.atk_drop, 0.0);
        EXPECT_FALSE(s.keyed_now);
    }
    // It draws back 8 cm as it winds up.
    const ViewInput wait = with_move(body::Tier::special, body::Limb::arm, "s2", 10, 20, 10, 9);
    ViewInput c = wait;
    c.move.counter = true;
    PoseSolver s = solver_for("mei");
    s.pose(c, F, 0);
    EXPECT_NEAR(s.lunge, -0.08, 1e-15);
    // On a model with the style layer the counter plays its own track, at the track's spring rate.
    PoseSolver m = solver_for("mei", true, true);
    m.pose(striking("mei", "s2", 10), F, 0);
    EXPECT_TRUE(m.keyed_now);
    EXPECT_EQ(m.atk_snap, 80);
    EXPECT_EQ(m.zeta, 0.85);
}

TEST(StrikeShaping, SpecialsPullTowardTheirForm) {
    // bao's third special (fist and claw; his guard has two claws), 7/2/30.
    const Signature* sig = Styles::sig("bao", "s3");
    ASSERT_NE(sig, nullptr);
    PoseSolver s = solver_for("bao");
    // First active frame: the form overshot by a tenth of its distance from the guard.
    s.pose(striking("bao", "s3", 7), F, 0);
    const std::pair<J, double> over[] = {{J::spine, -0.422}, {J::sh_l, 1.58}, {J::el_l, 0.065}, {J::sh_r, 0.69},
                                         {J::el_r, 1.9}, {J::hip_l, 0.805}, {J::kn_l, -0.98}, {J::hip_r, -0.52}};
    for (const auto& [j, v] : over) EXPECT_NEAR(at(s.target, j), v, 1e-12) << JOINT_NAMES[idx(j)];
    EXPECT_EQ(at(s.target, J::neck), -0.15);
    EXPECT_EQ(s.hand_form, sig->hands);
    EXPECT_EQ(s.hand_form, (HandPair{Hand::fist, Hand::claw}));
    // Winding up (frame 3, fully chambered, not extending) the body first moves away from the form.
    s.pose(striking("bao", "s3", 3), F, 0);
    EXPECT_NEAR(at(s.target, J::hip_r), -0.3 + 0.056, 1e-12);
    EXPECT_NEAR(at(s.target, J::hip_l), 0.55 - 0.014, 1e-12);
    EXPECT_EQ(s.hand_form, sig->hands);
    // A plain strike keeps its own pose and the fighter's striking hand.
    s.pose(striking("bao", "M0", 8), F, 0);
    EXPECT_EQ(s.hand_form, (HandPair{Hand::claw, Hand::claw}));
    PoseSolver m = solver_for("mei");
    m.pose(striking("mei", "L0", 5), F, 0);
    EXPECT_EQ(m.hand_form, (HandPair{Hand::vfist, Hand::palm}));
}

struct KeyedCase {
    const char* fid;
    const char* key;
    bool tripo, layer_on, keyed;
};

TEST(StrikeShaping, OnAPlainBodyOnlyTheReversalPlaysAKeyTrack) {
    const KeyedCase cases[] = {
        {"kapi", "s1", false, false, false}, {"kapi", "s1", true, false, false}, {"kapi", "s1", false, true, false},
        {"kapi", "s1", true, true, true},    {"kapi", "rv", false, false, true}, {"sh_zulu", "rv", false, false, true},
        {"zhan", "s1", true, true, true},    {"zhan", "s3", true, true, false},  {"she", "jH", true, true, true},
        {"kapi", "L0", true, true, false},
    };
    for (const KeyedCase& c : cases) {
        SCOPED_TRACE(std::string(c.fid) + " " + c.key + (c.tripo ? " model" : " body") + (c.layer_on ? " layer" : ""));
        const ViewInput in = striking(c.fid, c.key, 6);
        PoseSolver s = solver_for(c.fid, c.tripo, c.layer_on);
        s.pose(in, F, 0);
        EXPECT_EQ(s.keyed_now, c.keyed);
        if (!c.keyed) continue;
        // The track replaces the whole strike, from this frame's guard.
        const KeySample k = Moves3d::sample(c.fid, c.key, Moves3d::timeline(in.move, 6), s.guard_p);
        EXPECT_EQ(s.target, k.pose);
        EXPECT_EQ(s.twist, k.twist);
        EXPECT_EQ(s.lunge, k.lunge);
        EXPECT_EQ(s.hand_form, k.hands);
        EXPECT_EQ(s.atk_drop, 0.0);
        EXPECT_EQ(s.atk_snap, 80);
        EXPECT_EQ(s.target_snap, 80);
    }
}

TEST(StrikeShaping, FrameCountsBelowOneCountAsOne) {
    for (body::Limb limb : {body::Limb::arm, body::Limb::leg, body::Limb::staff})
        for (body::Tier tier : {body::Tier::light, body::Tier::heavy})
            for (int64_t n : {0, -4})
                for (int64_t frame = 0; frame <= 4; ++frame) {
                    ViewInput in = with_move(tier, limb, "s1", n, n, n, frame);
                    in.move.special = true;
                    PoseSolver s = solver_for("kapi", true, true);
                    s.pose(in, F, 0);
                    for (double a : s.target) ASSERT_TRUE(std::isfinite(a));
                    ASSERT_TRUE(std::isfinite(s.twist) && std::isfinite(s.lunge) && std::isfinite(s.target_drop));
                    const StrikePhase ph = PoseSolver::strike_phase(in.move, frame);
                    ViewMove m1 = in.move;
                    m1.startup = m1.active = m1.recovery = 1;
                    const StrikePhase one = PoseSolver::strike_phase(m1, frame);
                    EXPECT_EQ(ph.e, one.e);
                    EXPECT_EQ(ph.prox, one.prox);
                }
}

// A whole move through the view: the limb rises into the strike and settles back into the guard, and
// the same frames give the same numbers again.
TEST(StrikeShaping, AStrikeRisesAndSettlesBackIntoTheGuard) {
    auto run = [] {
        ViewState v;
        v.setup("long", BodyLook::of("long", 0));
        auto joints = [&] {
            JointAngles a{};
            std::copy_n(v.solver.cur.begin(), JOINT_COUNT, a.begin());
            return a;
        };
        std::vector<JointAngles> out;   // per move frame: the target, then the body; then the body after
        for (int i = 0; i < 30; ++i) v.sync(ViewInput::standing(0, 1), F);
        const ViewInput kick = striking("long", "H0", 0);   // roundhouse to the head, rear leg, 11/3/19
        for (int64_t f = 0; f < 33; ++f) {
            ViewInput in = kick;
            in.move_frame = f;
            v.sync(in, F);
            out.push_back(v.solver.target);
            out.push_back(joints());
        }
        for (int i = 0; i < 40; ++i) {
            v.sync(ViewInput::standing(0, 1), F);
            out.push_back(joints());
        }
        return out;
    };
    const std::vector<JointAngles> a = run();
    EXPECT_EQ(a, run());

    JointAngles guard = PoseSolver::GUARD;
    Styles::guard("long", 0).lay_over(guard);
    const size_t hip = idx(J::hip_r);
    // The rear hip winds up, reaches the head-high aim on the held frames, and comes back down.
    double peak = -9;
    size_t peak_at = 0;
    for (size_t f = 0; f < 33; ++f)
        if (a[2 * f + 1][hip] > peak) {
            peak = a[2 * f + 1][hip];
            peak_at = f;
        }
    EXPECT_GT(peak, 1.8);
    EXPECT_GE(peak_at, 11u);
    EXPECT_LE(peak_at, 16u);
    EXPECT_NEAR(a[2 * 12][hip], 2.05, 1e-12);   // the target on a held frame
    EXPECT_LT(a[2 * 32 + 1][hip], 0.5 * peak);
    // Forty frames after the move the body stands in its guard again.
    for (size_t j = 0; j < JOINT_COUNT; ++j) EXPECT_NEAR(a.back()[j], guard[j], 0.03) << JOINT_NAMES[j];
}

// The views only read: a match whose views sync several times per tick steps exactly as one without
// views, and the same fight gives the same poses again.
TEST(StrikeShaping, TheViewsReadTheMatchAndNeverWriteIt) {
    auto fight = [](bool with_views, std::vector<std::array<double, 17>>* poses) {
        Match m;
        EXPECT_TRUE(m.setup({"long"}, {"mei"}));
        m.cur(0).x = -0.55;
        m.cur(1).x = 0.55;
        ViewState a, b;
        a.setup("long", BodyLook::of("long", 0));
        b.setup("mei", BodyLook::of("mei", 0));
        // A jab, a roundhouse, the special and a grab with its beats and throw.
        auto word = [](int64_t f) -> int64_t {
            return f == 1 ? 16 : f == 30 ? 64 : f == 90 ? 128 : f == 150 ? 48 : 0;
        };
        for (int64_t f = 1; f <= 260; ++f) {
            if (f == 150) {
                m.cur(0).x = -0.45;
                m.cur(1).x = 0.45;
            }
            m.step(word(f), 0);
            if (!with_views) continue;
            for (int r = 0; r < 3; ++r) {
                a.sync(read_view_input(m.cur(0)), F / 3, m.chi[0]);
                b.sync(read_view_input(m.cur(1)), F / 3, m.chi[1]);
            }
            poses->push_back(a.solver.cur);
            poses->push_back(b.solver.cur);
        }
        return m;
    };
    std::vector<std::array<double, 17>> p1, p2;
    const Match seen = fight(true, &p1);
    const Match unseen = fight(false, nullptr);
    EXPECT_TRUE(seen == unseen);
    EXPECT_EQ(seen.frame, 260);
    fight(true, &p2);
    EXPECT_EQ(p1, p2);
}

}  // namespace
}  // namespace velmora
