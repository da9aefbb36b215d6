// Strikes and reactions on two procedural bodies, rendered offscreen at 1280x720: a high kick at full
// reach, a special's form, a head snapping back from a super, a spin knockdown, a grapple beat and the
// throw. Each shot is posed frame by frame from fighter records (the roster's own moves) and checked
// on the body's nodes and pixels; two are kept as stored pictures.
//   VIEW_PICTURE_OUT=dir   writes every shot this run made into dir
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "game/views/fighter_view.h"
#include "game/view_studio.h"
#include "sim/match.h"

namespace velmora {
namespace {

constexpr int W = 1280, H = 720;
constexpr double F = 1.0 / 60.0;
constexpr double PI = std::numbers::pi;

struct StrikePicture : test::ViewStudio {
    FighterView* left = nullptr;
    FighterView* right = nullptr;
    Match m;

    // A little nearer than the fight camera, so the limbs read.
    void SetUp() override { ASSERT_TRUE(open(W, H, {0.f, 1.45f, 5.2f}, {0.f, 0.95f, 0.f}, 2048)); }

    // Two fighters a step apart, facing each other, settled in guard.
    void stage(const std::string& a, const std::string& b, double gap = 1.3) {
        ASSERT_TRUE(m.setup({a}, {b}));
        left = app->scene().root()->add<FighterView>();
        left->build(a);
        right = app->scene().root()->add<FighterView>();
        right->build(b);
        L().x = -gap / 2;
        R().x = gap / 2;
        L().facing = 1;
        R().facing = -1;
        for (int i = 0; i < 40; ++i) sync();
    }
    Fighter& L() { return m.cur(0); }
    Fighter& R() { return m.cur(1); }
    void sync() {
        left->sync(L(), F);
        right->sync(R(), F);
    }
    // Plays `frames` frames, each set up by `pose(i)` before the views sync.
    void play(int frames, const std::function<void(int)>& pose) {
        for (int i = 0; i < frames; ++i) {
            pose(i);
            sync();
        }
    }
    static void strike(Fighter& f, const char* key, int64_t frame) {
        f.set_state(FighterState::attack);
        f.move = f.find_move(key);
        ASSERT_NE(f.move, nullptr) << key;
        f.move_frame = frame;
    }
    static void react(Fighter& f, FighterState st, ReactKind kind, Tier tier, int64_t hit_frame, int64_t k,
                      int64_t stun) {
        f.set_state(st);
        f.react_kind = kind;
        f.react_tier = tier;
        f.react_t = hit_frame;
        f.st_t = k;
        f.stun = stun;
    }

