// A CPU fight one second in, rendered offscreen from the fight camera in the courtyard: probes check
// that both fighters stand on the floor facing each other in their own colours and shadow the floor,
// and the whole picture matches the stored one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/director/fight_shot.h"
#include "game/director/game.h"
#include "game/views/fighter_view.h"
#include "platform/app/app.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/render.h"
#include "sim/match.h"
#include "offscreen_app.h"
#include "picture_match.h"

namespace velmora {
namespace {

constexpr int W = 640, H = 360;
constexpr int FRAMES = 60;

struct FightPicture : ::testing::Test {
    std::unique_ptr<App> app;
    std::unique_ptr<FightShot> shot;
    Image img;

    void SetUp() override {
        app = std::make_unique<App>(make_headless_backend());
        ASSERT_TRUE(test::start_offscreen(*app, W, H));
        // Single-sampled at full size (quality level 1): the stored picture is of the scene, and the
        // multisampled and scaled levels are the renderer's and the governor's own tests.
        FightShot::Options opt;
        opt.args = {"--quality=1"};
        shot = std::make_unique<FightShot>(*app, opt);
        ASSERT_TRUE(shot->fighting());
        for (int i = 0; i < FRAMES; ++i) shot->frame();
        img = app->renderer()->read_pixels();
    }
    void TearDown() override {
        shot.reset();
        app.reset();
    }

    Game& game() { return *shot->game; }
    FighterView& view(int64_t side) { return *static_cast<FighterView*>(game().views.at({side, 0})); }
    Vec2 screen_of(Vec3 world) const { return shot->game->cam->project(world, {float(W), float(H)}); }
    Color probe(Vec3 world) const {
        const Vec2 p = screen_of(world);
        return img.get_pixel(int(p.x), int(p.y));
    }
    // The same moment drawn again: a frame of no time moves nothing, neither the fight nor the arena.
    Image still() {
        app->step(0.0);
        return app->renderer()->read_pixels();
    }
    void set_views_visible(bool on) {
        for (auto& [k, v] : game().views) v->visible = on;
    }
    static bool same(const Image& a, const Image& b, int x, int y) {
        const Color p = a.get_pixel(x, y), q = b.get_pixel(x, y);
        return std::abs(p.r - q.r) < 0.02f && std::abs(p.g - q.g) < 0.02f && std::abs(p.b - q.b) < 0.02f;
    }
    static float luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
};

TEST_F(FightPicture, TwoFightersOnTheFloorFacingEachOtherOverTheirShadows) {
    const Match& m = *game().m;
    ASSERT_EQ(m.frame, FRAMES) << "the fight runs from the first frame";
    EXPECT_LT(m.cur(0).x, m.cur(1).x);
    EXPECT_EQ(m.cur(0).facing, 1);
    EXPECT_EQ(m.cur(1).facing, -1);

    // Chests in the roster colours: kapi gold, bao orange.
    const Color kapi = probe(view(0).zone_meshes()[1][0]->global_position());
    const Color bao = probe(view(1).zone_meshes()[1][0]->global_position());
    EXPECT_GT(kapi.r, kapi.b + 0.25f) << kapi.r << " " << kapi.g << " " << kapi.b;
    EXPECT_GT(kapi.g, kapi.b + 0.15f);
    EXPECT_GT(bao.r, bao.g + 0.2f) << bao.r << " " << bao.g << " " << bao.b;
    EXPECT_GT(bao.r, bao.b + 0.3f);

    // Each body shadows the floor beside it: pixels of open floor (the same with and without the
    // fighters while the sun casts no shadows) that the fighters darken once it does.
    DirectionalLight* sun = game().stage ? game().stage->_sun() : nullptr;
    ASSERT_NE(sun, nullptr);
    ASSERT_TRUE(sun->shadow_enabled);
    const Image lit = still();
    set_views_visible(false);
    const Image bare = still();
    sun->shadow_enabled = false;
    const Image bare_flat = still();
    set_views_visible(true);
    const Image flat = still();
    sun->shadow_enabled = true;
    const float mid_x = (screen_of(view(0).pivot(Joint::spine)->global_position()).x +
                         screen_of(view(1).pivot(Joint::spine)->global_position()).x) / 2;
    int shade[2] = {0, 0};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!same(flat, bare_flat, x, y)) continue;   // a fighter covers this pixel
            if (luma(lit.get_pixel(x, y)) < 0.75f * luma(bare.get_pixel(x, y))) ++shade[x < mid_x ? 0 : 1];
        }
    EXPECT_GT(shade[0], 150) << "kapi's shadow pixels";
    EXPECT_GT(shade[1], 150) << "bao's shadow pixels";

    // Facing each other: each body's forward axis points at its foe.
    EXPECT_GT(view(0).global_matrix().dir({1, 0, 0}).x, 0.5f);
    EXPECT_LT(view(1).global_matrix().dir({1, 0, 0}).x, -0.5f);

    // Both stand on the floor: the lower ankle near it, the head well above. (The plain body does not
    // plant its feet: a deep-stance fighter's walking stride dips the lower ankle up to about 0.25 m.)
    for (int64_t s = 0; s < 2; ++s) {
        const FighterView& v = view(s);
        const float foot = std::min(v.pivot(Joint::an_l)->global_position().y, v.pivot(Joint::an_r)->global_position().y);
        EXPECT_GT(foot, -0.26f) << "side " << s;
        EXPECT_LT(foot, 0.15f) << "side " << s;
        EXPECT_GT(v.pivot(Joint::head)->global_position().y, 1.2f) << "side " << s;
    }
}

// The stored picture was made by this fixture and looked at: kapi (gold, staff thrust forward) and bao
// (orange) close in on each other on the courtyard's flagstones before the gate, their shadows on the
// floor beside their feet. FIGHT_PICTURE_OUT=file.png writes the picture this run made.
TEST_F(FightPicture, MatchesTheStoredPicture) {
    if (const char* out = std::getenv("FIGHT_PICTURE_OUT")) img.save_png(out);
    test::expect_matches_stored(img, "fight_shot_courtyard.png", {1.0, 24, 0.003});
}

}  // namespace
}  // namespace velmora
