// What a person would see, probed in offscreen frames: shadows, fog, unshaded colour, outlined text,
// custom shaders over time, billboards, skinning and blend shapes, render scale and multisampling.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/render/gltf_model.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/shader.h"
#include "platform/render/skeleton.h"
#include "platform/render/texture.h"
#include "render_fixture.h"

namespace velmora {
namespace {

TEST_F(RenderFixture, ShadowIsDarkerThanTheLitFloor) {
    cam->position = {0, 3, 6};
    cam->look_at({0, 0, 0});
    put(Mesh::plane({20, 20}), mat({0.7f, 0.7f, 0.7f}), {0, 0, 0})->cast_shadow = false;
    put(Mesh::box({1, 1, 1}), mat({0.8f, 0.2f, 0.2f}), {0, 1.2f, 0});
    auto* sun = app->scene().root()->add<DirectionalLight>("sun");
    sun->rotation = Quat::axis_angle({1, 0, 0}, -PI_F / 2);  // straight down
    sun->energy = 1.5f;
    sun->shadow_enabled = true;
    Image img = frame();
    float shade = luma(probe(img, {0, 0, 0})), lit = luma(probe(img, {2.5f, 0, 0}));
    EXPECT_GT(lit, 0.3f);
    EXPECT_LT(shade, lit * 0.5f) << "shadow " << shade << " lit " << lit;
    // The switch turns the shadow off.
    sun->shadow_enabled = false;
    Image off = frame();
    EXPECT_NEAR(luma(probe(off, {0, 0, 0})), luma(probe(off, {2.5f, 0, 0})), 0.03f);
}

TEST_F(RenderFixture, FogBrightensDistantObjectsTowardTheFogColour) {
    cam->position = {0, 1, 5};
    cam->look_at({0, 1, 0});
    auto dark = mat({0.05f, 0.05f, 0.05f});
    put(Mesh::box({1, 1, 1}), dark, {-1.0f, 1, 0});
    put(Mesh::box({12, 12, 1}), dark, {9.f, 1, -60});
    auto& env = app->scene().environment;
    env.fog_enabled = true;
    env.fog_color = {0.9f, 0.85f, 0.8f};
    env.fog_density = 0.02f;
    Image img = frame();
    Color near_c = probe(img, {-1.0f, 1, 0.5f}), far_c = probe(img, {3.5f, 1, -59.5f});
    EXPECT_LT(luma(near_c), 0.2f);
    EXPECT_GT(luma(far_c), 0.6f);
    EXPECT_GT(far_c.r, far_c.b);  // toward the warm fog colour
    env.fog_enabled = false;
    Image clear = frame();
    EXPECT_LT(luma(probe(clear, {3.5f, 1, -59.5f})), 0.2f);
}

TEST_F(RenderFixture, UnshadedMaterialKeepsItsColourUnderAnyLight) {
    cam->position = {0, 0, 4};
    auto m = mat({0.1f, 0.9f, 0.3f});
    m->unshaded = true;
    put(Mesh::box({1.5f, 1.5f, 1.5f}), m, {0, 0, 0});
    Image dark = frame();
    auto* sun = app->scene().root()->add<DirectionalLight>("sun");
    sun->energy = 8.f;
    sun->color = {1, 0, 0};
    auto* omni = app->scene().root()->add<OmniLight>("omni");
    omni->position = {0, 0, 2};
    omni->energy = 10.f;
    omni->color = {0, 0, 1};
    app->scene().environment.ambient_energy = 3.f;
    Image lit = frame();
    Color a = probe(dark, {0, 0, 0.75f}), b = probe(lit, {0, 0, 0.75f});
    EXPECT_NEAR(a.r, 0.1f, 2.f / 255);
    EXPECT_NEAR(a.g, 0.9f, 2.f / 255);
    EXPECT_NEAR(a.b, 0.3f, 2.f / 255);
    EXPECT_EQ(a, b);
    // A lit material does react to the same lights.
    put(Mesh::box({1, 1, 1}), mat({0.5f, 0.5f, 0.5f}), {2.2f, 0, 0});
    Image both = frame();
    Color l = probe(both, {2.2f, 0, 0.5f});
    EXPECT_GT(l.b, l.g);
}

TEST_F(RenderFixture, OutlinedTextHasDarkPixelsAroundBrightOnes) {
    auto& env = app->scene().environment;
    env.background_color = {0.5f, 0.5f, 0.5f};
    auto font = Font::default_font(true);
    auto count = [&](float outline) {
        app->canvas().draw_string(font, {20, 100}, "VELMORA \u8a60\u6625", 48, {1, 1, 1}, outline, {0, 0, 0, 1});
        Image img = frame();
        int bright = 0, dark = 0, dark_near_bright = 0;
        for (int y = 40; y < 120; ++y)
            for (int x = 10; x < 310; ++x) {
                float v = luma(img.get_pixel(x, y));
                if (v > 0.9f) ++bright;
                if (v < 0.1f) {
                    ++dark;
                    bool near = false;
                    for (int dy = -4; dy <= 4 && !near; ++dy)
                        for (int dx = -4; dx <= 4 && !near; ++dx) near = luma(img.get_pixel(x + dx, y + dy)) > 0.9f;
                    dark_near_bright += near;
                }
            }
        return std::array<int, 3>{bright, dark, dark_near_bright};
    };
    auto plain = count(0.f);
    auto outlined = count(3.f);
    EXPECT_GT(plain[0], 300);
    EXPECT_EQ(plain[1], 0);
    EXPECT_GT(outlined[0], 300);
    EXPECT_GT(outlined[1], 300);
    EXPECT_EQ(outlined[2], outlined[1]);  // every dark pixel hugs a glyph
}

TEST_F(RenderFixture, CustomShaderFollowsRendererTimeAndParameters) {
    cam->position = {0, 0, 3};
    auto sh = std::make_shared<Shader>("uniform vec4 tint;\n", "", "ALBEDO = tint.rgb * fract(TIME);");
    sh->unshaded = true;
    auto m = std::make_shared<ShaderMaterial>(sh);
    m->set_param("tint", Vec4{1, 0.5f, 0, 1});
    put(Mesh::quad({2, 2}), m, {0, 0, 0});
    app->renderer()->time = 0.25 - App::TICK;
    Color early = probe(frame(), {0, 0, 0});
    app->renderer()->time = 0.75 - App::TICK;
    Color late = probe(frame(), {0, 0, 0});
    EXPECT_GT(late.r, early.r + 0.2f);
    EXPECT_NEAR(late.g, Color::to_linear(0.f) + std::pow(0.375f, 1 / 2.2f), 0.06f);  // 0.5 * 0.75 linear, shown as sRGB
    EXPECT_LT(late.b, 0.02f);
}

TEST_F(RenderFixture, RendererTimeFollowsTheTimeScaleAndRunsWhilePaused) {
    double t0 = app->renderer()->time;
    app->time_scale = 0.5;
    frame(4);
    EXPECT_NEAR(app->renderer()->time - t0, 4 * App::TICK * 0.5, 1e-9);
    app->paused = true;
    frame(2);
    EXPECT_NEAR(app->renderer()->time - t0, 6 * App::TICK * 0.5, 1e-9);
}

TEST_F(RenderFixture, BillboardFacesTheCamera) {
    cam->position = {5, 0, 0};
    cam->look_at({0, 0, 0});
    auto m = mat({1, 1, 0});
    m->unshaded = true;
    auto* q = put(Mesh::quad({1, 1}), m, {0, 0, 0});
    Color edge_on = probe(frame(), {0, 0, 0});
    EXPECT_LT(luma(edge_on), 0.2f);  // a plain quad seen from its side is invisible
    m->billboard = Billboard::Enabled;
    Color facing = probe(frame(), {0, 0.3f, 0});
    EXPECT_GT(facing.r, 0.9f);
    (void)q;
}

TEST_F(RenderFixture, SkinnedModelFollowsItsPoseAndBlendShapes) {
    auto model = GltfModel::load(std::string(VELMORA_TEST_DATA) + "/skinned_test.glb");
    ASSERT_TRUE(model);
    Node* inst = app->scene().root()->add_child(model->instance());
    cam->position = {0, 1, 4};
    cam->look_at({0, 1, 0});
    auto m = mat({1, 1, 1});
    m->unshaded = true;
    auto* body = dynamic_cast<MeshInstance*>(inst->find_child("Body"));
    ASSERT_TRUE(body);
    body->material_override = m;
    Image rest = frame();
    EXPECT_GT(luma(probe(rest, {0, 1.8f, 0.2f})), 0.9f);   // top of the column
    EXPECT_LT(luma(probe(rest, {0.27f, 1.4f, 0.2f})), 0.2f);  // beside the chest ring
    auto* sk = dynamic_cast<Skeleton*>(inst->find_child("Skeleton"));
    int hips = sk->find_bone("hips");
    sk->set_bone_pose_rotation(hips, Quat::axis_angle({0, 0, 1}, PI_F / 2));
    Image bent = frame();
    EXPECT_LT(luma(probe(bent, {0, 1.8f, 0.2f})), 0.2f);  // the top swung away to the side
    EXPECT_GT(luma(probe(bent, {-0.4f, 0.9f, 0.2f})), 0.9f);  // the chest now lies to the left
    sk->reset_bone_poses();
    body->set_blend_shape("flex_arms", 1.f);
    Image flexed = frame();
    EXPECT_GT(luma(probe(flexed, {0.27f, 1.4f, 0.2f})), 0.9f);  // ring pushed outward
}

TEST_F(RenderFixture, RenderScaleAndMultisamplingKeepThePicture) {
    cam->position = {0, 0, 4};
    auto m = mat({0.9f, 0.4f, 0.1f});
    m->unshaded = true;
    put(Mesh::sphere(1.f, 2.f), m, {0, 0, 0});
    Image full = frame();
    app->scene().render_scale = 0.5f;
    app->scene().msaa = 4;
    Image small = frame();
    EXPECT_EQ(small.width(), W);
    EXPECT_EQ(small.height(), H);
    Color a = probe(full, {0, 0, 1}), b = probe(small, {0, 0, 1});
    EXPECT_NEAR(a.r, b.r, 0.02f);
    EXPECT_NEAR(a.g, b.g, 0.02f);
    // Edges blend with multisampling: some pixel on the rim is between background and sphere.
    int mixed = 0;
    for (int x = 0; x < W; ++x) {
        float r = small.get_pixel(x, H / 2).r;
        mixed += r > 0.15f && r < 0.85f;
    }
    EXPECT_GT(mixed, 0);
}

TEST_F(RenderFixture, LayersAndCullMasksDecideWhatALightReaches) {
    cam->position = {0, 0, 4};
    auto* lit_box = put(Mesh::box({1, 1, 1}), mat({0.8f, 0.8f, 0.8f}), {-1, 0, 0});
    auto* fx_box = put(Mesh::box({1, 1, 1}), mat({0.8f, 0.8f, 0.8f}), {1, 0, 0});
    fx_box->layers = 1u << 19;
    auto* sun = app->scene().root()->add<DirectionalLight>("sun");
    sun->cull_mask = ~(1u << 19);
    Image img = frame();
    EXPECT_GT(luma(probe(img, {-1, 0, 0.5f})), 0.3f);
    EXPECT_LT(luma(probe(img, {1, 0, 0.5f})), 0.1f);
    (void)lit_box;
}

// Omni lights fill slots of 1, 2, 4 or 8: every light counts, spare slots add nothing, and a floor
// reached by more lights than it has slots keeps the nearest eight.
TEST_F(RenderFixture, EveryOmniLightThatReachesAnObjectLightsIt) {
    cam->position = {0, 9, 0.01f};
    cam->look_at({0, 0, 0});
    auto floor = mat({0.8f, 0.8f, 0.8f});
    floor->roughness = 1.f;
    put(Mesh::plane({16, 16}), floor, {0, 0, 0});
    const Color colours[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int count : {1, 2, 3, 5, 9}) {
        SCOPED_TRACE(count);
        std::vector<OmniLight*> lights;
        for (int i = 0; i < count; ++i) {
            auto* o = app->scene().root()->add<OmniLight>("omni");
            o->color = colours[i % 3];
            o->energy = 2.f;
            o->range = 1.2f;
            o->position = {-4.f + i * 1.f, 0.3f, (i % 2) ? 2.f : -2.f};
            lights.push_back(o);
        }
        Image img = frame();
        int lit = 0;
        for (int i = 0; i < count; ++i) {
            Color c = probe(img, {lights[i]->position.x, 0, lights[i]->position.z});
            float own = i % 3 == 0 ? c.r : i % 3 == 1 ? c.g : c.b;
            lit += own > 0.3f;
        }
        EXPECT_EQ(lit, std::min(count, Renderer::MAX_OMNI));
        // Far from every light the floor stays dark: the spare slots are black.
        EXPECT_LT(luma(probe(img, {5.f, 0, 0})), 0.05f);
        for (auto* o : lights) o->queue_free();
        frame();
    }
    // A steeper falloff (exponent 3 rather than 1) leaves less light half way out.
    auto* o = app->scene().root()->add<OmniLight>("omni");
    o->range = 3.f;
    o->energy = 2.f;
    o->position = {0, 0.3f, 0};
    float linear = luma(probe(frame(), {1.4f, 0, 0}));
    o->attenuation = 3.f;
    float steep = luma(probe(frame(), {1.4f, 0, 0}));
    EXPECT_GT(linear, 0.1f);
    EXPECT_LT(steep, linear * 0.6f);
}

// The program's falloff stands in for x^e: close to the power over the whole reach for the exponents
// lamps use, exact where it is meant to be, and never outside 0..1 or rising towards the rim.
TEST(OmniFalloff, FollowsThePowerOverTheReach) {
    struct Case { float e, tol; } cases[] = {{0.5f, 1e-6f}, {0.7f, 0.011f}, {1.f, 1e-6f}, {1.2f, 0.006f},
                                             {1.4f, 0.0035f}, {1.5f, 1e-6f}, {1.8f, 0.003f}, {2.f, 1e-6f},
                                             {2.5f, 0.007f}, {3.f, 1e-6f}, {5.f, 0.008f}, {8.f, 1e-6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e);
        float worst = 0.f, last = 0.f;
        for (int i = 0; i <= 4000; ++i) {
            float x = i / 4000.f, y = omni_falloff(x, c.e);
            worst = std::max(worst, std::fabs(y - std::pow(x, c.e)));
            EXPECT_GE(y, last - 1e-6f);
            last = y;
        }
        EXPECT_LE(worst, c.tol);
        EXPECT_NEAR(omni_falloff(1.f, c.e), 1.f, 1e-6f);
        EXPECT_EQ(omni_falloff(0.f, c.e), 0.f);
    }
}

// Lamps are chosen by the distance to a draw's world box, turned with the draw: a long strip turned
// a quarter round still takes the lamp at its far end.
TEST_F(RenderFixture, OmniLightsReachTheBoxOfATurnedDraw) {
    cam->position = {0, 12, 0.01f};
    cam->look_at({0, 0, 0});
    auto floor = mat({0.8f, 0.8f, 0.8f});
    floor->roughness = 1.f;
    // 16 m long along z, turned a quarter round: it runs along x.
    auto* strip = put(Mesh::plane({1, 16}), floor, {0, 0, 0});
    strip->rotation = Quat::axis_angle({0, 1, 0}, 1.5707964f);
    auto* o = app->scene().root()->add<OmniLight>("omni");
    o->color = {1, 0, 0};
    o->energy = 2.f;
    o->range = 1.2f;
    o->position = {7.f, 0.3f, 0};
    Image img = frame();
    EXPECT_GT(probe(img, {7.f, 0, 0}).r, 0.3f) << "the far end of the turned strip is lit";
    EXPECT_LT(luma(probe(img, {-7.f, 0, 0})), 0.05f) << "and its other end is not";
}

// Glow is added only over the tiles it reaches (frames drawn in order) or everywhere (frames finished
// behind the next): either way it shows on both sides of a tile border without a seam, and far from
// the lamp the picture is the one without glow.
TEST_F(RenderFixture, GlowSpreadsAcrossTileBordersAndLeavesTheRestAlone) {
    cam->position = {0, 0, 6};
    auto wall = mat({0.2f, 0.2f, 0.2f});
    wall->unshaded = true;
    put(Mesh::quad({20, 20}), wall, {0, 0, -1});
    auto hot = mat({1, 1, 1});
    hot->unshaded = true;
    hot->emission_enabled = true;
    hot->emission = {1, 0.8f, 0.5f};
    hot->emission_energy = 6.f;
    auto* lamp = put(Mesh::box({0.3f, 0.3f, 0.3f}), hot, {0, 0, 0});
    // Put the lamp a little right of the first tile border (64 pixels from the left).
    Vec3 ray = cam->project_ray({80.f, 90.f}, {float(W), float(H)});
    lamp->position = cam->position + ray * (6.f / -ray.z);
    auto& env = app->scene().environment;
    for (bool overlap : {false, true}) {
        SCOPED_TRACE(overlap);
        app->renderer()->overlap_frames = overlap;
        env.glow_enabled = false;
        Image plain = frame();
        env.glow_enabled = true;
        env.glow_threshold = 1.f;
        Image glow = frame();
        auto gain = [&](int x, int y) { return luma(glow.get_pixel(x, y)) - luma(plain.get_pixel(x, y)); };
        // Neighbours across the border differ by no more than neighbours within a tile.
        float left = gain(63, 90), right = gain(64, 90), inside = gain(62, 90);
        EXPECT_GT(left, 0.01f);
        EXPECT_GT(right, 0.01f);
        EXPECT_LE(std::fabs(right - left), std::fabs(left - inside) + 0.01f) << "a seam at the tile border";
        // Tiles far from the lamp are untouched.
        for (auto [x, y] : {std::pair{300, 20}, std::pair{300, 170}, std::pair{200, 100}}) {
            const uint8_t* a = glow.data() + (size_t(y) * W + x) * 4;
            const uint8_t* b = plain.data() + (size_t(y) * W + x) * 4;
            EXPECT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << x << "," << y;
        }
    }
}

// Offscreen, a frame's post passes and canvas are drawn after the next frame's shadow map: what is read
// back is still exactly the last frame drawn, canvas included, through moves, glow and a size change.
TEST_F(RenderFixture, AFrameFinishedBehindTheNextIsTheSamePicture) {
    cam->position = {0, 0, 6};
    auto hot = mat({1, 1, 1});
    hot->emission_enabled = true;
    hot->emission = {1, 0.6f, 0.3f};
    hot->emission_energy = 5.f;
    auto* box = put(Mesh::box({0.6f, 0.6f, 0.6f}), hot, {0, 0, 0});
    put(Mesh::plane({20, 20}), mat({0.5f, 0.5f, 0.5f}), {0, -1, 0});
    app->scene().root()->add<DirectionalLight>("sun")->shadow_enabled = true;
    auto& env = app->scene().environment;
    env.glow_enabled = true;
    env.glow_threshold = 1.f;
    Renderer& r = *app->renderer();
    // Each frame: the box moves and the canvas says which frame it is.
    auto run = [&](bool overlap, int size_w) {
        r.overlap_frames = overlap;
        std::vector<Image> shots;
        for (int i = 0; i < 3; ++i) {
            box->position = {-2.f + 1.5f * i, 0, 0};
            app->canvas().draw_string(Font::default_font(true), {8, 30}, "FRAME " + std::to_string(i), 20, {1, 1, 1});
            app->step(App::TICK);
            if (i == 1) shots.push_back(r.read_pixels());  // completes the frame mid-run
        }
        shots.push_back(r.read_pixels());
        shots.push_back(r.read_pixels());  // nothing left to finish: the same picture again
        app->scene().process(0);
        r.draw(app->scene(), app->canvas(), size_w, H / 2);  // a new size with a frame pending
        shots.push_back(r.read_pixels());
        app->canvas().clear();
        return shots;
    };
    auto in_order = run(false, W / 2);
    auto behind = run(true, W / 2);
    ASSERT_EQ(in_order.size(), behind.size());
    for (size_t k = 0; k < in_order.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(behind[k].width(), in_order[k].width());
        ASSERT_EQ(behind[k].height(), in_order[k].height());
        EXPECT_EQ(std::memcmp(behind[k].data(), in_order[k].data(), size_t(behind[k].width()) * behind[k].height() * 4), 0);
    }
    EXPECT_EQ(behind[0].width(), W);
    EXPECT_EQ(behind[3].width(), W / 2);
    EXPECT_NE(std::memcmp(behind[0].data(), behind[1].data(), size_t(W) * H * 4), 0) << "the box moved between frames";
}

TEST_F(RenderFixture, ScreenshotIsAPngOfTheWholeView) {
    app->canvas().draw_rect({0, 0, 10, 10}, {1, 0, 0, 1});
    frame();
    std::string path = ::testing::TempDir() + "velmora_shot.png";
    ASSERT_TRUE(app->renderer()->save_png(path));
    Image back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.width(), W);
    EXPECT_GT(back.get_pixel(2, 2).r, 0.95f);  // canvas included, top row first
    EXPECT_LT(back.get_pixel(2, H - 3).r, 0.1f);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(RenderFixture, PanoramaSkyShowsItsPictureAroundTheCamera) {
    Image pano(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) pano.set_pixel(x, y, y < 16 ? Color{1, 0.1f, 0.1f} : Color{0.1f, 0.1f, 1});
    auto& env = app->scene().environment;
    env.background = Environment::Background::Sky;
    env.sky = Environment::Sky::Panorama;
    env.panorama = Texture::from_image(pano);
    cam->rotation = Quat::axis_angle({1, 0, 0}, 0.6f);  // looking up
    Color up = frame().get_pixel(W / 2, H / 2);
    cam->rotation = Quat::axis_angle({1, 0, 0}, -0.6f);
    Color down = frame().get_pixel(W / 2, H / 2);
    EXPECT_GT(up.r, 0.8f);
    EXPECT_LT(up.b, 0.3f);
    EXPECT_GT(down.b, 0.8f);
    // The gradient sky has its horizon colour straight ahead.
    env.sky = Environment::Sky::Gradient;
    env.sky_horizon = env.ground_horizon = {0.9f, 0.9f, 0.1f};
    cam->rotation = Quat();
    Color ahead = frame().get_pixel(W / 2, H / 2);
    EXPECT_GT(ahead.g, 0.8f);
    EXPECT_LT(ahead.b, 0.25f);
}

TEST_F(RenderFixture, CullModeHidesBackFacesUnlessDisabled) {
    cam->position = {0, 0, 0};  // inside the box: only back faces in view
    auto m = mat({1, 1, 1});
    m->unshaded = true;
    put(Mesh::box({4, 4, 4}), m, {0, 0, 0});
    EXPECT_LT(luma(frame().get_pixel(W / 2, H / 2)), 0.1f);
    m->cull = CullMode::Front;
    EXPECT_GT(luma(frame().get_pixel(W / 2, H / 2)), 0.9f);
    m->cull = CullMode::Disabled;
    EXPECT_GT(luma(frame().get_pixel(W / 2, H / 2)), 0.9f);
}

// A node mirrored by a negative scale (a fighter turned to face the other way) keeps its outside faces,
// drawn directly or merged into static geometry.
TEST_F(RenderFixture, MirroredNodesKeepTheirFrontFaces) {
    cam->position = {0, 0, 4};
    auto m = mat({1, 1, 1});
    m->unshaded = true;
    MeshInstance* mirrored = put(Mesh::quad({1, 1}), m, {-1, 0, 0});
    mirrored->scale = {-1, 1, 1};
    Node* group = app->scene().root()->add<Node>("group");
    group->scale = {-1, 1, 1};
    group->add<MeshInstance>(Mesh::quad({1, 1}))->material_override = m;
    auto merged = merge_static_meshes(group, Mat4());
    group->visible = false;
    put(merged, m, {1, 0, 0});
    Image img = frame();
    EXPECT_GT(luma(probe(img, {-1, 0, 0})), 0.9f);
    EXPECT_GT(luma(probe(img, {1, 0, 0})), 0.9f);
}

// A texture given a whole new picture shows it, even when the new one has seen as many changes as the old.
// A box's faces all look along an axis, so its triplanar material fetches one projection a pixel: the
// picture must be the one the three-projection blend gives (forced by one leaning, empty triangle).
TEST_F(RenderFixture, TriplanarOnAxisFacesLooksTheSameWithOneProjection) {
    Image checker(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) checker.set_pixel(x, y, (x + y) % 2 ? Color{0.9f, 0.8f, 0.2f} : Color{0.1f, 0.3f, 0.8f});
    auto tex = Texture::from_image(checker);
    cam->position = {1.6f, 1.4f, 2.4f};
    cam->look_at({0, 0, 0});
    app->scene().environment.ambient_energy = 1.f;
    app->scene().root()->add<DirectionalLight>("sun")->look_at({-1, -2, -1.5f});
    for (bool world : {false, true}) {
        Image pics[2];
        for (int k = 0; k < 2; ++k) {
            auto mesh = Mesh::box({1, 1, 1});
            if (k == 1) {
                // A degenerate triangle whose normals lean: the surface no longer qualifies.
                SurfaceArrays a = mesh->surface_arrays(0);
                uint32_t base = uint32_t(a.vertices.size());
                for (int v = 0; v < 3; ++v) {
                    a.vertices.push_back({0, 0, 0});
                    a.normals.push_back(Vec3{1, 1, 0}.normalized());
                    if (!a.tangents.empty()) a.tangents.push_back({0, 0, 1, 1});
                    if (!a.uv.empty()) a.uv.push_back({});
                    if (!a.indices.empty()) a.indices.push_back(base + uint32_t(v));
                }
                mesh->surface_set_arrays(0, a, {});
            }
            auto m = mat({1, 1, 1});
            m->albedo_texture = tex;
            m->uv1_triplanar = true;
            m->uv1_world_triplanar = world;
            m->uv1_scale = {1.5f, 1.5f, 1.5f};
            auto* mi = put(mesh, m, {0.2f, 0, 0});
            mi->rotation = Quat::euler({0, 1.5707963f, 0});  // a quarter turn keeps the faces on the axes
            pics[k] = frame();
            mi->queue_free();
            frame();
        }
        int worst = 0, lit = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Color a = pics[0].get_pixel(x, y), b = pics[1].get_pixel(x, y);
                worst = std::max({worst, int(std::lround(std::fabs(a.r - b.r) * 255)), int(std::lround(std::fabs(a.g - b.g) * 255)),
                                  int(std::lround(std::fabs(a.b - b.b) * 255))});
                lit += luma(a) > 0.1f;
            }
        EXPECT_LE(worst, 2) << (world ? "world" : "model") << " projection";
        EXPECT_GT(lit, W * H / 20) << "the box is in view";
    }
}

TEST_F(RenderFixture, TextureShowsAnImageAssignedToIt) {
    auto tex = Texture::from_image(Image(4, 4, {0, 0, 1, 1}));
    auto draw = [&] {
        app->canvas().draw_texture_rect(tex, {0, 0, float(W), float(H)});
        return frame().get_pixel(W / 2, H / 2);
    };
    EXPECT_GT(draw().b, 0.9f);
    tex->image = Image(4, 4, {1, 0, 0, 1});
    Color c = draw();
    EXPECT_GT(c.r, 0.9f);
    EXPECT_LT(c.b, 0.1f);
}

TEST_F(RenderFixture, TransparentAndAdditiveBlendOverWhatIsBehind) {
    cam->position = {0, 0, 4};
    auto back = mat({0, 0, 1});
    back->unshaded = true;
    put(Mesh::quad({4, 4}), back, {0, 0, -1});
    auto glass = mat({1, 0, 0, 0.5f});
    glass->unshaded = true;
    glass->transparency = Transparency::Alpha;
    put(Mesh::quad({1, 1}), glass, {-1, 0, 0});
    auto add = mat({1, 0, 0, 1});
    add->unshaded = true;
    add->blend = BlendMode::Add;
    put(Mesh::quad({1, 1}), add, {1, 0, 0});
    Image img = frame();
    Color mixed = probe(img, {-1, 0, 0}), added = probe(img, {1, 0, 0});
    EXPECT_GT(mixed.r, 0.5f);
    EXPECT_GT(mixed.b, 0.5f);
    EXPECT_LT(mixed.r, 0.95f);
    EXPECT_GT(added.r, 0.95f);
    EXPECT_GT(added.b, 0.95f);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(RenderFixture, ObjectsOutsideTheViewAreNotDrawn) {
    cam->position = {0, 0, 5};
    auto m = mat({1, 1, 1});
    m->unshaded = true;
    put(Mesh::box(), m, {0, 0, 0});
    put(Mesh::box(), m, {0, 0, 20});   // behind the camera
    put(Mesh::box(), m, {60, 0, 0});   // far to the side
    auto* edge = put(Mesh::box({2, 2, 2}), m, {3.4f, 0, 0});  // partly in view
    frame();
    EXPECT_EQ(app->renderer()->stats().draws, 2);
    edge->position = {0, 0, 0};
    frame();
    EXPECT_EQ(app->renderer()->stats().draws, 2);
    // The camera's cull mask leaves out whole layers.
    edge->layers = 4;
    cam->cull_mask = ~4u;
    frame();
    EXPECT_EQ(app->renderer()->stats().draws, 1);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(RenderFixture, GlyphsFirstUsedAfterTheAtlasWasUploadedStillShow) {
    auto font = Font::default_font();
    auto bright = [&](const std::string& text) {
        app->canvas().draw_string(font, {20, 100}, text, 60, {1, 1, 1});
        Image img = frame();
        int n = 0;
        for (int y = 40; y < 110; ++y)
            for (int x = 10; x < 200; ++x) n += luma(img.get_pixel(x, y)) > 0.9f;
        return n;
    };
    EXPECT_GT(bright("A"), 100);
    // Glyphs never drawn before in this run: they join the uploaded atlas row by row.
    EXPECT_GT(bright("\u592a\u6975"), 200);
    EXPECT_GT(bright("\u00a7\u00b6"), 50);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(RenderFixture, PackedTextureSetsRoughnessMetallicAndOcclusion) {
    cam->position = {0, 0, 4};
    app->scene().environment.ambient_energy = 1.f;
    app->scene().environment.background = Environment::Background::Sky;
    auto plain = std::make_shared<OrmMaterial>();
    plain->albedo = {0.8f, 0.8f, 0.8f};
    auto dark = std::make_shared<OrmMaterial>();
    dark->albedo = {0.8f, 0.8f, 0.8f};
    dark->orm_texture = Texture::from_image(Image(2, 2, {0.f, 1.f, 0.f, 1.f}));  // fully occluded from the sky light
    put(Mesh::box({1, 1, 1}), plain, {-1, 0, 0});
    put(Mesh::box({1, 1, 1}), dark, {1, 0, 0});
    Image img = frame();
    EXPECT_GT(luma(probe(img, {-1, 0, 0.5f})), 0.3f);
    EXPECT_LT(luma(probe(img, {1, 0, 0.5f})), 0.05f);
    // Blue is metallic: a metal has no diffuse part, so the sky light shows only as a reflection.
    dark->orm_texture = Texture::from_image(Image(2, 2, {1.f, 1.f, 1.f, 1.f}));
    dark->metallic = 1.f;  // the texture scales the material's own values, as glTF's factors
    Image metal = frame();
    EXPECT_LT(luma(probe(metal, {1, 0, 0.5f})), luma(probe(metal, {-1, 0, 0.5f})));
}

TEST_F(RenderFixture, NormalMapsTurnTheLightAndTriplanarCoversEveryFace) {
    cam->position = {0, 4, 0.01f};
    cam->look_at({0, 0, 0});
    // A normal map leaning every normal toward +X (tangent space x = 0.6).
    Image nrm(4, 4, {0.8f, 0.5f, 0.8f, 1});
    auto m = mat({0.7f, 0.7f, 0.7f});
    m->normal_enabled = true;
    m->normal_texture = Texture::from_image(nrm);
    auto flat = mat({0.7f, 0.7f, 0.7f});
    put(Mesh::plane({2, 2}), m, {-1.2f, 0, 0});
    put(Mesh::plane({2, 2}), flat, {1.2f, 0, 0});
    auto* sun = app->scene().root()->add<DirectionalLight>("sun");
    sun->look_at({1, -1, 0});  // shines toward +X and down: lights faces leaning toward -X
    Image a = frame();
    sun->rotation = Quat();
    sun->look_at({-1, -1, 0});
    Image b = frame();
    float mapped_a = luma(probe(a, {-1.2f, 0, 0})), mapped_b = luma(probe(b, {-1.2f, 0, 0}));
    float flat_a = luma(probe(a, {1.2f, 0, 0})), flat_b = luma(probe(b, {1.2f, 0, 0}));
    EXPECT_NEAR(flat_a, flat_b, 0.02f);
    EXPECT_GT(std::fabs(mapped_a - mapped_b), 0.1f);

    // Triplanar: a two-colour texture shows on the top of a box that has no such UVs.
    app->scene().root()->remove_child(sun);
    Image stripes(2, 2);
    stripes.set_pixel(0, 0, {1, 0, 0});
    stripes.set_pixel(0, 1, {1, 0, 0});
    stripes.set_pixel(1, 0, {0, 0, 1});
    stripes.set_pixel(1, 1, {0, 0, 1});
    auto tri = mat({1, 1, 1});
    tri->unshaded = true;
    tri->albedo_texture = Texture::from_image(stripes);
    tri->texture_filter = TextureFilter::Nearest;
    tri->uv1_triplanar = true;
    tri->uv1_world_triplanar = true;
    tri->uv1_scale = {0.5f, 0.5f, 0.5f};
    put(Mesh::box({3, 0.5f, 3}), tri, {0, 1, 0});
    Image c = frame();
    Color left = probe(c, {-0.5f, 1.25f, 0}), right = probe(c, {0.5f, 1.25f, 0});
    EXPECT_NE(left.r > 0.5f, right.r > 0.5f);
    EXPECT_NE(left.b > 0.5f, right.b > 0.5f);
}

}  // namespace
}  // namespace velmora
