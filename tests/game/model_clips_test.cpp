// The clip bank (reading, damaged files, trims, decoding, move-time mapping) and the clip choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/views/anim_map.h"
#include "game/views/clip_bank.h"
#include "sim/fighter.h"
#include "sim/move_record.h"

namespace velmora {
namespace {

// The fixture folder has no slash at its end; load() adds one before the relative name.
const std::string FIX = VELMORA_MODEL_FIXTURES;

// Every test starts from an unread bank and may load the fixture bank or a damaged one.
struct Bank : ::testing::Test {
    // The bank is shared static state that remembers its first read, even a failed one. Without a
    // reset on both sides, one test's bank or failure would be the next test's answer.
    void SetUp() override { ClipBank::reset(); }
    void TearDown() override { ClipBank::reset(); }
    static bool load(const std::string& rel) { return ClipBank::load_file(FIX + "/" + rel); }
    // Keeps only these clips of the fixture bank (the clip choice falls back past the others).
    static void keep_only(std::vector<std::string> ids) {
        // erase() returns the iterator after the removed clip, so the loop never steps from an
        // erased one. The removal lasts until the bank is reset and loaded again, and ids the bank
        // lacks are simply ignored.
        for (auto it = ClipBank::clips.begin(); it != ClipBank::clips.end();)
            it = std::find(ids.begin(), ids.end(), it->first) == ids.end() ? ClipBank::clips.erase(it) : std::next(it);
    }
};

// Sets just the two times that the warp tests vary; the record has no frame data, so it is not fit
// for decoding.
ClipRecord clip_of(double contact, double dur) {
    ClipRecord c;
    c.contact = contact;
    c.dur = dur;
    return c;
}

// The numbers after the clip are startup, active and recovery frames, then the hit count, then the
// move's frame. Startup runs up to the contact, the active frames play a stretch after it, and
// recovery plays the rest. With contact 0.5, frame 3 of 6 gives 0.05 + 0.45 * 3 / 6 = 0.275.
// Recovery runs from 0.58 to 1.15, so frame 15, 6 of 12 in, gives 0.865. Later frames stay on the
// last time.
TEST_F(Bank, WarpPinsTheContactToTheFirstActiveFrame) {
    const ClipRecord c = clip_of(0.5, 1.2);
    const struct {
        int64_t m;
        double t;
    } single[] = {{0, 0.05}, {3, 0.275}, {6, 0.5}, {7, 0.5 + 0.08 / 3}, {9, 0.58}, {15, 0.865}, {21, 1.15}, {40, 1.15}};
    for (const auto& k : single) EXPECT_NEAR(ClipBank::warp(c, 6, 3, 12, 1, k.m), k.t, 1e-12) << "frame " << k.m;
    // A multi-hit move spreads its active frames over most of the clip instead of 0.08 s, so the
    // later hits have motion to show. Here they run from 0.4 at frame 5 to 1.6 - 0.25 = 1.35 at
    // frame 23, and the last 0.25 s is left to the 12 recovery frames.
    const ClipRecord mc = clip_of(0.4, 1.6);
    const struct {
        int64_t m;
        double t;
    } multi[] = {{0, 0.0}, {5, 0.4}, {23, 1.35}, {30, 1.35 + 0.25 * 7 / 12}, {35, 1.6}, {60, 1.6}};
    for (const auto& k : multi) EXPECT_NEAR(ClipBank::warp(mc, 5, 18, 12, 6, k.m), k.t, 1e-12) << "frame " << k.m;
    // Nine active frames on a one-hit move spread like a multi-hit move: frame 10 is past contact.
    EXPECT_NEAR(ClipBank::warp(c, 6, 9, 12, 1, 10), 0.5 + (0.95 - 0.5) * 4 / 9, 1e-12);
    // The overload that takes a move record must agree with the one that takes separate numbers:
    // frame 3 gives 0.275 again.
    MoveRecord m;
    m.startup = 6, m.active = 3, m.recovery = 12;
    EXPECT_NEAR(ClipBank::warp(c, m, 3), 0.275, 1e-12);
}

// Covers three things in one load: the header values of a plain clip, clips whose times are
// trimmed on reading, and the decoding of stored integers.
TEST_F(Bank, ReadsTheFixtureBankWithItsTrimsAndDecodesExactly) {
    ASSERT_TRUE(load("anims/mixamo_clips.bin"));
    EXPECT_EQ(ClipBank::bones.front(), "Hips");
    EXPECT_EQ(ClipBank::bones.size(), ClipBank::dirs.size());
    const ClipRecord* jab = ClipBank::clip("jab");
    ASSERT_NE(jab, nullptr);
    EXPECT_EQ(jab->frames, 37);
    EXPECT_EQ(jab->fps, 30.0);
    EXPECT_EQ(jab->contact, 0.5);
    // 37 frames have 36 gaps between them, and 36 / 30 is 1.2 s. Dividing the frame count itself
    // would give 1.233.
    EXPECT_NEAR(jab->dur, 1.2, 1e-12);
    // A frame holds three hips values and then four quaternion values for each bone. The decoder
    // finds its place by this layout.
    EXPECT_EQ(jab->stride, 3 + 4 * int64_t(ClipBank::bones.size()));

    // A trimmed clip must keep its contact inside the shortened length, or the warp would aim at a
    // time the clip does not have.
    const ClipRecord* legs = ClipBank::clip("hit_legs");
    ASSERT_NE(legs, nullptr);
    EXPECT_LE(legs->dur, 0.7);
    EXPECT_LE(legs->contact, legs->dur);
    const ClipRecord* up = ClipBank::clip("surprise_upper");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->dur, 1.8);
    EXPECT_EQ(up->contact, 1.45);

