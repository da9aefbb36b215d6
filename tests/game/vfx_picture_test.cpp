// The three set pieces drawn offscreen from the fight camera: each picture against the same frame
// drawn without the effects layer, so the probes read what the effects add and where.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "game/arena/vfx.h"
#include "game/arena/vfx_showcase.h"
#include "platform/app/app.h"
#include "platform/app/backend_headless.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "offscreen_app.h"

namespace velmora {
namespace {

constexpr int W = 640, H = 360;

struct Pair {
    Image fx, plain;
};

float luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Poses a set piece, keeps its picture, and draws the same moment again with the layer hidden.
Pair shoot(const std::function<void(VfxShowcase&)>& pose, const char* save) {
    App app(make_headless_backend());
    const auto started = test::start_offscreen(app, W, H);
    EXPECT_TRUE(started);
    if (!started) return {};
    VfxShowcase show(app);
    pose(show);
    Pair p;
    p.fx = app.renderer()->read_pixels();
    if (save && std::getenv("VFX_PICTURE_OUT")) p.fx.save_png(std::string(std::getenv("VFX_PICTURE_OUT")) + save);
    show.vfx->visible = false;
    app.renderer()->draw(app.scene(), app.canvas(), W, H);
    p.plain = app.renderer()->read_pixels();
    return p;
}

// How much brighter the effects make a disc of pixels around a world point, on average.
float gain(const Pair& p, const Camera& cam, Vec3 world, int radius) {
    const Vec2 c = cam.project(world, {float(W), float(H)});
    double sum = 0;
    int n = 0;
    for (int y = int(c.y) - radius; y <= int(c.y) + radius; ++y)
        for (int x = int(c.x) - radius; x <= int(c.x) + radius; ++x) {
            if ((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) > radius * radius) continue;
            sum += luma(p.fx.get_pixel(x, y)) - luma(p.plain.get_pixel(x, y));
            ++n;
        }
    return n ? float(sum / n) : 0.f;
}

// The fight camera, as the set pieces place it.
struct FightCamera : Camera {
    FightCamera() {
        fov = 40.f;
        position = {0.f, 1.7f, 7.0f};
    }
};

TEST(VfxPicture, AHeavyHitFlashesAtTheStruckHeadAndNowhereElse) {
    const Pair p = shoot([](VfxShowcase& s) { s.heavy_hit(); }, "/vfx_heavy_hit.png");
    ASSERT_FALSE(p.fx.empty());
    const FightCamera cam;
    EXPECT_GT(gain(p, cam, {0.45f, 1.35f, 0.3f}, 12), 0.25f);   // the flash at the hit
    EXPECT_GT(gain(p, cam, {1.2f, 1.35f, 0.6f}, 4), 0.05f);     // its speed lines, driven on past the target
    EXPECT_NEAR(gain(p, cam, {-3.0f, 1.0f, 0.0f}, 20), 0.f, 0.01f);
    EXPECT_NEAR(gain(p, cam, {0.45f, 3.5f, 0.0f}, 20), 0.f, 0.01f);
}

TEST(VfxPicture, ASuperFillsTheCentreWithGoldAndRingsTheFloor) {
    const Pair p = shoot([](VfxShowcase& s) { s.super_hit(); }, "/vfx_super_hit.png");
    ASSERT_FALSE(p.fx.empty());
    const FightCamera cam;
    EXPECT_GT(gain(p, cam, {0.6f, 1.2f, 0.3f}, 25), 0.2f);
    // Gold: red and green rise well above blue where it lands.
    const Vec2 c = cam.project({0.6f, 1.2f, 0.3f}, {float(W), float(H)});
    const Color hit = p.fx.get_pixel(int(c.x), int(c.y));
    EXPECT_GT(hit.r, hit.b + 0.05f);
    EXPECT_GT(gain(p, cam, {0.6f + 1.3f, 0.05f, 0.0f}, 4), 0.1f);   // the wide floor ring
    int lit = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) lit += luma(p.fx.get_pixel(x, y)) > luma(p.plain.get_pixel(x, y)) + 0.1f;
    EXPECT_GT(lit, W * H / 10);   // a super owns the screen for a moment
}

TEST(VfxPicture, AProjectileInFlightGlowsWhereItIsWithItsTrailBehind) {
    Vec3 where;
    const Pair p = shoot(
        [&](VfxShowcase& s) {
            s.projectile();
            where = {float(s.m->ents.back().x), float(s.m->ents.back().y), 0.2f};
        },
        "/vfx_projectile.png");
    ASSERT_FALSE(p.fx.empty());
    const FightCamera cam;
    EXPECT_GT(gain(p, cam, where, 10), 0.3f);
    EXPECT_GT(gain(p, cam, where + Vec3{-0.55f, -0.1f, 0}, 5), 0.02f);   // the flames it leaves, falling behind
    EXPECT_NEAR(gain(p, cam, where + Vec3{1.5f, 0.5f, 0}, 8), 0.f, 0.01f);   // nothing ahead of it
}

}  // namespace
}  // namespace velmora