    Image shoot(const std::string& name) {
        Image img = frame();
        if (const char* dir = std::getenv("VIEW_PICTURE_OUT")) img.save_png(std::string(dir) + "/" + name + ".png");
        return img;
    }
    // Whether the body covers the pixel where the node is: its colour is far from the empty backdrop
    // (sky or floor) at the left edge of the same row.
    bool covered(const Image& img, Node* n) const {
        const Vec2 p = at(n->global_position());
        const Color c = img.get_pixel(int(p.x), int(p.y));
        const Color bg = img.get_pixel(8, int(p.y));
        const float d = std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b);
        return p.x > 0 && p.x < W && p.y > 0 && p.y < H && d > 0.2f;
    }
    static void compare(const Image& got, const std::string& stored) {
        test::expect_matches_stored(got, stored, test::VIEW_TOLERANCE);
    }
};

Vec3 pos(FighterView* v, Joint j) { return v->pivot(j)->global_position(); }

constexpr int GRAPPLE_SHOT = 22;   // eleven frames after the beat: the knee at its height

// The stored picture was made by this test and looked at: long (dark red, at the right, his rear side
// toward the camera) whips his rear leg up to mei's head height, the shin nearly straight; mei (green)
// stands in her palm guard.
TEST_F(StrikePicture, AHighKickAtFullReach) {
    stage("mei", "long");
    play(14, [&](int i) { strike(R(), "H0", i); });   // roundhouse to the head: 11/3/19, held on 11..13
    const Image img = shoot("view_strike_kick");
    const Vec3 hips = right->pivot(PIVOT_HIPS)->global_position();
    const Vec3 foot = pos(right, Joint::an_r);
    EXPECT_GT(foot.y, 1.25f) << "the kicking foot is head high";
    EXPECT_LT(foot.x, hips.x - 0.5f) << "and reaches toward the foe";
    EXPECT_LT(pos(right, Joint::an_l).y, 0.15f) << "on the standing leg";
    EXPECT_TRUE(covered(img, right->pivot(Joint::kn_r)));
    EXPECT_TRUE(covered(img, left->pivot(Joint::head)));
    compare(img, "view_strike_kick.png");
}

TEST_F(StrikePicture, ASpecialsSignatureForm) {
    // yong's axe kick (17/3/15): on its held frames the signature lifts the straight lead leg overhead.
    stage("yong", "bao");
    play(20, [&](int i) { strike(L(), "s3", i); });
    const Image img = shoot("view_strike_axe_kick");
    const Vec3 foot = pos(left, Joint::an_l);
    EXPECT_GT(foot.y, 1.55f) << "the heel is raised above the head";
    EXPECT_LT(pos(left, Joint::an_r).y, 0.15f);
    EXPECT_TRUE(covered(img, left->pivot(Joint::an_l)));
}

TEST_F(StrikePicture, AHeadSnapsBackFromASuper) {
    // ba's super spear (8/6/34) lands on its first active frame; bao's head snaps back and turns.
    stage("ba", "bao", 1.2);
    play(14, [&](int i) {
        strike(L(), "super", i);
        if (i >= 8) react(R(), FighterState::hitstun, ReactKind::head, Tier::super, 1000, i - 8, 30);
    });
    const Image img = shoot("view_strike_head_snap");
    const auto& rx = right->pose();
    EXPECT_EQ(rx.rx_name, body::ReactKind::head);
    EXPECT_GT(rx.rx_hyaw, 0.6);
    // Facing left, bao's head is thrown back to the right of his chest.
    EXPECT_GT(pos(right, Joint::head).x, pos(right, Joint::chest).x + 0.08f);
    EXPECT_TRUE(covered(img, right->pivot(Joint::head)));
}

TEST_F(StrikePicture, ASpinKnockdown) {
    // long's super knocks mei down spinning: 13 frames in, three quarters round and half way to the floor.
    stage("long", "mei");
    play(13, [&](int i) {
        strike(L(), "super", 14 + i);
        react(R(), FighterState::kd, ReactKind::spin, Tier::super, 1000, i, 60 - i);
    });
    const Image img = shoot("view_strike_spin");
    const auto& p = right->pose();
    EXPECT_NEAR(p.rig.root_yaw, 2 * PI * (1 - std::pow(1 - 12.0 / 22.0, 2)), 1e-9);
    EXPECT_GT(p.tilt, 0.6);
    EXPECT_TRUE(covered(img, right->pivot(Joint::chest)));
}

// The stored picture was made by this test and looked at: long (dark red, at the right) clinches mei's
// neck with both hands and drives his rear knee up into her; mei (green) folds forward over it.
TEST_F(StrikePicture, AGrappleBeat) {
    // long's clinch (knee, knee, toss): the first knee lands at hold frame 10.
    stage("mei", "long", 0.62);
    const MoveRecord* g1 = R().find_move("g1");
    ASSERT_NE(g1, nullptr);
    play(GRAPPLE_SHOT, [&](int i) {
        for (Fighter* f : {&L(), &R()}) {
            f->hold_t = i;
            f->beat = i >= 10 ? 0 : -1;
            f->beat_at = i >= 10 ? 10 : 0;
        }
        R().set_state(FighterState::grapple);
        R().grip = g1;
        L().set_state(FighterState::held);
        L().beat_limb = Limb::knee;
    });
    const Image img = shoot("view_strike_grapple");
    const Vec3 knee = pos(right, Joint::kn_r);
    EXPECT_GT(knee.y, 0.5f) << "the knee is driven up";
    EXPECT_LT(knee.x, right->pivot(PIVOT_HIPS)->global_position().x - 0.2f);
    EXPECT_GT(pos(left, Joint::neck).x, left->pivot(PIVOT_HIPS)->global_position().x) << "mei folds toward long";
    EXPECT_TRUE(covered(img, right->pivot(Joint::kn_r)));
    compare(img, "view_strike_grapple.png");
}

TEST_F(StrikePicture, TheThrow) {
    // The toss after the second beat: both arms shove out while mei goes over backward.
    stage("mei", "long", 0.62);
    const MoveRecord* g1 = R().find_move("g1");
    ASSERT_NE(g1, nullptr);
    play(8, [&](int i) {
        R().set_state(FighterState::grapple);
        R().grip = g1;
        R().hold_t = 50 + i;
        R().beat = 2;
        R().beat_at = 50;
        react(L(), FighterState::kd, ReactKind::thrown_toss, Tier::heavy, 1000, i, 53 - i);
        L().x = -0.31 - 0.04 * i;
    });
    const Image img = shoot("view_strike_throw");
    const Vec3 hand = pos(right, Joint::wr_l);
    EXPECT_LT(hand.x, right->pivot(PIVOT_HIPS)->global_position().x - 0.4f) << "the lead arm shoves out";
    EXPECT_GT(left->pose().tilt, 0.3) << "mei goes over backward";
    EXPECT_TRUE(covered(img, right->pivot(Joint::wr_l)));
}

}  // namespace
}  // namespace velmora
