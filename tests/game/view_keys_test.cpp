// Key-pose tracks and the move timeline: where a move is at a frame, what a track gives between its
// keys, which fighter plays which track, and every track against the table of moves it was keyed for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/views/moves3d.h"
#include "game/views/pose_solver.h"
#include "game/views/styles.h"

namespace velmora {
namespace {

using J = Joint;

// Builds a move with nothing but its three phase lengths filled in, which is what the timeline
// test feeds to Moves3d::timeline. Values are passed on unclamped, so zero and negative lengths
// reach the code under test.
ViewMove frames(int64_t su, int64_t ac, int64_t rc) {
    ViewMove m;
    m.on = true;
    m.startup = su;
    m.active = ac;
    m.recovery = rc;
    return m;
}

double at(const JointAngles& p, J j) { return p[idx(j)]; }

// Compares joint by joint with a tolerance of 1e-12 and names the joint that is off, for poses
// that went through blending arithmetic.
void expect_near(const JointAngles& got, const JointAngles& want) {
    for (size_t i = 0; i < JOINT_COUNT; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << JOINT_NAMES[i];
}

// A base pose unlike any guard, so that what comes from it is plain to see.
JointAngles odd_base() {
    // The first joint gets 0.01, the second 0.02 and so on. No value is zero and no two are equal,
    // so a joint that was reset or taken from its neighbour cannot pass for the base.
    JointAngles b{};
    for (size_t i = 0; i < JOINT_COUNT; ++i) b[i] = 0.01 * double(i + 1);
    return b;
}

// Startup fills 0 to 1, active 1 to 2 and recovery 2 to 3, each stretched evenly over its own
// frames. Key times are therefore independent of a move's real length.
TEST(MoveTimeline, PhasesMapOntoZeroToThree) {
    const ViewMove m = frames(10, 4, 20);
    // With 10, 4 and 20 frames, frame 12 is 2 of 4 into the active phase, so 1.5. Frame 24 is 10
    // of 20 into recovery, so 2.5. Frame 40 is past the end at 34 and stays at 3.
    const std::pair<int64_t, double> cases[] = {{0, 0.0}, {5, 0.5}, {10, 1.0}, {12, 1.5}, {14, 2.0},
                                                {24, 2.5}, {34, 3.0}, {40, 3.0}};
    for (const auto& [f, u] : cases) EXPECT_DOUBLE_EQ(Moves3d::timeline(m, f), u) << "frame " << f;

    // Frame counts below one count as one: no division by zero, one frame per phase.
    for (const ViewMove& z : {frames(0, 0, 0), frames(-3, 0, -1)})
        for (int64_t f = 0; f <= 3; ++f) EXPECT_DOUBLE_EQ(Moves3d::timeline(z, f), double(f)) << "frame " << f;
    // Three one-frame phases end at frame 3, so frame 9 is held at the end as well.
    EXPECT_DOUBLE_EQ(Moves3d::timeline(frames(0, 0, 0), 9), 3.0);
}

TEST(KeyTracks, LookupBorrowsThenOwnsThenShares) {
    EXPECT_TRUE(Moves3d::has_keys("kapi", "s1"));
    EXPECT_TRUE(Moves3d::has_keys("zhan", "s1"));
    EXPECT_TRUE(Moves3d::has_keys("zhan", "s2"));
    // These compare pointers, not contents: a borrowed track is the owner's own object, so a
    // change to bao's s1 changes zhan's too.
    EXPECT_EQ(Moves3d::track("zhan", "s1"), Moves3d::track("bao", "s1"));
    EXPECT_EQ(Moves3d::track("zhan", "s2"), Moves3d::track("long", "s2"));
    // Borrowing goes move by move. Having s1 and s2 from others gives zhan no claim to their
    // remaining tracks.
    for (const char* k : {"s3", "super", "evo", "L0"}) EXPECT_FALSE(Moves3d::has_keys("zhan", k)) << k;
    // The reversal's catch is everybody's, shades and unknown ids included; its stance-1 twin has none.
    for (const char* fid : {"kapi", "zhan", "zhan2", "sh_lucha", "nobody"}) {
        EXPECT_TRUE(Moves3d::has_keys(fid, "rv")) << fid;
        EXPECT_EQ(Moves3d::track(fid, "rv"), &Moves3d::ANY.at("rv"));
        EXPECT_FALSE(Moves3d::has_keys(fid, "rv1")) << fid;
    }
    EXPECT_FALSE(Moves3d::has_keys("nobody", "s1"));
    EXPECT_FALSE(Moves3d::has_keys("kapi", ""));
    EXPECT_FALSE(Moves3d::has_keys("sh_silat", "super"));

    // Without a track the sample is the base, still, with fists.
    const JointAngles b = odd_base();
    const KeySample none = Moves3d::sample("zhan", "s3", 1.5, b);
    // The base must come back bit for bit, hence the exact comparison instead of a tolerance.
    EXPECT_EQ(none.pose, b);
    EXPECT_EQ(none.twist, 0.0);
    EXPECT_EQ(none.lunge, 0.0);
    EXPECT_EQ(none.hands, FIST_HANDS);
    // A borrowed track brings its owner's hands.
    EXPECT_EQ(Moves3d::sample("zhan", "s1", 1.5, b).hands, (HandPair{Hand::claw, Hand::claw}));
}

TEST(KeyTracks, TheReversalCatchBetweenItsKeys) {
    const JointAngles b = odd_base();
    // u 0.5: halfway (smoothstep 0.5) from the base to the catch.
    const KeySample a = Moves3d::sample("kapi", "rv", 0.5, b);
    // The pose of the key at u 1. Its values are listed here because the check averages each of
    // them with the base.
    const std::pair<J, double> k1[] = {{J::sh_l, 1.45}, {J::el_l, 0.8}, {J::wr_l, 0.4}, {J::sh_r, 1.25},
                                       {J::el_r, 1.3}, {J::wr_r, 0.4}, {J::spine, 0.08}, {J::hip_l, 0.7},
                                       {J::kn_l, -0.5}, {J::hip_r, 0.1}, {J::kn_r, -1.2}};
    for (const auto& [j, v] : k1) EXPECT_NEAR(at(a.pose, j), (at(b, j) + v) / 2, 1e-12) << JOINT_NAMES[idx(j)];
    // No key of this catch names these joints, so they must equal the base exactly, without
    // rounding from a blend.
    for (J j : {J::chest, J::neck, J::head, J::an_l, J::an_r}) EXPECT_EQ(at(a.pose, j), at(b, j));
    // Twist and lunge blend from zero, not from the base pose. Half of the first key's 0.25 twist
    // is 0.125, and half of its -0.1 lunge is -0.05.
    EXPECT_NEAR(a.twist, 0.125, 1e-12);
    EXPECT_NEAR(a.lunge, -0.05, 1e-12);
    EXPECT_EQ(a.hands, (HandPair{Hand::palm, Hand::palm}));

    // u 1.5: halfway between the two held keys, whatever the base.
    const KeySample h = Moves3d::sample("kapi", "rv", 1.5, b);
    const std::pair<J, double> mid[] = {{J::sh_l, 1.425}, {J::el_l, 0.825}, {J::wr_l, 0.4}, {J::sh_r, 1.225},
                                        {J::el_r, 1.325}, {J::wr_r, 0.4}, {J::spine, 0.09}, {J::hip_l, 0.7},
                                        {J::kn_l, -0.5}, {J::hip_r, 0.1}, {J::kn_r, -1.225}};
    // Both surrounding keys name these joints, so the base has no part in the result. For example
    // sh_l goes from 1.45 to 1.4 and reads 1.425 in the middle.
    for (const auto& [j, v] : mid) EXPECT_NEAR(at(h.pose, j), v, 1e-12) << JOINT_NAMES[idx(j)];
    // The twist is 0.25 at both keys and so stays level, while the lunge moves from -0.1 to -0.12
    // and reads -0.11 here.
    EXPECT_NEAR(h.twist, 0.25, 1e-12);
    EXPECT_NEAR(h.lunge, -0.11, 1e-12);
}

TEST(KeyTracks, StaffExtendHalfwayFromChamberToStrike) {
    // u 0.775 is the middle of the 0.55 -> 1 segment.
    const JointAngles b = odd_base();
    const KeySample s = Moves3d::sample("kapi", "s1", 0.775, b);
    const std::pair<J, double> want[] = {{J::sh_l, 1.075}, {J::el_l, 0.84}, {J::sh_r, 0.425}, {J::el_r, 0.975},
                                         {J::spine, -0.25}, {J::hip_l, 0.825}, {J::kn_l, -1.025},
                                         {J::hip_r, -0.225}, {J::kn_r, -0.825}};
    // At the middle of a segment the smoothstep gives exactly one half, so each expected value is
    // the plain average of the chamber key and the strike key.
    for (const auto& [j, v] : want) EXPECT_NEAR(at(s.pose, j), v, 1e-12) << JOINT_NAMES[idx(j)];
    // The wrists count among the joints this track never keys, so they keep the guard's angles
    // even in the middle of the strike.
    for (J j : {J::chest, J::neck, J::head, J::wr_l, J::wr_r, J::an_l, J::an_r}) EXPECT_EQ(at(s.pose, j), at(b, j));
    EXPECT_NEAR(s.twist, 0.05, 1e-12);
    EXPECT_NEAR(s.lunge, 0.07, 1e-12);
    EXPECT_EQ(s.hands, FIST_HANDS);
}

// Hand shapes cannot be blended, so they switch at once in the middle of a segment.
TEST(KeyTracks, HandsChangeHalfwayThroughASegment) {
    const JointAngles b = odd_base();
    // Each pair is written lead hand first, then rear hand.
    const HandPair PP{Hand::palm, Hand::palm}, PV{Hand::palm, Hand::vfist}, VV{Hand::vfist, Hand::vfist};
    // mei's super: the 1.0 key opens palm and fist, the 1.2 key closes both fists.
    const std::pair<double, HandPair> cases[] = {{0.85, PP}, {0.89, PP}, {0.91, PV}, {0.95, PV}, {1.0, PV},
                                                 {1.05, PV}, {1.09, PV}, {1.11, VV}, {1.7, VV}, {1.9, PP}};
    for (const auto& [u, want] : cases) EXPECT_EQ(Moves3d::sample("mei", "super", u, b).hands, want) << "u " << u;
}

TEST(KeyTracks, TheJumpingKickLandsInACrouch) {
    const JointAngles b = odd_base();
    // This track's last key is not empty, so the end of the timeline shows that key's crouch
    // instead of the guard.
    const KeySample s = Moves3d::sample("she", "jH", 3.0, b);
    const std::pair<J, double> crouch[] = {{J::spine, 0.1}, {J::hip_l, 0.8}, {J::kn_l, -1.0}, {J::hip_r, 0.7},
                                           {J::kn_r, -1.2}};
    for (const auto& [j, v] : crouch) EXPECT_NEAR(at(s.pose, j), v, 1e-12) << JOINT_NAMES[idx(j)];
    // Joints the crouch does not name have returned to the base by now, whatever the kick did with
    // them.
    for (J j : {J::sh_l, J::el_l, J::neck, J::an_l}) EXPECT_NEAR(at(s.pose, j), at(b, j), 1e-12);
    EXPECT_NEAR(s.twist, 0.0, 1e-12);
    EXPECT_NEAR(s.lunge, 0.0, 1e-12);
    // Past the end of the timeline it stays there.
    EXPECT_EQ(Moves3d::sample("she", "jH", 7.0, b).pose, s.pose);
}

TEST(KeyTracks, AJointOneKeyLeavesOutBlendsBackToTheGuard) {
    // bao's pounce keys its neck at 2.6 but not at 3: across that segment it returns to the base.
    const JointAngles b = odd_base();
    // The neck angle keyed at 2.6, and the base angle it should end on at 3.
    const double n26 = 0.05, base = at(b, J::neck);
    // Here s is the position inside the segment from 2.6 to 3, so 0.5 samples the timeline at 2.8.
    for (double s : {0.0, 0.25, 0.5, 1.0}) {
        // Smoothstep eases both ends of a segment. At s 0.25 it gives 0.0625 * 2.5 = 0.15625, so
        // the neck has covered about 16 percent of its way. A joint missing from a key counts as
        // the base there and is not held from the key before.
        const double t = s * s * (3 - 2 * s);
        EXPECT_NEAR(at(Moves3d::sample("bao", "s1", 2.6 + 0.4 * s, b).pose, J::neck), n26 + (base - n26) * t, 1e-12);
    }
}

// The table the tracks were keyed from: hands, key times, and what each keys besides the arms.
struct Row {
    const char* fid;
    const char* key;
    // The pair belonging to the whole track, in force at any key that has none of its own.
    Hand lead, rear;
    // Compared in order and exactly, so the numbers must be written just as they are in the track.
    std::vector<double> times;
    // The shoulders and elbows are not listed, since the test expects them of every track.
    std::vector<const char*> keyed;   // "legs": both hips and knees; "twist", "lunge"
    // Empty when no key overrides the track's pair.
    std::vector<double> hands_at;     // keys that carry their own hand pair
};

const Hand FIST = Hand::fist, VFIST = Hand::vfist, PALM = Hand::palm, CLAW = Hand::claw, HOOK = Hand::hook,
           BEAK = Hand::beak, SPEAR = Hand::spear, CUP = Hand::cup, PAW = Hand::paw;

// The list is built on the first call and shared by reference afterwards. It covers the tracks a
// fighter owns in Moves3d::KEYS. Borrowed ones such as zhan's, and the shared rv in Moves3d::ANY,
// have no row.
const std::vector<Row>& rows() {
    static const std::vector<Row> R = {
        {"kapi", "s1", FIST, FIST, {0, 0.55, 1, 2, 3}, {"spine", "legs", "twist", "lunge"}, {}},
        {"bao", "s1", CLAW, CLAW, {0, 0.65, 1, 2, 2.6, 3}, {"spine", "legs", "neck", "wr_l", "wr_r", "twist", "lunge"}, {}},
        {"bao", "s2", CLAW, CLAW, {0, 0.7, 1, 2, 3}, {"spine", "legs", "neck", "wr_r", "twist", "lunge"}, {}},
        {"bao", "s3", CLAW, FIST, {0, 0.6, 1, 2, 3}, {"spine", "legs", "wr_l", "twist", "lunge"}, {}},
        {"bao", "super", CLAW, CLAW, {0, 0.7, 1, 2, 2.7, 3}, {"spine", "legs", "neck", "wr_l", "wr_r", "lunge"}, {}},
        {"mei", "s1", VFIST, VFIST, {0, 0.6, 1, 1.17, 1.33, 1.5, 1.67, 2, 3}, {"spine", "twist", "lunge"}, {}},
        {"mei", "s2", PALM, VFIST, {0, 1, 1.6, 2, 3}, {"spine", "wr_l", "twist", "lunge"}, {}},
        {"mei", "super", PALM, PALM, {0, 0.5, 0.8, 1, 1.2, 1.4, 1.6, 1.8, 2, 3}, {"spine", "wr_l", "wr_r", "lunge"},
         {1, 1.2, 1.4, 1.6, 1.8, 2}},
        {"zui", "s2", PAW, CUP, {0, 0.7, 1, 2, 2.6, 3}, {"spine", "legs", "neck", "an_r", "twist", "lunge"}, {}},
        {"zui", "super", CUP, CUP, {0, 0.8, 1, 1.13, 1.26, 1.39, 1.52, 1.65, 1.8, 2, 2.6, 3},
         {"spine", "legs", "neck", "twist", "lunge"}, {}},
        {"long", "s2", PALM, PALM, {0, 0.6, 1, 2, 3}, {"spine", "legs", "neck", "lunge"}, {}},
        {"long", "s3", FIST, FIST, {0, 0.65, 1, 2, 3}, {"spine", "legs", "twist", "lunge"}, {}},
        {"long", "evo", FIST, FIST, {0, 0.65, 1, 2, 3}, {"spine", "legs", "neck", "an_l", "an_r", "lunge"}, {}},
        {"yong", "s3", FIST, FIST, {0, 0.45, 0.8, 1, 2, 3}, {"spine", "legs", "an_l"}, {}},
        {"she", "jH", PALM, PALM, {0, 0.45, 0.85, 1, 2, 3}, {"spine", "legs", "neck", "an_l", "twist", "lunge"}, {}},
        {"she", "s3", PALM, PALM, {0, 0.6, 1, 2, 3}, {"spine", "legs", "neck", "an_l", "twist", "lunge"}, {}},
        {"she", "super", PALM, PALM, {0, 0.7, 1, 2, 2.6, 3}, {"spine", "legs", "neck", "twist", "lunge"}, {}},
        {"lin", "s1", PALM, PALM, {0, 0.6, 1, 2, 3}, {"spine", "legs", "wr_l", "wr_r", "lunge"}, {}},
        {"lin", "s3", BEAK, PALM, {0, 0.45, 0.8, 1, 2, 3}, {"spine", "legs", "wr_l", "an_l"}, {}},
        {"lin", "super", BEAK, BEAK, {0, 0.7, 1, 1.4, 1.7, 2, 3}, {"spine", "legs", "wr_l", "wr_r", "an_l", "lunge"}, {}},
        {"lin", "evo", FIST, FIST, {0, 0.85, 1, 1.3, 1.6, 2, 3}, {"spine", "legs", "wr_l", "wr_r", "twist", "lunge"},
         {1.6, 2}},
        {"ba", "super", PALM, FIST, {0, 0.75, 1, 2, 3}, {"spine", "legs", "twist", "lunge"}, {}},
        {"ba", "evo", FIST, FIST, {0, 0.8, 1, 1.17, 1.34, 1.51, 1.68, 1.85, 2, 3}, {"spine", "legs", "twist", "lunge"}, {}},
        {"wu", "s2", PAW, PAW, {0, 0.5, 1, 1.6, 2, 3}, {"spine", "legs", "twist", "lunge"}, {}},
        {"wu", "super", FIST, FIST, {0, 0.7, 1, 2, 2.5, 3}, {"spine", "legs", "twist", "lunge"}, {}},
        {"wu", "evo", PAW, PAW, {0, 0.3, 0.65, 1, 2, 3}, {"spine", "legs", "twist", "lunge"}, {}},
        {"ying", "s1", PALM, PALM, {0, 0.7, 1, 1.25, 1.5, 1.75, 2, 3},
         {"spine", "legs", "wr_l", "wr_r", "twist", "lunge"}, {}},
        {"ying", "super", PAW, PAW, {0, 0.7, 1, 1.6, 2, 2.5, 3}, {"spine", "legs", "lunge"}, {}},
        {"ying", "evo", PAW, PAW, {0, 0.7, 1, 1.6, 2, 3}, {"spine", "legs", "wr_l", "wr_r", "lunge"}, {2}},
        {"kalari", "s1", PALM, PALM, {0, 0.7, 1, 2, 3}, {"spine", "legs", "neck", "wr_l", "wr_r", "lunge"}, {}},
        {"kalari", "s3", SPEAR, PALM, {0, 0.7, 1, 2, 3}, {"spine", "legs", "neck", "lunge"}, {}},
        {"tai", "s1", PALM, PALM, {0, 0.7, 1, 2, 3}, {"spine", "legs", "wr_l", "wr_r", "lunge"}, {}},
        {"tai", "s2", PALM, PALM, {0, 0.5, 1, 1.5, 2, 3}, {"legs", "twist", "lunge"}, {}},
        {"tai", "s3", PALM, HOOK, {0, 0.7, 1, 2, 3}, {"spine", "legs", "wr_l", "wr_r", "twist", "lunge"}, {}},
        {"tai", "super", PALM, PALM, {0, 0.15, 0.4, 0.75, 1, 2, 3}, {"spine", "legs", "wr_l", "wr_r", "twist", "lunge"}, {}},
        {"tai", "evo", PALM, PALM, {0, 0.3, 0.6, 1, 2, 2.6, 3}, {"legs", "wr_l", "wr_r", "lunge"}, {}},
        {"zhan2", "s1", CLAW, CLAW, {0, 0.75, 1, 2, 3}, {"spine", "legs", "lunge"}, {}},
        {"zhan2", "s2", CLAW, CLAW, {0, 0.7, 1, 2, 3}, {"spine", "legs", "neck", "lunge"}, {}},
        {"zhan2", "s3", FIST, FIST, {0, 0.7, 1, 2, 3}, {"spine", "legs", "neck", "lunge"}, {}},
        {"zhan2", "super", FIST, FIST, {0, 0.7, 1, 2, 3}, {"spine", "legs", "neck", "twist", "lunge"}, {}},
    };
    return R;
}

// Checks in both directions. Each row must find its track, and the totals must match, so a track
// added without a row fails on the count.
TEST(KeyTracks, EveryTrackIsKeyedAsItsRowSays) {
    size_t count = 0;
    for (const auto& [fid, tracks] : Moves3d::KEYS) count += tracks.size();
    EXPECT_EQ(count, rows().size());
    EXPECT_EQ(Moves3d::KEYS.size(), 14u);
    EXPECT_EQ(Moves3d::ANY.size(), 1u);

    for (const Row& r : rows()) {
        SCOPED_TRACE(std::string(r.fid) + " " + r.key);
        const auto f = Moves3d::KEYS.find(r.fid);
        // The iterator is used right after this, so a missing fighter has to end the test here.
        // The remaining rows are then not checked.
        ASSERT_NE(f, Moves3d::KEYS.end());
        const auto t = f->second.find(r.key);
        ASSERT_NE(t, f->second.end());
        const KeyTrack& tr = t->second;
        EXPECT_EQ(tr.hands, (HandPair{r.lead, r.rear}));

        std::vector<double> times;
        for (const KeyPose& k : tr.keys) times.push_back(k.time);
        EXPECT_EQ(times, r.times);

        // What the keys name, together: the arms and the row's joints and channels, nothing else.
        std::set<std::string> want = {"sh_l", "el_l", "sh_r", "el_r"};
        for (const char* k : r.keyed) {
            // The word legs stands for four joints and is expanded; any other entry must be
            // spelled exactly as in JOINT_NAMES, or be twist or lunge.
            if (std::string(k) == "legs") {
                want.insert({"hip_l", "kn_l", "hip_r", "kn_r"});
            } else {
                want.insert(k);
            }
        }
        std::set<std::string> got;
        std::vector<double> hands_at;
        // Collects over all keys of the track, so a joint counts as keyed when a single key names
        // it.
        for (const KeyPose& k : tr.keys) {
            for (size_t i = 0; i < JOINT_COUNT; ++i)
                if (k.pose.has(static_cast<J>(i))) {
                    got.insert(std::string(JOINT_NAMES[i]));
                    EXPECT_LE(std::abs(k.pose.angle[i]), 3.0) << JOINT_NAMES[i] << " at " << k.time;
                }
            // Twist and lunge are optional values: a key that sets one to zero still names it and
            // puts it in the set.
            if (k.pose.twist) got.insert("twist");
            if (k.pose.lunge) {
                got.insert("lunge");
                EXPECT_LE(std::abs(*k.pose.lunge), 0.4) << k.time;
            }
            // None of the listed tracks may set a drop in any key.
            EXPECT_FALSE(k.pose.drop) << k.time;
            if (k.pose.hands) hands_at.push_back(k.time);
        }
        // Set equality catches both a joint the row promises and no key names, and one that is
        // keyed but missing from the row.
        EXPECT_EQ(got, want);
        EXPECT_EQ(hands_at, r.hands_at);

        // From the guard and (but for the one landing in a crouch) back to it.
        EXPECT_TRUE(tr.keys.front().pose.empty());
        // The strings are joined without a space, so the exception reads shejH. That track must
        // have a last key that is not empty, and all others must end on an empty one.
        EXPECT_EQ(tr.keys.back().pose.empty(), std::string(r.fid) + r.key != "shejH");
        // The strike itself: every key of the active phase names every arm joint.
        for (const KeyPose& k : tr.keys) {
            // Both bounds are included, so the keys at exactly 1 and 2 count as part of the
            // strike.
            if (k.time < 1 || k.time > 2) continue;
            // An arm joint left out of one of these keys would drift back to the guard in the
            // middle of the strike.
            for (J j : {J::sh_l, J::el_l, J::sh_r, J::el_r}) EXPECT_TRUE(k.pose.has(j)) << k.time;
        }
    }
}

TEST(KeyTracks, AtTheEndsEveryTrackIsTheGuard) {
    const JointAngles b = odd_base();
    auto check = [&](const std::string& name, const KeyTrack& tr) {
        SCOPED_TRACE(name);
        const KeySample s0 = Moves3d::sample(tr, 0.0, b);
        // At time 0 the first key is empty and no blend has begun, so the pose must equal the base
        // exactly. The far end is only compared within a tolerance.
        EXPECT_EQ(s0.pose, b);
        EXPECT_EQ(s0.twist, 0.0);
        EXPECT_EQ(s0.lunge, 0.0);
        EXPECT_EQ(s0.hands, tr.hands);
        // The jump kick's start is still checked above, but its end is a crouch and would fail the
        // lines below.
        if (name == "she jH") return;
        const KeySample s3 = Moves3d::sample(tr, 3.0, b);
        expect_near(s3.pose, b);
        EXPECT_NEAR(s3.twist, 0.0, 1e-12);
        EXPECT_NEAR(s3.lunge, 0.0, 1e-12);
    };
    // Takes its tracks straight from the table instead of from rows(), so a new track is checked
    // here at once.
    for (const auto& [fid, tracks] : Moves3d::KEYS)
        for (const auto& [key, tr] : tracks) check(fid + " " + key, tr);
    // The shared catch sits outside KEYS, so the loops above never reach it.
    check("any rv", Moves3d::ANY.at("rv"));
}

TEST(KeyTracks, FlurriesStrikeWithTheOtherArmOnNearlyEveryKey) {
    // The arm with the straighter elbow is the one thrown out.
    const std::pair<const char*, const char*> flurries[] = {
        {"mei", "s1"}, {"mei", "super"}, {"zui", "super"}, {"ba", "evo"}, {"ying", "s1"}};
    for (const auto& [fid, key] : flurries) {
        SCOPED_TRACE(std::string(fid) + " " + key);
        const KeyTrack* tr = Moves3d::track(fid, key);
        ASSERT_NE(tr, nullptr);
        std::vector<int> out;   // +1 lead out, -1 rear out; keys with both arms alike are left out
        for (const KeyPose& k : tr->keys) {
            if (k.time < 1 || k.time > 2) continue;
            // A larger elbow angle is a more bent arm. With the rear elbow at 1.5 and the lead at
            // 0.3 the difference is 1.2, so the lead arm is the one thrown out and the key counts
            // as +1.
            const double d = k.pose.get(J::el_r, 0) - k.pose.get(J::el_l, 0);
            if (std::abs(d) > 0.4) out.push_back(d > 0 ? 1 : -1);
        }
        // With fewer strikes than this, the allowance for one repeat below would leave almost
        // nothing to test.
        ASSERT_GE(out.size(), 4u);
        size_t swaps = 0;
        // Adds one for every strike thrown by the other arm than the strike before it.
        for (size_t i = 1; i < out.size(); ++i) swaps += out[i] != out[i - 1];
        // A list of n strikes has n - 1 neighbouring pairs, and this allows one of them to repeat
        // an arm. With 6 strikes there are 5 pairs, and at least 4 must swap. The 2 is added on
        // the left because the sizes are unsigned.
        EXPECT_GE(swaps + 2, out.size()) << "swaps " << swaps << " over " << out.size() << " strikes";
    }
}

// Kicks key their kicks: a leg move's track lifts a thigh high somewhere in its strike, an arm
// move's track reaches out with an arm.
TEST(KeyTracks, EachTrackStrikesWithItsMovesLimb) {
    const std::pair<const char*, const char*> kicks[] = {
        {"long", "s2"}, {"yong", "s3"}, {"she", "jH"}, {"she", "s3"}, {"she", "super"}, {"lin", "s3"}};
    for (const auto& [fid, key] : kicks) {
        SCOPED_TRACE(std::string(fid) + " " + key);
        // Starts below any angle a track may hold, since those stay within 3.0 either way. The
        // same -9 stands in for a hip that a key does not name, so it can never be the highest.
        double hip = -9;
        // The window opens at 0.8, before the active phase, because some kicks have a key there,
        // such as the one at 0.85 in she's jH.
        for (const KeyPose& k : Moves3d::track(fid, key)->keys)
            if (k.time >= 0.8 && k.time <= 2) hip = std::max({hip, k.pose.get(J::hip_l, -9), k.pose.get(J::hip_r, -9)});
        // Either thigh may do the lifting, and one key reaching 1.4 is enough.
        EXPECT_GE(hip, 1.4);
    }
    const std::pair<const char*, const char*> punches[] = {
        {"kapi", "s1"}, {"bao", "s1"}, {"mei", "s1"}, {"lin", "s1"}, {"ba", "super"}, {"tai", "s1"},
        {"ying", "s1"}, {"kalari", "s1"}, {"zhan2", "super"}, {"wu", "super"}};
    for (const auto& [fid, key] : punches) {
        SCOPED_TRACE(std::string(fid) + " " + key);
        // Becomes true once any key in the strike reaches out and stays true, so the other keys
        // may be chambers or pulls.
        bool reach = false;
        for (const KeyPose& k : Moves3d::track(fid, key)->keys) {
            if (k.time < 1 || k.time > 2) continue;
            // An arm reaches when its elbow is nearly straight and its shoulder raised in the same
            // key: an elbow of 0.3 with a shoulder of 1.5 passes, an elbow of 0.8 does not. The
            // defaults 9 and 0 make an unnamed joint fail.
            reach |= k.pose.get(J::el_l, 9) < 0.7 && k.pose.get(J::sh_l, 0) > 1.1;
            // The rear arm is judged separately, so a straight elbow on one side cannot be
            // combined with a raised shoulder on the other.
            reach |= k.pose.get(J::el_r, 9) < 0.7 && k.pose.get(J::sh_r, 0) > 1.1;
        }
        EXPECT_TRUE(reach);
    }
}

}  // namespace
}  // namespace velmora
