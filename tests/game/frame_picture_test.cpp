// A CPU fight one second in, rendered offscreen from the fight camera: probes check that both fighters
// stand on the floor facing each other in their own colours over their shadows, and the whole picture
// matches the stored one.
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
        AppConfig cfg;
        cfg.headless = true;
        cfg.window.width = W;
        cfg.window.height = H;
        ASSERT_TRUE(app->start(cfg));
        ASSERT_NE(app->renderer(), nullptr) << "no offscreen GL context";
        shot = std::make_unique<FightShot>(*app, FightShot::Options{});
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
    Color probe(Vec3 world) const {
        const Vec2 p = shot->game->cam->project(world, {float(W), float(H)});
        return img.get_pixel(int(p.x), int(p.y));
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

    // Each body's hips throw a shadow on the floor along the sunlight; open floor in front stays bright.
    const auto* stage = game().stage;
    ASSERT_NE(stage, nullptr);
    const DirectionalLight* sun = const_cast<StageService*>(stage)->_sun();
    ASSERT_NE(sun, nullptr);
    const Vec3 d = sun->direction();
    for (int64_t s = 0; s < 2; ++s) {
        const Vec3 c = view(s).pivot(Joint::spine)->global_position();
        const Vec3 on_floor = c + d * (c.y / -d.y);
        const Color open = probe(Vec3(c.x, 0, 2.0f));
        EXPECT_LT(luma(probe(on_floor)), luma(open) * 0.75f) << "side " << s;
    }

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
// (orange) close in on each other in the middle of a stone floor under an evening sky, their shadows
// to the back right. FIGHT_PICTURE_OUT=file.png writes the picture this run made.
TEST_F(FightPicture, MatchesTheStoredPicture) {
    if (const char* out = std::getenv("FIGHT_PICTURE_OUT")) img.save_png(out);
    Image want;
    ASSERT_TRUE(want.load(std::string(VELMORA_TEST_DATA) + "/fight_shot_kapi_bao.png"));
    ASSERT_EQ(img.width(), want.width());
    ASSERT_EQ(img.height(), want.height());
    double sum = 0;
    int off = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const uint8_t* a = img.data() + (size_t(y) * img.width() + x) * 4;
            const uint8_t* b = want.data() + (size_t(y) * want.width() + x) * 4;
            int dmax = 0;
            for (int c = 0; c < 3; ++c) dmax = std::max(dmax, std::abs(int(a[c]) - int(b[c])));
            sum += dmax;
            off += dmax > 24;
        }
    const double px = double(img.width()) * img.height();
    if (sum / px > 1.0 || off / px > 0.003) img.save_png(::testing::TempDir() + "fight_shot_kapi_bao_actual.png");
    EXPECT_LT(sum / px, 1.0) << "mean channel difference; actual picture in " << ::testing::TempDir();
    EXPECT_LT(off / px, 0.003) << "share of clearly different pixels";
}

}  // namespace
}  // namespace velmora
