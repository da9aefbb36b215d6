// Two procedural bodies standing in guard on a plain floor, lit and shadowed, rendered offscreen:
// probes check each body's own colours and its shadow, and the whole picture matches the stored one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/views/fighter_view.h"
#include "game/view_studio.h"

namespace velmora {
namespace {

constexpr int W = 640, H = 360;

struct GuardPicture : test::ViewStudio {
    FighterView* left = nullptr;
    FighterView* right = nullptr;

    void SetUp() override {
        // The fight camera: 40 degrees from (0, 1.7, 7).
        ASSERT_TRUE(open(W, H, {0.f, 1.7f, 7.0f}, {0.f, 1.0f, 0.f}, 1024));
        Scene& sc = app->scene();
        left = sc.root()->add<FighterView>();
        left->build("kapi");
        right = sc.root()->add<FighterView>();
        right->build("bao");
        // Half a second in guard lets the springs settle from the straight build pose.
        for (int i = 0; i < 30; ++i) {
            left->sync_input(ViewInput::standing(-1.1, 1), 1.0 / 60.0);
            right->sync_input(ViewInput::standing(1.1, -1), 1.0 / 60.0);
        }
    }
};

TEST_F(GuardPicture, TwoBodiesInTheirOwnColoursOverTheirShadows) {
    const Image img = frame();

    // Chest plates: each body shows its roster colour (kapi gold, bao orange), warmer than the floor.
    const Color kapi = probe(img, left->zone_meshes()[1][0]->global_position());
    const Color bao = probe(img, right->zone_meshes()[1][0]->global_position());
    EXPECT_GT(kapi.r, kapi.b + 0.25f) << kapi.r << " " << kapi.g << " " << kapi.b;
    EXPECT_GT(kapi.g, kapi.b + 0.15f);
    EXPECT_GT(bao.r, bao.g + 0.2f) << bao.r << " " << bao.g << " " << bao.b;
    EXPECT_GT(bao.r, bao.b + 0.3f);

    // Each chest throws its shadow onto the floor along the sunlight; open floor in front stays bright.
    const Vec3 d = sun->direction();
    for (FighterView* v : {left, right}) {
        const Vec3 c = v->pivot(Joint::chest)->global_position();
        const Vec3 on_floor = c + d * (c.y / -d.y);
        const Color shade = probe(img, on_floor);
        const Color open = probe(img, Vec3(c.x, 0, 1.6f));
        EXPECT_LT(luma(shade), luma(open) * 0.75f) << luma(shade) << " vs " << luma(open);
    }

    // Both stand on the floor in guard: the lower foot is near it, the head well above.
    for (FighterView* v : {left, right}) {
        const float foot = std::min(v->pivot(Joint::an_l)->global_position().y, v->pivot(Joint::an_r)->global_position().y);
        EXPECT_GT(foot, -0.12f);
        EXPECT_LT(foot, 0.12f);
        EXPECT_GT(v->pivot(Joint::head)->global_position().y, 1.3f);
    }
}

// The stored picture was made by this fixture and looked at: kapi (gold, staff in the rear hand) and
// bao (orange) face each other in guard, skin heads with painted masks, shadows to the back right.
// VIEW_PICTURE_OUT=file.png writes the picture this run made.
TEST_F(GuardPicture, MatchesTheStoredPicture) {
    const Image got = frame();
    if (const char* out = std::getenv("VIEW_PICTURE_OUT")) got.save_png(out);
    test::expect_matches_stored(got, "view_guard_pair.png", test::VIEW_TOLERANCE);
}

}  // namespace
}  // namespace velmora
