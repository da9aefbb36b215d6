// The waterfall, the cloud palace and the lantern market from the fight camera at 1280x720 with two
// standing figures, offscreen: each matches its kept reference within a tolerance and shows what it
// must (the white falls, the pale band over the cloud sea, the lamp-lit night street); the falls'
// streaks travel, the lamps' flicker moves the street's light, and a fire mark darkens the floor.
// VELMORA_WRITE_REFERENCE=1 rewrites the references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <cstdlib>

#include "game/arena/arena_shot.h"
#include "game/arena/stage.h"
#include "platform/app/app.h"
#include "platform/render/light.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "game/arena_picture.h"

namespace velmora {
namespace {

constexpr int W = 1280, H = 720;
using namespace test;

struct Shot {
    App app{make_headless_backend()};
    std::unique_ptr<ArenaShot> shot;
    bool start(const char* id) {
        AppConfig cfg;
        cfg.headless = true;
        cfg.window.width = W;
        cfg.window.height = H;
        if (!app.start(cfg) || !app.renderer()) return false;
        shot = std::make_unique<ArenaShot>(app, id);
        return true;
    }
    Image frame(double dt = App::TICK) {
        app.step(dt);
        return app.renderer()->read_pixels();
    }
    // Particles hidden: what is left moving is the shaders' and the arena's own.
    void hide_particles() {
        for (const auto& c : shot->stage->_content->children())
            if (dynamic_cast<Particles*>(c.get())) c->visible = false;
        for (Particles* p : shot->stage->_bursts) p->visible = false;
        for (Particles* p : shot->stage->_flames) p->visible = false;
    }
};

struct PictureCase {
    const char* id;
    const char* reference;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.id; }

class FallsPalaceMarketPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(FallsPalaceMarketPicture, MatchesItsReferenceAndShowsItsPlace) {
    const PictureCase& c = GetParam();
    Shot s;
    ASSERT_TRUE(s.start(c.id)) << "no offscreen GL context";
    for (int i = 0; i < 11; ++i) s.frame();
    Image img = s.frame();
    ASSERT_EQ(img.width(), W);
    const Region sky{0, 0, 160, 40}, floor{300, 630, 980, 700}, middle{560, 250, 720, 400};
    const std::string id = c.id;
    if (id == "waterfall") {
        EXPECT_GT(mean_luma(img, middle), mean_luma(img, {0, 250, 160, 400}) + 0.15f)
            << "the white falls between the figures stand out from the cliff beside them";
        EXPECT_GT(mean_luma(img, sky), 0.35f);
    } else if (id == "cloud_palace") {
        EXPECT_GT(mean_luma(img, sky), 0.4f) << "daylight over the clouds";
        const Color corner = img.get_pixel(20, 380);
        EXPECT_GT(corner.b, corner.r) << "pale blue clouds and haze beside the terrace";
    } else {
        // The rows of paper lanterns fill the top of the picture with warm glowing colours.
        int warm = 0;
        for (int y = 0; y < H / 5; ++y)
            for (int x = 0; x < W; ++x) {
                const Color p = img.get_pixel(x, y);
                warm += p.r > 0.8f && p.b < 0.55f;
            }
        EXPECT_GT(warm, W * H / 5 / 8) << "lanterns over the street";
        EXPECT_LT(mean_luma(img, {0, 0, W, H}), 0.35f) << "a night scene";
    }
    EXPECT_GT(mean_luma(img, floor), 0.05f);

