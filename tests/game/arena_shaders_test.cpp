// The arena's wind (the bamboo's sway, and its one-sided stalk form), leaf-card, water, waterfall,
// horizon-band, sea-floor caustic and lava shaders compile and link as GLSL 330 core and as GLSL ES 300,
// on meshes, in the shadow pass and on particle quads, under the sun and a lamp, and draw; the lava's
// molten parts are brighter than white before tone mapping.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/arena/arena_shaders.h"
#include "offscreen_app.h"
#include "platform/app/app.h"
#include "platform/render/camera.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_program.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/render.h"
#include "platform/render/scene.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"

namespace velmora {
namespace {

// The compile tests and the brightness test both take their lava from here, so they exercise the
// same parameters; apart from speed, the values stay as make_lava() leaves them.
std::shared_ptr<ShaderMaterial> lava_material() {
    auto lava = std::make_shared<ShaderMaterial>(ArenaShaders::make_lava());
    lava->set_param("speed", 0.15f);
    return lava;
}

std::shared_ptr<ShaderMaterial> caustic_material() {
    auto caustic = std::make_shared<ShaderMaterial>(ArenaShaders::make_caustic());
    // A one-colour picture made in memory is enough: the shader needs something to sample, and the
    // test then depends on no asset file.
    caustic->set_param("tex", Texture::from_image(Image(4, 4, {0.8f, 0.75f, 0.6f, 1})));
    // With the usual 2c - 1 decoding, (0.5, 0.5, 1) becomes (0, 0, 1), a normal that leaves the
    // surface unbent.
    caustic->set_param("nor", Texture::from_image(Image(4, 4, {0.5f, 0.5f, 1.0f, 1})));
    caustic->set_param("nor_on", 1.f);
    caustic->set_param("tint", Color{0.8f, 0.95f, 0.95f, 1});
    return caustic;
}

// Nothing is kept between calls: warm_all and draw_with each get eight new materials with textures
// of their own.
std::vector<std::shared_ptr<ShaderMaterial>> arena_materials() {
    auto wind = std::make_shared<ShaderMaterial>(ArenaShaders::make_wind());
    wind->set_param("albedo_tex", Texture::from_image(Image(4, 4, {0.4f, 0.7f, 0.3f, 1})));
    wind->set_param("tint", Color{0.6f, 0.8f, 0.4f, 1});
    wind->set_param("amp", 0.1f);
    wind->set_param("gust", 1.0f);
    wind->set_param("uvs", Vec2{1, 1});
    auto water = std::make_shared<ShaderMaterial>(ArenaShaders::make_water());
    water->set_param("deep", Color{0.04f, 0.22f, 0.3f, 1});
    water->set_param("shallow", Color{0.2f, 0.55f, 0.6f, 1});
    water->set_param("surge", 1.0f);
    water->set_param("foam", 0.5f);
    auto card = std::make_shared<ShaderMaterial>(ArenaShaders::make_card());
    card->set_param("albedo_tex", Texture::from_image(Image(4, 4, {0.4f, 0.7f, 0.3f, 1})));
    card->set_param("tint", Color{0.45f, 0.72f, 0.3f, 1});
    card->set_param("sky_up", Vec3{0.5f, 0.6f, 0.7f});
    card->set_param("sky_down", Vec3{0.2f, 0.2f, 0.15f});
    wind->set_param("sky_up", Vec3{0.5f, 0.6f, 0.7f});
    wind->set_param("sky_down", Vec3{0.2f, 0.2f, 0.15f});
    auto fall = std::make_shared<ShaderMaterial>(ArenaShaders::make_fall());
    fall->set_param("speed", 2.2f);
    fall->set_param("col", Color{0.85f, 0.95f, 1.0f, 1});
    auto band = std::make_shared<ShaderMaterial>(ArenaShaders::make_horizon());
    // The stalks' variant: one-sided, nothing cut out.
    auto stalk = std::make_shared<ShaderMaterial>(ArenaShaders::make_wind(true));
    // Keep this below the last wind->set_param, so that the stalk starts with the full set of wind
    // values, the sky colours included.
    stalk->params = wind->params;
    return {wind, stalk, water, card, fall, band, lava_material(), caustic_material()};
}

// Both materials on a lit, shadowed, fogged frame: every pass that runs their code.
void draw_with(Renderer& r) {
    Scene scene;
    Canvas canvas;
    auto* cam = scene.root()->add<Camera>("cam");
    cam->position = {0, 2, 6};
    cam->make_current();
    scene.environment.fog_enabled = true;
    auto* sun = scene.root()->add<DirectionalLight>("sun");
    sun->shadow_enabled = true;
    sun->rotation = Quat::euler({-0.7f, 0.3f, 0});
    scene.root()->add<OmniLight>("lamp")->position = {0, 1, 1};
    // Centres run -1, 1, 3 and so on up to 13; the planes are 2 wide, so neighbours meet without
    // overlapping.
    float x = -1;
    for (auto& m : arena_materials()) {
        auto* mi = scene.root()->add<MeshInstance>(Mesh::plane({2, 2}, 4, 4));
        mi->material_override = m;
        mi->position = {x, 0.5f, 0};
        x += 2;
    }
    // A fixed time makes the frame independent of the clock, and a non-zero one keeps time-driven
    // terms from vanishing.
    r.time = 1.25;
    scene.process(0.016);
    r.draw(scene, canvas, 64, 48);
}

// Asks for three variants of each material: plain, then each flag alone, never both together. A
// variant that the single frame of draw_with may not need is built all the same.
void warm_all(Renderer& r) {
    for (auto& m : arena_materials()) {
        r.warm(*m, false, false);
        r.warm(*m, true, false);
        r.warm(*m, false, true);
    }
}

TEST(ArenaShaders, CompileAsGlsl330Core) {
    App app(make_headless_backend());
    ASSERT_TRUE(test::start_offscreen(app, 64, 48));
    Renderer& r = *app.renderer();
    // Without this check the test could pass on the ES dialect and say nothing about 330 core.
    ASSERT_FALSE(r.is_es());
    warm_all(r);
    draw_with(r);
    // Read after both warming and drawing, so a failure in either one counts.
    EXPECT_EQ(r.programs().failures(), 0u);
    // Zero failures would also hold if nothing had been compiled; this lower bound rules that out.
    EXPECT_GE(r.programs().compiles(), 6);
}

TEST(ArenaShaders, CompileAsGlslEs300) {
    // Declared before the renderer and so destroyed after it: the renderer's GL objects need a
    // live context until they are gone.
    auto ctx = GlContext::create_surfaceless(true);
    if (!ctx) GTEST_SKIP() << "EGL gives no GLES 3 context here";
    ASSERT_TRUE(ctx->is_es());
    Renderer r(true);
    ASSERT_TRUE(r.ok());
    warm_all(r);
    draw_with(r);
    EXPECT_EQ(r.programs().failures(), 0u);
    EXPECT_GE(r.programs().compiles(), 6);
    EXPECT_EQ(r.read_pixels().width(), 64);
}

// The lava seen straight down through a linear curve at a quarter exposure: a pixel brighter than
// sRGB(0.25) was brighter than 1.0 before the curve.
TEST(ArenaShaders, MoltenLavaIsBrighterThanWhiteAndTheCrustNearlyBlack) {
    App app(make_headless_backend());
    ASSERT_TRUE(test::start_offscreen(app, 96, 96));
    Scene& scene = app.scene();
    scene.environment.tonemap = Environment::Tonemap::Linear;
    scene.environment.exposure = 0.25f;
    // Glow would spread molten light over the crust and fog would tint both, shifting the two
    // extremes measured below.
    scene.environment.glow_enabled = false;
    scene.environment.fog_enabled = false;
    auto* cam = scene.root()->add<Camera>("cam");
    // From 12 above, the plane reaches 20 to each side, so it fills the square frame for any field
    // of view under about 118 degrees and no background pixel enters the extremes.
    cam->position = {0, 12, 0};
    cam->rotation = Quat::euler({-1.5707963f, 0, 0});
    cam->make_current();
    auto* lava = scene.root()->add<MeshInstance>(Mesh::plane({40, 40}));
    lava->material_override = lava_material();
    app.step(App::TICK);
    const Image img = app.renderer()->read_pixels();
    // Each starts at the far end of its range, so an image without pixels leaves 0 and 1 and fails
    // both checks.
    float hi = 0, lo = 1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Color c = img.get_pixel(x, y);
            hi = std::max(hi, c.r);
            lo = std::min(lo, c.r);
        }
    // 0.62 decodes from sRGB to about 0.34, and 0.34 / 0.25 is about 1.37 before exposure.
    EXPECT_GT(hi, 0.62f) << "molten lava reaches past 1.2 before the curve";
    // Likewise 0.2 decodes to about 0.033, so the darkest red lies below about 0.13 before
    // exposure.
    EXPECT_LT(lo, 0.2f) << "the crust stays dark";
}

}  // namespace
}  // namespace velmora