    // The ends of the signed 16-bit range show the hips scale: -32768 / 8192 is -4.0, and 32767 /
    // 8192 is 3.9998779296875. Both are exact in a double, hence the plain equality.
    const ClipRecord* ex = ClipBank::clip("hips_extremes");
    ASSERT_NE(ex, nullptr);
    const ClipVec h = ClipBank::hips_at(*ex, 0);
    EXPECT_EQ(h.x, -4.0);
    EXPECT_EQ(h.y, 3.9998779296875);
    EXPECT_EQ(ClipBank::hips_at(*ex, 1).x, 0.0);

    // Stored values, straight: the identity, and a quarter turn about x stored as (23170, 0, 0, 23170).
    ClipRecord c;
    // One frame of two bones, built by hand: three hips values, then x, y, z, w for each bone.
    // Bone 0 starts at index 3 and bone 1 at index 7, which gives a stride of 11.
    c.frames = 1;
    c.stride = 3 + 8;
    c.raw = {0, 0, 0, 0, 0, 0, 32767, 23170, 0, 0, 23170};
    const ClipQuat id = ClipBank::quat_at(c, 0, 0);
    EXPECT_EQ(id.w, 1.0);
    EXPECT_EQ(id.x, 0.0);
    const ClipQuat q = ClipBank::quat_at(c, 0, 1);
    // 23170 / 32767 is about 0.707114, some 7e-6 away from the true root of one half. The
    // tolerance of 1e-12 is met only if the decoder brings the quaternion back to unit length.
    EXPECT_NEAR(q.x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(q.w, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(q.x * q.x + q.w * q.w, 1.0, 1e-12);
}

// A failed read must leave neither clips nor bones behind, so that callers can ask an empty bank
// and get a plain "no".
TEST_F(Bank, DamagedOrMissingFilesLeaveTheBankEmpty) {
    for (const char* rel : {"anims/none.bin", "broken/bank_vlc2.bin", "broken/bank_empty.bin", "broken/bank_cut.bin",
                            "broken/bank_short.bin", "broken/bank_tiny.bin"}) {
        // Needed for each file: the bank keeps the answer of its first read, so without the reset
        // the later files would not be opened at all.
        ClipBank::reset();
        EXPECT_FALSE(load(rel)) << rel;
        EXPECT_TRUE(ClipBank::clips.empty()) << rel;
        EXPECT_TRUE(ClipBank::bones.empty()) << rel;
        EXPECT_FALSE(ClipBank::has_clip("jab")) << rel;
        // Read once: a later call gives the same answer and no file is opened again.
        EXPECT_FALSE(ClipBank::load_file(FIX + "/anims/mixamo_clips.bin")) << rel;
        EXPECT_FALSE(ClipBank::load_bank()) << rel;
    }
}

// The id appears more than once in this file, yet the bank ends with a single entry, and the
// values checked tell which of the clips was kept.
TEST_F(Bank, ALaterClipOfTheSameIdWins) {
    ASSERT_TRUE(load("broken/bank_twice.bin"));
    ASSERT_EQ(ClipBank::clips.size(), 1u);
    EXPECT_EQ(ClipBank::clip("jab")->frames, 37);
    EXPECT_EQ(ClipBank::clip("jab")->contact, 0.5);
}

// ---------------------------------------------------------------- the clip choice

struct Choice : Bank {
    // The fighter and the move are members, so they start at their defaults in each test, and a
    // test changes just the fields its case needs.
    Fighter f;
    MoveRecord mv;
    // This override replaces the one in Bank, so it has to call it first; the load would otherwise
    // meet a bank that was already read. A failed assertion here keeps the test body from running.
    void SetUp() override {
        Bank::SetUp();
        ASSERT_TRUE(load("anims/mixamo_clips.bin"));
    }
    // The last argument is the other fighter. It is left null except where a held victim is shown
    // by way of its grappler.
    ClipRequest pick(const char* fid = "kapi", const Fighter* g = nullptr) { return AnimMap::pick(f, fid, g); }
};

// The choice goes from the most specific clip to the most general and passes over clips the bank
// lacks. Taking clips away one step at a time shows which comes next.
TEST_F(Choice, MoveClipsByFighterWeaponCommonAndKind) {
    mv.id = "L1";
    EXPECT_EQ(AnimMap::move_clip("kapi", mv), "k_staff_thrust");
    keep_only({"swing_thrust", "kick_low"});
    EXPECT_EQ(AnimMap::move_clip("kapi", mv), "swing_thrust");
    keep_only({"kick_low"});
    EXPECT_EQ(AnimMap::move_clip("kapi", mv), "kick_low");

    // The clips removed above are gone for good, so the full bank is read again, and that takes a
    // reset first.
    ClipBank::reset();
    ASSERT_TRUE(load("anims/mixamo_clips.bin"));
    MoveRecord w;
    w.id = "wM";
    w.weapon = true;
    w.limb = Limb::staff;
    EXPECT_EQ(AnimMap::move_clip("lin", w), "k_staff_horiz");
    w.limb = Limb::arm;
    EXPECT_EQ(AnimMap::move_clip("lin", w), "melee_2");

    // Keys no table lists fall back by the kind of move; the first matching kind decides.
    MoveRecord rv;
    rv.id = "rv";
    EXPECT_EQ(AnimMap::move_clip("kapi", rv), "cross");
    // The fields are changed one after another on the same record and add up. Three hits give
    // melee_1, a leg then outranks the hits, and a projectile outranks the leg.
    rv.hits = 3;
    EXPECT_EQ(AnimMap::move_clip("kapi", rv), "melee_1");
    rv.limb = Limb::leg;
    EXPECT_EQ(AnimMap::move_clip("kapi", rv), "kick_side");
    rv.proj = true;
    EXPECT_EQ(AnimMap::move_clip("kapi", rv), "fireball");
    // With fireball missing, the projectile falls back to cross. Once it is no projectile it
    // counts as a leg move again, and it does not borrow the arm clips that are still there.
    keep_only({"cross", "hook"});
    EXPECT_EQ(AnimMap::move_clip("kapi", rv), "cross");
    rv.proj = false;
    EXPECT_EQ(AnimMap::move_clip("kapi", rv), "") << "a leg move without its leg clips gets none";
    keep_only({"hook"});
    rv.limb = Limb::arm;
    rv.hits = 1;
    EXPECT_EQ(AnimMap::move_clip("kapi", rv), "hook");
}

// Goes through states one at a time; the fighter is replaced by a new one between groups so that
// no stun or reaction leaks into the next.
TEST_F(Choice, StatesBlockstunParryWalkAndReactions) {
    f.state = FighterState::blockstun;
    f.st_t = 0;
    f.stun = 10;
    f.react_t = 77;
    ClipRequest r = pick();
    EXPECT_EQ(r.clip, "block");
    EXPECT_EQ(*r.t, 0.2);
    EXPECT_EQ(r.arms, 0.85);
    EXPECT_EQ(r.key, ClipKey(int64_t(77)));
    // The parry is still in the blockstun state, so the reaction kind alone changes the clip. The
    // key changes as well, from the reaction's time 77 to a fixed name.
    f.react_kind = ReactKind::parry;
    r = pick();
    EXPECT_EQ(r.clip, "hit_shove");
    EXPECT_EQ(*r.t, 0.55);
    EXPECT_EQ(r.key, ClipKey(std::string("parry")));

    f = Fighter{};
    f.state = FighterState::walk;
    // 1.25 plays the walk at normal speed. In proportion, 0.5 would give 0.4 and 3.0 would give
    // 2.4, but the speed is held between 0.6 and 1.8.
    for (auto [vx, speed] : {std::pair{0.5, 0.6}, {3.0, 1.8}, {1.25, 1.0}}) {
        f.vx = vx;
        r = pick();
        EXPECT_EQ(r.clip, "walk_fwd");
        EXPECT_TRUE(r.loop);
        EXPECT_DOUBLE_EQ(r.speed, speed) << vx;
    }
    f.vx = -1.0;
    EXPECT_EQ(pick().clip, "walk_back");
    EXPECT_EQ(pick("zui").clip, "z_walk_back");

    f = Fighter{};
    f.state = FighterState::hitstun;
    f.react_kind = ReactKind::head;
    f.react_tier = Tier::heavy;
    // With no stun left there is no time to fit the clip into; the speed is then 2.6 and not the
    // result of a division by zero.
    f.stun = 0;
    r = pick();
    EXPECT_EQ(r.clip, "hit_big");
    EXPECT_EQ(r.speed, 2.6);
    // 60 frames are one second, so 0.9 of the clip's length is played in that second, but never
    // slower than 0.7.
    f.stun = 60;
    EXPECT_NEAR(pick().speed, std::max(0.7, ClipBank::clip("hit_big")->dur * 0.9), 1e-12);
    // The same hitstun off the ground shows a falling clip, at a time of its own in place of a
    // speed.
    f.y = 0.65;
    f.vy = -1;
    r = pick();
    EXPECT_EQ(r.clip, "kd_flat");
    EXPECT_NEAR(*r.t, 0.96, 1e-12);

    f = Fighter{};
    f.state = FighterState::tagin;
    EXPECT_TRUE(pick().empty);
}

TEST_F(Choice, TheKnockdownFallsLiesAndRises) {
    f.state = FighterState::kd;
    f.react_kind = ReactKind::sweep;
    // Length 20: the rise covers the last 16 frames.
    f.st_t = 4, f.stun = 16;
    EXPECT_EQ(pick().key, ClipKey(std::string("fall")));
    // The length is st_t + stun = 20, and the rise starts after frame 4. Frame 5 is therefore one
    // frame into it: 0.35 + 1.4 * 1 / 16 = 0.4375.
    f.st_t = 5, f.stun = 15;
    ClipRequest r = pick();
    EXPECT_EQ(r.clip, "get_up2");
    EXPECT_EQ(r.key, ClipKey(std::string("rise")));
    EXPECT_NEAR(*r.t, 0.35 + 1.4 / 16, 1e-12);
    EXPECT_TRUE(r.lying);
    // Length 8: never shorter than 6.
    f.st_t = 2, f.stun = 6;
    EXPECT_NE(pick().key, ClipKey(std::string("rise")));
    // Taking 4 frames off a length of 8 would leave a rise of 4, so the minimum of 6 applies. It
    // then starts after frame 2, which makes frame 3 the first of it.
    f.st_t = 3, f.stun = 5;
    EXPECT_EQ(pick().key, ClipKey(std::string("rise")));
    // The fall eases from its start to the impact.
    f.st_t = 5, f.stun = 60;
    r = pick();
    EXPECT_EQ(r.clip, "kd_flat");
    EXPECT_EQ(r.key, ClipKey(std::string("fall")));
    EXPECT_NEAR(*r.t, 0.9, 1e-12);
    EXPECT_FALSE(r.lying);
    f.react_kind = ReactKind::crumple;
    // By now the fall is over and the long stun keeps the rise far off, so the fighter lies still.
    // A crumple has its own clip for this.
    f.st_t = 30;
    r = pick();
    EXPECT_EQ(r.clip, "kd_liver");
    EXPECT_NEAR(*r.t, 0.75, 1e-12);
    EXPECT_TRUE(r.lying);
}

// One hold is followed through its phases, and the key changes at frames 10, 14 and 20. Within a
// phase the time moves in proportion: frame 13 is 3 of 4 frames into the first beat, so 1.73 +
// 0.25 * 3 / 4 = 1.9175.
TEST_F(Choice, AGrappleSeizesStrikesAndThrows) {
    MoveRecord g;
    g.id = "g1";
    g.gap = 10;
    g.fin_at = 50;
    g.fin = HoldFinish::toss;
    g.beats = std::vector<Limb>{Limb::knee, Limb::palm};
    f.state = FighterState::grapple;
    f.grip = &g;
    Fighter victim;
    victim.state = FighterState::held;
    const struct {
        int64_t ht;
        const char* atk;
        std::string key;
        double t;
    } plan[] = {
        {0, "grab_twist", "seize", 0.7},  {9, "grab_twist", "seize", 1.06},
        {10, "knee_illegal", "beat0", 1.73}, {13, "knee_illegal", "beat0", 1.73 + 0.25 * 3 / 4},
        {14, "jab", "beat1", 0.2},        {19, "jab", "beat1", 0.2 + 0.3 * 5 / 6},
        {20, "b_shoulder", "throw", 2.0},  {35, "b_shoulder", "throw", 2.7},
    };
    for (const auto& p : plan) {
        f.hold_t = victim.hold_t = p.ht;
        const ClipRequest r = pick("bao");
        EXPECT_EQ(r.clip, p.atk) << p.ht;
        EXPECT_EQ(r.key, ClipKey(p.key)) << p.ht;
        EXPECT_NEAR(*r.t, p.t, 1e-12) << p.ht;
    }
    // Frame 12 lies in the first beat, a knee, so the victim shows a blow to the gut. The limb is
    // read from the grappler passed as the last argument.
    victim.hold_t = 12;
    EXPECT_EQ(AnimMap::pick(victim, "kapi", &f).clip, "hit_gut");
    victim.hold_t = 48;
    ClipRequest r = AnimMap::pick(victim, "kapi", &f);
    EXPECT_EQ(r.clip, "throw_victim");
    EXPECT_TRUE(r.lying);
    // A hold that has ended: the default grapple, its beats struck with the arm.
    Fighter done;
    // Two of four frames into the beat give 0.9 + 0.25 * 2 / 4 = 1.025. The clip differs from the
    // knee's hit_gut though the frame is the same.
    victim.hold_t = 12;
    r = AnimMap::pick(victim, "kapi", &done);
    EXPECT_EQ(r.clip, "hit_side");
    EXPECT_NEAR(*r.t, 0.9 + 0.25 * 2 / 4, 1e-12);
}

// move_frame equals the startup of 6, the first active frame, so the time has to be the clip's own
// contact.
TEST_F(Choice, AttacksWarpTheirClipAndEmptyBanksGiveNoClip) {
    mv.id = "L0";
    mv.startup = 6, mv.active = 3, mv.recovery = 12;
    f.state = FighterState::attack;
    f.move = &mv;
    f.move_frame = 6;
    ClipRequest r = pick("mei");
    EXPECT_EQ(r.clip, "m_upper_jab");
    EXPECT_EQ(r.key, ClipKey(std::string("L0")));
    EXPECT_EQ(r.fade, 40);
    EXPECT_NEAR(*r.t, ClipBank::clip("m_upper_jab")->contact, 1e-12);

    // With no clips, two answers must be kept apart. The attack gives a request marked empty,
    // while idle gives one that is not empty but names no clip.
    ClipBank::reset();
    EXPECT_FALSE(load("broken/bank_empty.bin"));
    EXPECT_TRUE(pick("mei").empty);
    f.state = FighterState::idle;
    r = pick();
    EXPECT_FALSE(r.empty);
    EXPECT_EQ(r.clip, "");
}

}  // namespace
}  // namespace velmora