    expect_arena_matches(img, c.reference);
}

INSTANTIATE_TEST_SUITE_P(ThreeArenas, FallsPalaceMarketPicture,
                         ::testing::Values(PictureCase{"waterfall", "arena_waterfall.png"},
                                           PictureCase{"cloud_palace", "arena_cloud_palace.png"},
                                           PictureCase{"lantern_market", "arena_lantern_market.png"}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(FallsPalaceMarketProbe, FallStreaksTravelAndAFireMarkDarkensTheFloor) {
    Shot s;
    ASSERT_TRUE(s.start("waterfall")) << "no offscreen GL context";
    s.hide_particles();
    for (int i = 0; i < 3; ++i) s.frame();
    const Image a = s.frame(0.0);
    const Image same = s.frame(0.0);
    const Image b = s.frame(0.4);
    // The lower fall between the figures, above the pool.
    const Region fall{600, 270, 680, 400};
    EXPECT_LT(mean_diff(a, same, fall), 0.002f) << "nothing moves without time";
    EXPECT_GT(mean_diff(a, b, fall), 0.006f) << "the streaks travel down the sheets";

    // A fire floor reaction at the front of the floor, once its flame and sparks are gone.
    const Region mark{600, 600, 680, 650};
    const float before = mean_luma(s.frame(0.0), mark);
    s.shot->stage->damage("fire", {0, 0, 0.6f}, 1.0, "floor");
    for (int i = 0; i < 4; ++i) s.shot->stage->tick(1.0);
    const float after = mean_luma(s.frame(0.0), mark);
    EXPECT_LT(after, 0.7f * before) << "the scorch mark darkens the paving";
}

// See-through water writes no depth: the wide water under the pools must go first, or it is blended
// over the plunge pool and hides its foam.
TEST(FallsPalaceMarketProbe, ThePlungePoolShowsOverTheWideWaterBelowIt) {
    Shot s;
    ASSERT_TRUE(s.start("waterfall")) << "no offscreen GL context";
    s.hide_particles();
    for (int i = 0; i < 3; ++i) s.frame();
    std::vector<MeshInstance*> water;
    for (const auto& c : s.shot->stage->_content->children())
        if (c->name == "Water") water.push_back(static_cast<MeshInstance*>(c.get()));
    ASSERT_EQ(water.size(), 3u);
    const Image with = s.frame(0.0);
    water[2]->visible = false;  // the wide water, built last
    const Image without = s.frame(0.0);
    // Left of the red figure, between the floor and the cliff: the plunge pool lets a little through.
    const Region pool{0, 465, 340, 500};
    EXPECT_LT(mean_diff(with, without, pool), 0.02f) << "the plunge pool is what shows there";
}

TEST(FallsPalaceMarketProbe, ThePalaceHorizonBandIsDrawn700MetresOut) {
    Shot s;
    ASSERT_TRUE(s.start("cloud_palace")) << "no offscreen GL context";
    s.hide_particles();
    for (int i = 0; i < 3; ++i) s.frame();
    Node* band = nullptr;
    for (const auto& c : s.shot->stage->_content->children())
        if (c->name == "Horizon") band = c.get();
    ASSERT_NE(band, nullptr);
    const Image with = s.frame(0.0);
    band->visible = false;
    const Image without = s.frame(0.0);
    // Beside the hall, where the view reaches the horizon: the band covers the cloud sea's far edge.
    const Region edge{0, 290, 60, 420};
    EXPECT_GT(mean_diff(with, without, edge), 0.01f) << "within the camera's reach and over the sea's edge";
}

TEST(FallsPalaceMarketProbe, MarketLampsFlickerOnTheStreet) {
    Shot s;
    ASSERT_TRUE(s.start("lantern_market")) << "no offscreen GL context";
    s.hide_particles();
    for (const auto& c : s.shot->stage->_sway) c.n->visible = false;  // the swinging rows out of the way
    s.frame();
    // Two moments of the arena clock half a flicker apart. Nothing else moves between the pictures
    // (no particles, no swinging rows, the shader clock held), so what differs is the lamps' light.
    Stage& st = *s.shot->stage;
    std::vector<OmniLight*> lamps;
    for (const auto& c : st._content->children())
        if (auto* l = dynamic_cast<OmniLight*>(c.get())) lamps.push_back(l);
    ASSERT_EQ(lamps.size(), 8u);
    const Region street{200, 505, 1080, 580};  // the back of the street, under the lamps
    st.tick(0.0);
    const Image first = s.frame(0.0);
    const float e0 = lamps[3]->energy;
    const Image held = s.frame(0.0);
    st.tick(0.17);
    const Image second = s.frame(0.0);
    EXPECT_GT(std::fabs(lamps[3]->energy - e0), 0.02f);
    EXPECT_EQ(mean_diff(first, held, street), 0.f) << "a held clock holds the light";
    EXPECT_GT(mean_diff(first, second, street), 0.001f) << "the lamps' light breathes on the street";
}

}  // namespace
}  // namespace velmora
