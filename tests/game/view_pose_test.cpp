// The pose solver's numbers, headless: springs and substeps, guards per stance, state poses, block,
// cinematics, kneel, lean, wall-jump flip, landing dip and the stall cap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "game/views/pose_solver.h"
#include "game/views/styles.h"

namespace velmora {
namespace {

using J = Joint;
using S = body::State;
constexpr double PI = std::numbers::pi;
// One frame at 60 Hz. Tests pass it as the step and, times a frame index, as the view clock that
// drives the breathing and sway sines.
constexpr double F = 1.0 / 60.0;

double at(const JointAngles& p, J j) { return p[idx(j)]; }

PoseSolver solver_for(const std::string& fid) {
    PoseSolver s;
    s.fid = fid;
    return s;
}

// Changes just the state and can_act of a standing record. Reactions, attacks and jumps get
// can_act false, which the sway and block cases below depend on.
ViewInput in_state(S st) {
    ViewInput in = ViewInput::standing(0, 1);
    in.state = st;
    in.can_act = st == S::idle || st == S::walk || st == S::crouch;
    return in;
}

// The guard a fighter stands in: the default with the style record over it.
JointAngles style_guard(const std::string& fid, int stance) {
    // The style record is laid over a local copy, so PoseSolver::GUARD stays as the common base. A
    // fighter with no style guard gets that base unchanged.
    JointAngles p = PoseSolver::GUARD;
    Styles::guard(fid, stance).lay_over(p);
    return p;
}

TEST(PoseSprings, SubstepsFollowTheFrameLengthAndAStallIsCapped) {
    EXPECT_EQ(PoseSolver::substeps(1.0 / 30.0), 4);
    EXPECT_EQ(PoseSolver::substeps(1.0 / 60.0), 2);
    EXPECT_EQ(PoseSolver::substeps(1.0 / 144.0), 1);
    EXPECT_EQ(PoseSolver::substeps(0.0), 1);
    EXPECT_EQ(PoseSolver::substeps(0.1), 12);
    EXPECT_EQ(PoseSolver::substeps(0.3), 12);   // a stalled frame is solved as 0.1 s
    EXPECT_EQ(PoseSolver::substeps(30.0), 12);

    // A stall of 0.5 s moves the body exactly as a frame of 0.1 s does.
    PoseSolver a = solver_for("bao"), b = solver_for("bao");
    // Both solvers get the same clock, 0.5, so their targets and breathing phase agree and the
    // step length is the one difference. That is why exact equality can be asked for.
    a.pose(in_state(S::idle), 0.5, 0.5);
    b.pose(in_state(S::idle), 0.1, 0.5);
    EXPECT_EQ(a.cur, b.cur);
    EXPECT_EQ(a.rig.hips_y, b.rig.hips_y);
}

TEST(PoseSprings, OneFrameFromRestRunsTwoDampedSubsteps) {
    // Default guard (a shade has no style record), spring rate 22: omega 13.64, damping 0.92, dt 1/120.
    PoseSolver s = solver_for("sh_zulu");
    s.pose(in_state(S::idle), F, F);
    // The left shoulder heads for 0.75 from rest. Substep one adds 13.64² x 0.75 / 120 = 1.163 to
    // the velocity, then 0.0097 to the angle. Substep two adds 0.905 after damping, giving 2.067
    // and 0.0269. Each substep updates velocity before angle; the other order would give different
    // numbers.
    EXPECT_NEAR(s.cur[idx(J::sh_l)], 0.02691840441776852, 1e-15);
    EXPECT_NEAR(s.vel[idx(J::sh_l)], 2.0673985301322224, 1e-13);
    EXPECT_NEAR(s.cur[idx(J::el_r)], 0.07716609266426977, 1e-15);
    EXPECT_NEAR(s.cur[idx(J::kn_l)], -0.019740163239696917, 1e-15);
    EXPECT_EQ(s.rig.angle[idx(J::sh_l)], s.cur[idx(J::sh_l)]);
    EXPECT_EQ(s.cur[16], 0.0);   // the hips pivot never hinges
}

TEST(PoseSprings, AZeroStepLeavesEverySpringAndTheHipsWhereTheyAre) {
    PoseSolver s = solver_for("kapi");
    // Ten frames are too few for the springs to settle, so there is real velocity left that a
    // faulty zero step would turn into movement.
    for (int i = 0; i < 10; ++i) s.pose(in_state(S::idle), F, i * F);
    const auto cur = s.cur;
    const auto vel = s.vel;
    const double hips = s.rig.hips_y, tilt = s.tilt;
    // Crouch moves the target far from the idle pose, so a spring that integrated at all would
    // show it.
    ViewInput crouch = in_state(S::crouch);
    s.pose(crouch, 0.0, 1.0);
    EXPECT_EQ(s.cur, cur);
    EXPECT_EQ(s.vel, vel);
    EXPECT_EQ(s.rig.hips_y, hips);
    EXPECT_EQ(s.tilt, tilt);
    EXPECT_EQ(at(s.target, J::kn_l), -2.0);   // the target is still worked out
}

// One fighter and stance with the hand shapes and the hips sink expected there; drop is measured
// down from the 0.95 standing height of the hips.
struct GuardCase {
    const char* fid;
    int stance;
    HandPair hands;
    double drop;
};

TEST(PoseGuard, EachFighterSettlesIntoItsStanceGuard) {
    const GuardCase cases[] = {
        {"kapi", 0, {Hand::paw, Hand::paw}, 0.3},
        {"kapi", 1, {Hand::fist, Hand::fist}, 0.12},
        {"mei", 1, {Hand::palm, Hand::vfist}, 0.09},
        {"lin", 1, {Hand::beak, Hand::palm}, 0.04},
        {"sh_zulu", 0, FIST_HANDS, 0.07},   // no style guard: the default, fists, 0.07
        {"sh_zulu", 1, FIST_HANDS, 0.07},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(std::string(c.fid) + " stance " + std::to_string(c.stance));
        PoseSolver s = solver_for(c.fid);
        ViewInput in = in_state(S::idle);
        in.stance = c.stance;
        // The clock of the last of the 180 frames. The breathing sine has to be compared at this
        // same time: sin(15) = 0.650 adds 0.0098, so kapi in stance 0 sinks 0.3098.
        const double t_end = 3.0;
        for (int i = 1; i <= 180; ++i) s.pose(in, F, i * F);
        const JointAngles want = style_guard(c.fid, c.stance);
        EXPECT_EQ(s.target, want);
        EXPECT_EQ(s.guard_p, want);
        // The target matches exactly, but the springs only approach it. Their error decays at
        // about 0.92 x 13.64 = 12.5 per second, so after 3 s it is far below 1e-6.
        for (size_t j = 0; j < JOINT_COUNT; ++j) EXPECT_NEAR(s.cur[j], want[j], 1e-6) << JOINT_NAMES[j];
        EXPECT_EQ(s.hand_form, c.hands);
        EXPECT_NEAR(s.target_drop, c.drop + 0.015 * std::sin(5 * t_end), 1e-12);
        // Breathing moves the target by up to 0.015 and the hips trail behind it, hence the wide
        // 0.02 tolerance.
        EXPECT_NEAR(s.rig.hips_y, 0.95 - c.drop, 0.02);   // the breathing sine rides on it
        EXPECT_EQ(s.target_snap, PoseSolver::EASE);
    }
}

TEST(PoseGuard, StanceBeyondOneTakesStanceOneAndTheLayerGuardOnlyInStanceZero) {
    PoseSolver s = solver_for("kapi");
    ViewInput in = in_state(S::idle);
    in.stance = 5;
    s.pose(in, F, F);
    EXPECT_EQ(s.target, style_guard("kapi", 1));

    // An auto-rigged model with its style layer lays the layer guard over stance 0 only.
    PoseSolver m = solver_for("kapi");
    // Both flags are needed for the layer guard. The solver named off below sets tripo alone and
    // gets the plain style guard.
    m.tripo = m.layer_on = true;
    in.stance = 0;
    m.pose(in, F, F);
    JointAngles want = style_guard("kapi", 0);
    Styles::LAYER.at("kapi").guard3d.lay_over(want);
    EXPECT_EQ(m.target, want);
    // A literal beside the table comparison: if the layer lost its hip entry, both sides above
    // would change together and still agree.
    EXPECT_EQ(at(m.target, J::hip_l), 0.8);
    EXPECT_EQ(m.guard_p, want);
    in.stance = 1;
    m.pose(in, F, 2 * F);
    EXPECT_EQ(m.target, style_guard("kapi", 1));
    // Style layer off: plain guard.
    PoseSolver off = solver_for("kapi");
    off.tripo = true;
    in.stance = 0;
    off.pose(in, F, F);
    EXPECT_EQ(off.target, style_guard("kapi", 0));
}

TEST(PoseGuard, TheDrunkardSwaysWhileHeCanAct) {
    PoseSolver s = solver_for("zui");
    const double t = 0.8;
    s.pose(in_state(S::idle), F, t);
    const JointAngles g = style_guard("zui", 0);
    // At t 0.8 the spine's phase is 1.36 rad, which adds 0.117. The neck runs 0.6 rad ahead with
    // the opposite sign and loses 0.093, so the head partly counters the body.
    EXPECT_NEAR(at(s.target, J::spine), at(g, J::spine) + 0.12 * std::sin(1.7 * t), 1e-12);
    EXPECT_NEAR(at(s.target, J::neck), at(g, J::neck) - 0.1 * std::sin(1.7 * t + 0.6), 1e-12);
    s.pose(in_state(S::blockstun), F, t);
    // In blockstun can_act is false, so the block's spine angle must come through exactly, with no
    // sine added.
    EXPECT_EQ(at(s.target, J::spine), -0.2);
}

// One input and what a single frame must aim for. Only the joints listed are compared, so an empty
// list checks the hips and the spring rate alone.
struct StateCase {
    const char* name;
    ViewInput in;
    std::vector<std::pair<J, double>> joints;
    double drop;   // NaN: the guard's breathing drop
    double snap;
};

// The edit runs after in_state, so it can override anything set there. Without one the
// std::function is empty and tests false.
ViewInput with(S st, std::function<void(ViewInput&)> f = nullptr) {
    ViewInput in = in_state(st);
    if (f) f(in);
    return in;
}

TEST(PoseStates, EachStateSetsItsJointsHipsAndSpringRate) {
    const double t = 0.5;   // view clock of the frame
    // At t 0.5 this is 0.07 + 0.015 x sin(2.5) = 0.079, the value cases with a NaN drop are held
    // to.
    const double guard = 0.07 + 0.015 * std::sin(5 * t);
    const double NaN = std::nan("");
    // sin(4.5) = -0.978, so in the walk case the left knee bends to about -0.99 while the max()
    // keeps the right one at -0.45. Half a cycle later the knees swap roles.
    const double s9 = std::sin(9 * t);
    const StateCase cases[] = {
        {"walk", with(S::walk),
         {{J::hip_l, 0.42 + 0.35 * s9}, {J::hip_r, -0.22 - 0.35 * s9}, {J::kn_l, -0.55 - 0.45 * std::max(0.0, -s9)},
          {J::kn_r, -0.45 - 0.45 * std::max(0.0, s9)}},
         NaN, 22},
        {"crouch", with(S::crouch),
         {{J::hip_l, 1.35}, {J::kn_l, -2.0}, {J::an_l, 0.65}, {J::hip_r, 0.7}, {J::kn_r, -2.1}, {J::an_r, 1.4}, {J::spine, -0.35}},
         0.38, 22},
        {"side, mid step", with(S::side, [](ViewInput& i) { i.st_t = 9; }),
         {{J::hip_l, 0.87}, {J::kn_l, -1.15}, {J::hip_r, 0.03}, {J::kn_r, -1.15}, {J::spine, -0.2}, {J::sh_l, 0.9}, {J::el_l, 1.95}},
         0.19, 22},
        {"step forward", with(S::step, [](ViewInput& i) { i.step_dir = 1; }),
         {{J::spine, 0.16}, {J::hip_l, 0.92}, {J::kn_l, -0.9}, {J::hip_r, -0.62}, {J::kn_r, -0.7}}, 0.12, 22},
        {"jump at the apex", with(S::jump, [](ViewInput& i) { i.y = 1.0; }),
         {{J::hip_l, 1.4}, {J::kn_l, -1.95}, {J::hip_r, 0.7}, {J::kn_r, -1.8}, {J::an_l, 0.3}, {J::an_r, 1.1},
          {J::spine, -0.25}, {J::sh_l, 0.75}, {J::sh_r, 0.35}},
         0, 30},
        {"jump rising fast", with(S::jump, [](ViewInput& i) { i.y = 0.5; i.vy = 9; }),
         {{J::hip_l, 0.35}, {J::kn_l, -0.35}, {J::hip_r, -0.15}, {J::kn_r, -0.7}, {J::an_l, 0}, {J::an_r, 0.5},
          {J::spine, -0.05}, {J::sh_l, 1.25}, {J::sh_r, 0.75}},
         0, 30},
        {"hitstun on the ground", with(S::hitstun),
         {{J::spine, 0.35}, {J::chest, 0.2}, {J::neck, 0.3}, {J::head, 0.25}, {J::sh_l, -0.3}, {J::el_l, 0.6}, {J::sh_r, -0.5}, {J::el_r, 0.4}},
         NaN, 40},
        {"hitstun in the air", with(S::hitstun, [](ViewInput& i) { i.y = 1.0; }),
         {{J::spine, 0.45}, {J::sh_l, 1.0 + 0.3 * std::sin(13 * t)}, {J::sh_r, 0.7 + 0.3 * std::sin(11 * t + 1)}, {J::kn_r, -0.5}},
         0, 18},
        {"blockstun", with(S::blockstun),
         {{J::sh_l, 1.0}, {J::el_l, 1.9}, {J::sh_r, 0.95}, {J::el_r, 1.95}, {J::spine, -0.2}, {J::neck, 0.2}}, NaN, 22},
        {"knockdown, rising", with(S::kd, [](ViewInput& i) { i.stun = 33; }),
         {{J::spine, -0.45}, {J::neck, -0.2}, {J::hip_l, 1.6}, {J::kn_l, -2.1}, {J::hip_r, 1.2}, {J::kn_r, -2.2},
          {J::sh_l, -0.5}, {J::el_l, 0.3}, {J::sh_r, -0.7}, {J::el_r, 0.2}},
         NaN, 16},
        {"knockdown, lying", with(S::kd, [](ViewInput& i) { i.stun = 34; i.st_t = 30; }),
         {{J::spine, 0.05}, {J::neck, -0.25}, {J::sh_l, 0.45}, {J::hip_l, 0.6}, {J::kn_l, -1.1}, {J::an_l, 0.3}, {J::an_r, 0.1}},
         0, 12},   // already leaning past 0.3 rad: no hips sink
        {"tag-in", with(S::tagin), {{J::hip_l, 1.0}, {J::kn_l, -1.4}}, NaN, 22},
        {"grapple", with(S::grapple), {}, 0.14, 30},
        {"held", with(S::held), {}, 0.12, 34},
        {"block", with(S::idle, [](ViewInput& i) { i.blocking = true; }),
         {{J::sh_l, 1.0}, {J::el_l, 1.9}, {J::sh_r, 0.95}, {J::el_r, 1.95}, {J::hip_l, 0.42}}, NaN, 22},
        {"low block", with(S::crouch, [](ViewInput& i) { i.blocking = i.block_low = true; }),
         {{J::sh_l, 1.0}, {J::hip_l, 1.35}, {J::kn_l, -2.0}, {J::hip_r, 0.7}, {J::kn_r, -2.1}, {J::an_l, 0.65}}, 0.38, 22},
        {"no block without control", with(S::attack, [](ViewInput& i) { i.blocking = true; }),
         {{J::sh_l, 0.75}, {J::el_l, 1.75}}, NaN, 22},
        // A strike takes the shaped strike's spring rate; the ankles keep the guard.
        {"a move plays", with(S::attack, [](ViewInput& i) { i.move.on = true; }), {{J::an_l, 0.13}}, NaN, 85},
        {"a low move sinks the hips", with(S::attack, [](ViewInput& i) {
             i.move.on = true;
             // Height is all that differs from the case above: the hips go from the guard's 0.079
             // to 0.36 and the spring rate stays 85.
             i.move.height = body::Height::low;
         }),
         {}, 0.36, 85},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new solver per case keeps leans, landing timers and reactions from leaking into the
        // next. This fighter has no style record, so unlisted angles come from the default guard.
        PoseSolver s = solver_for("sh_zulu");
        s.pose(c.in, F, t);
        // Targets are complete after one frame, whereas cur has barely begun to move, so the table
        // checks targets.
        for (const auto& [j, a] : c.joints) EXPECT_NEAR(at(s.target, j), a, 1e-12) << JOINT_NAMES[idx(j)];
        // NaN compares unequal even to itself, so isnan is the way to detect the marker.
        if (std::isnan(c.drop)) EXPECT_NEAR(s.target_drop, guard, 1e-12);
        else EXPECT_NEAR(s.target_drop, c.drop, 1e-12);
        EXPECT_EQ(s.target_snap, c.snap);
    }
}

TEST(PoseStates, AGroundedReactionStandsInTheStyleGuardUntilTheFighterLeavesHitstun) {
    PoseSolver s = solver_for("bao");
    ViewInput in = in_state(S::hitstun);
    in.react_kind = body::ReactKind::parry;   // a kind that moves no joint: the style guard shows bare
    in.react_t = 120;
    // A solver's first sight of this react_t while in hitstun starts the reaction. From then on a
    // change of react_t, not the state alone, is what marks a new hit.
    s.pose(in, F, F);
    EXPECT_TRUE(s.rx_valid);
    EXPECT_EQ(s.target, style_guard("bao", 0));
    EXPECT_EQ(s.target_snap, 48);
    // The same hit seen again keeps it; leaving hitstun ends it; a new hit re-decides it.
    s.pose(in, F, 2 * F);
    EXPECT_TRUE(s.rx_valid);
    ViewInput idle = in_state(S::idle);
    idle.react_t = in.react_t;   // the record keeps its last hit
    s.pose(idle, F, 3 * F);
    EXPECT_FALSE(s.rx_valid);
    s.pose(in, F, 4 * F);
    EXPECT_FALSE(s.rx_valid);   // react_t unchanged: no new hit
    in.react_t = 130;
    in.react_kind = body::ReactKind::none;
    // A new react_t does re-decide, but kind none leaves no reaction to show.
    s.pose(in, F, 5 * F);
    EXPECT_FALSE(s.rx_valid);
    in.react_t = 140;
    in.react_kind = body::ReactKind::gut;
    s.pose(in, F, 6 * F);
    EXPECT_TRUE(s.rx_valid);
    // Airborne and lying reactions speed their springs up.
    in.y = 1.0;
    // 24 replaces the plain airborne hitstun rate of 18; on the ground the reaction ran at 48.
    s.pose(in, F, 7 * F);
    EXPECT_EQ(s.target_snap, 24);
    in.y = 0;
    in.state = S::kd;
    // More than 33 frames of stun means the body is not rising yet. The rate is then 22 instead of
    // the plain 12.
    in.stun = 40;
    s.pose(in, F, 8 * F);
    EXPECT_EQ(s.target_snap, 22);
}

TEST(PoseCinematics, IntroAndVictoryPosesOverrideTheStrike) {
    PoseSolver s = solver_for("lin");
    s.act = "intro";
    ViewInput in = in_state(S::attack);
    // With a move on, an attack would normally take rate 85 and the strike's joints, so the checks
    // below show that act takes priority over it.
    in.move.on = true;
    const double t = 0.3;
    s.pose(in, F, t);
    EXPECT_EQ(at(s.target, J::sh_l), 1.45);
    EXPECT_EQ(at(s.target, J::wr_l), -0.9);
    // At t 0.3 this is 0.1 + 0.02 x sin(0.9) = 0.1157, a slower and deeper breath than the
    // guard's.
    EXPECT_NEAR(s.target_drop, 0.1 + 0.02 * std::sin(3 * t), 1e-12);
    EXPECT_EQ(s.target_snap, 22);   // the strike's spring rate is not taken
    s.act = "win";
    s.pose(in, F, t);
    EXPECT_NEAR(at(s.target, J::sh_r), 2.9 + 0.08 * std::sin(4 * t), 1e-12);
    EXPECT_EQ(at(s.target, J::head), 0.15);
    EXPECT_NEAR(s.target_drop, 0.02, 1e-12);
}

TEST(PoseKneel, AKnockedOutFighterKneelsSlowlyEvenInTheVictoryShot) {
    PoseSolver s = solver_for("kapi");
    s.act = "win";
    ViewInput in = in_state(S::exhausted);
    in.exhausted = true;
    s.pose(in, F, F);
    EXPECT_TRUE(s.kneel);
    // Starts from the default guard, not kapi's style guard. Comparing whole poses therefore also
    // proves that joints the kneel leaves alone carry no style angles.
    JointAngles want = PoseSolver::GUARD;
    const std::pair<J, double> kneel[] = {{J::hip_l, 1.45}, {J::kn_l, -1.55}, {J::an_l, 0.1}, {J::hip_r, -0.05},
                                          {J::kn_r, -2.35}, {J::an_r, 0.9},   {J::spine, 0.4}, {J::chest, 0.15},
                                          {J::neck, 0.45},  {J::head, 0.25},  {J::sh_l, 0.55}, {J::el_l, 1.0},
                                          {J::sh_r, 0.1},   {J::el_r, 0.3}};
    for (const auto& [j, a] : kneel) want[idx(j)] = a;
    EXPECT_EQ(s.target, want);
    EXPECT_EQ(s.target_snap, 6);
    // The procedural body sinks onto its rear knee; a body that grounds itself keeps its hips up.
    EXPECT_EQ(s.target_drop, PoseSolver::KNEEL_DROP);
    PoseSolver g = solver_for("kapi");
    g.grounds_self = true;
    g.pose(in, F, F);
    EXPECT_EQ(g.target_drop, 0);

    // Kneeling after a fall: the landing dip never applies.
    PoseSolver k = solver_for("kapi");
    ViewInput air = in_state(S::jump);
    air.y = 1.0;
    // One airborne frame is enough to arm the landing dip, so the next, grounded frame would sink
    // 0.1894 if the kneel did not win.
    k.pose(air, F, F);
    k.pose(in, F, 2 * F);
    EXPECT_EQ(k.target_drop, PoseSolver::KNEEL_DROP);   // not the 0.22 m landing dip either
}

TEST(PoseTilt, AKnockdownFallsInFourteenFramesBouncesAndRises) {
    PoseSolver s = solver_for("bao");
    ViewInput in = in_state(S::kd);
    in.stun = 60;
    // Frame 7 of 14: a quarter of the way down (squared ease), reached at rate 30 rad/s.
    in.st_t = 7;
    s.pose(in, F, F);
    EXPECT_NEAR(s.tilt_target, PI / 2 * 0.25, 1e-12);
    EXPECT_EQ(s.tilt_rate, 30);
    // One frame at 30 rad/s allows 0.5 rad and the target is only 0.393, so the lean arrives at
    // once. The lean moves at a fixed rate, not by springs.
    EXPECT_NEAR(s.tilt, PI / 8, 1e-12);
    EXPECT_NEAR(s.rig.root_hinge, s.tilt, 0);
    // The lift follows the lean: 0.12 x sin(0.393) = 0.046 here, and the full 0.12 when lying
    // flat.
    EXPECT_NEAR(s.rig.root_lift, 0.12 * std::sin(s.tilt), 1e-15);
    // Lying: the floor bounce lowers the lean by up to 0.12 rad between frames 15 and 23.
    s.tilt = PI / 2;
    // Frame 19 is the middle of the bounce, where the dip is at its full 0.12 and the lean reads
    // 1.451. By frame 24 it has gone.
    in.st_t = 19;
    s.pose(in, F, 2 * F);
    EXPECT_NEAR(s.tilt, PI / 2 - 0.12, 1e-12);
    in.st_t = 24;
    s.pose(in, F, 3 * F);
    EXPECT_NEAR(s.tilt_target, PI / 2, 1e-12);
    EXPECT_NEAR(s.target_drop, 0, 0);   // leaning past 0.3 rad: no hips sink
    // Rising over the last 34 frames: back to upright at 6.5 rad/s.
    in.stun = 33;
    // Taken before the call because pose() changes tilt. One frame takes off 6.5 / 60 = 0.108, so
    // the lean goes from 1.571 to 1.462.
    const double before = s.tilt;
    s.pose(in, F, 4 * F);
    EXPECT_EQ(s.tilt_target, 0);
    EXPECT_NEAR(s.tilt, before - 6.5 * F, 1e-12);
}

TEST(PoseTilt, AirborneAndGroundedHitstunLean) {
    PoseSolver s = solver_for("bao");
    ViewInput in = in_state(S::hitstun);
    in.y = 1.2;
    in.vy = 2;
    s.pose(in, F, F);
    EXPECT_NEAR(s.tilt_target, 0.34, 1e-12);
    // The target is 0.34, but 5 rad/s allows only 0.083 in the first frame.
    EXPECT_NEAR(s.tilt, 5 * F, 1e-12);
    // Falling speeds lean the body further and rising speeds less; -20 and 20 give the far values
    // 1.2 and 0.15.
    in.vy = -20;
    s.pose(in, F, 2 * F);
    EXPECT_NEAR(s.tilt_target, 1.2, 1e-12);
    in.vy = 20;
    s.pose(in, F, 3 * F);
    EXPECT_NEAR(s.tilt_target, 0.15, 1e-12);
    // Upright again at 7 rad/s once standing.
    s.tilt = 0.5;
    s.pose(in_state(S::idle), F, 4 * F);
    EXPECT_NEAR(s.tilt, 0.5 - 7 * F, 1e-12);
}

TEST(PoseTilt, AWallJumpTurnsOneForwardSomersaultInThirtyFrames) {
    PoseSolver s = solver_for("yong");
    ViewInput in = in_state(S::jump);
    in.y = 1.5;
    in.walljumped = true;
    // Pairs of state frame and angle turned. The ease is symmetric about frame 15: frames 6 and 24
    // turn 0.096 and 0.904 of a circle, which add up to one. From frame 30 the angle holds at a
    // full turn, which looks the same as none, so the flip ends without a jump.
    const std::pair<int64_t, double> cases[] = {
        {0, 0.0}, {6, 2 * PI * 0.0960899547185145}, {15, PI}, {24, 2 * PI * (1 - 0.0960899547185145)}, {30, 2 * PI}, {40, 2 * PI}};
    for (const auto& [st, turn] : cases) {
        in.st_t = st;
        s.pose(in, F, F);
        // The turn is subtracted from the lean and tilt itself stays free of it, so the lean logic
        // never sees the somersault.
        EXPECT_NEAR(s.rig.root_hinge, s.tilt - turn, 1e-12) << "frame " << st;
    }
    in.walljumped = false;
    // st_t is still 40 here, so clearing the flag alone must remove the whole turn.
    s.pose(in, F, F);
    EXPECT_EQ(s.rig.root_hinge, s.tilt);
}

TEST(PoseTilt, ABodyThatGroundsItselfIsNotLifted) {
    PoseSolver s = solver_for("bao");
    s.grounds_self = true;
    s.tilt = 1.0;
    ViewInput in = in_state(S::kd);
    in.stun = 60;
    in.st_t = 30;
    s.pose(in, F, F);
    // Confirms the body really leans, and is still falling toward PI / 2. A zero lift then comes
    // from grounds_self and not from a zero sine.
    EXPECT_GT(s.tilt, 1.0);
    EXPECT_EQ(s.rig.root_lift, 0);
}

TEST(PoseLanding, TheHipsDipForATenthOfASecondAfterAJumpButNotIntoAKnockdown) {
    PoseSolver s = solver_for("sh_zulu");
    ViewInput air = in_state(S::jump);
    air.y = 0.8;
    // Ten airborne frames add up in air_t; the first grounded frame clears it and starts land_t at
    // one step.
    for (int i = 1; i <= 10; ++i) s.pose(air, F, i * F);
    EXPECT_NEAR(s.air_t, 10 * F, 1e-12);
    EXPECT_EQ(s.land_t, 0);
    ViewInput land = in_state(S::land);
    s.pose(land, F, 11 * F);
    EXPECT_EQ(s.air_t, 0);
    EXPECT_NEAR(s.land_t, F, 1e-15);
    EXPECT_NEAR(s.target_drop, 0.22 * (1 - F / 0.12), 1e-12);   // 0.1894 m
    for (int i = 12; i <= 13; ++i) s.pose(land, F, i * F);      // 0.05 s after landing
    // The dip fades linearly over 0.12 s: three frames in, 0.22 x (1 - 0.05 / 0.12) = 0.128 is
    // left.
    EXPECT_NEAR(s.target_drop, 0.22 * (1 - 3 * F / 0.12), 1e-9);
    for (int i = 14; i <= 18; ++i) s.pose(land, F, i * F);      // 0.133 s: the dip is over
    EXPECT_NEAR(s.target_drop, 0.07 + 0.015 * std::sin(5 * 18 * F), 1e-12);

    PoseSolver k = solver_for("sh_zulu");
    k.pose(air, F, F);
    ViewInput down = in_state(S::kd);
    // 20 frames of stun put the fighter in the rising part of the knockdown, where the hips take
    // the guard's breathing sink. That gives 0.0725, against 0.1894 for a dip.
    down.stun = 20;
    k.pose(down, F, 2 * F);
    EXPECT_NEAR(k.target_drop, 0.07 + 0.015 * std::sin(5 * 2 * F), 1e-12);
}

}  // namespace
}  // namespace velmora
