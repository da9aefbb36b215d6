// The sea floor's caustic shader and the lava shader compile as GLSL 330 core and GLSL ES 300 on lit,
// shadowed, fogged frames, and the lava's molten parts are brighter than white before tone mapping.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/arena/arena_shaders.h"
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

// Renders the two animated floor materials offscreen and checks the program counters under desktop
// GL and GLES, then the brightness of the lava alone. The compile tests first warm each material
// and then draw it in a lit scene, and read the counters only after both. Each call builds new
// materials, and the last test picks the lava as element 1, so the order of the returned pair
// matters.
std::vector<std::shared_ptr<ShaderMaterial>> floor_materials() {
    auto caustic = std::make_shared<ShaderMaterial>(ArenaShaders::make_caustic());
    caustic->set_param("tex", Texture::from_image(Image(4, 4, {0.8f, 0.75f, 0.6f, 1})));
    caustic->set_param("nor", Texture::from_image(Image(4, 4, {0.5f, 0.5f, 1.0f, 1})));
    caustic->set_param("nor_on", 1.f);
    caustic->set_param("tint", Color{0.8f, 0.95f, 0.95f, 1});
    auto lava = std::make_shared<ShaderMaterial>(ArenaShaders::make_lava());
    lava->set_param("speed", 0.15f);
    return {caustic, lava};
}

// Fog, a shadowed sun and a lamp are all on, so a shader that fails only on one of those paths
// still shows up in the failure count.
void draw_floors(Renderer& r) {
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
    // The boxes are centred at x = -1 and x = 1, so both floors stand side by side before the
    // camera.
    float x = -1;
    for (auto& m : floor_materials()) {
        auto* mi = scene.root()->add<MeshInstance>(Mesh::box({2, 0.5f, 2}));
        mi->material_override = m;
        mi->position = {x, 0, 0};
        x += 2;
    }
    r.time = 2.5;
    scene.process(0.016);
    r.draw(scene, canvas, 64, 48);
}

// Two materials with the second argument off and on make four warm calls, which is where the
// tests' lower bound of 4 compiles comes from.
void warm_floors(Renderer& r) {
    for (auto& m : floor_materials()) {
        r.warm(*m, false, false);
        r.warm(*m, true, false);
    }
}

TEST(ArenaFloorShaders, CompileAsGlsl330Core) {
    App app(make_headless_backend());
    AppConfig cfg;
    cfg.headless = true;
    cfg.window.width = 64;
    cfg.window.height = 48;
    ASSERT_TRUE(app.start(cfg));
    ASSERT_NE(app.renderer(), nullptr) << "no offscreen GL context";
    Renderer& r = *app.renderer();
    warm_floors(r);
    draw_floors(r);
    EXPECT_EQ(r.programs().failures(), 0u);
    EXPECT_GE(r.programs().compiles(), 4);
}

TEST(ArenaFloorShaders, CompileAsGlslEs300) {
    // The context is declared before the renderer, so it is destroyed after it and outlives the
    // renderer's GL objects.
    auto ctx = GlContext::create_surfaceless(true);
    if (!ctx) GTEST_SKIP() << "EGL gives no GLES 3 context here";
    ASSERT_TRUE(ctx->is_es());
    Renderer r(true);
    ASSERT_TRUE(r.ok());
    warm_floors(r);
    draw_floors(r);
    EXPECT_EQ(r.programs().failures(), 0u);
    EXPECT_GE(r.programs().compiles(), 4);
}

// The lava seen straight down through a linear curve at a quarter exposure: a pixel brighter than
// sRGB(0.25) was brighter than 1.0 before the curve.
TEST(ArenaFloorShaders, MoltenLavaIsBrighterThanWhiteAndTheCrustNearlyBlack) {
    App app(make_headless_backend());
    AppConfig cfg;
    cfg.headless = true;
    cfg.window.width = 96;
    cfg.window.height = 96;
    ASSERT_TRUE(app.start(cfg));
    ASSERT_NE(app.renderer(), nullptr) << "no offscreen GL context";
    Scene& scene = app.scene();
    // A linear curve with no glow or fog keeps each pixel a plain multiple of the lava's own
    // light, so the limits below can be worked back to it.
    scene.environment.tonemap = Environment::Tonemap::Linear;
    scene.environment.exposure = 0.25f;
    scene.environment.glow_enabled = false;
    scene.environment.fog_enabled = false;
    auto* cam = scene.root()->add<Camera>("cam");
    cam->position = {0, 12, 0};
    cam->rotation = Quat::euler({-1.5707963f, 0, 0});
    cam->make_current();
    auto* lava = scene.root()->add<MeshInstance>(Mesh::plane({40, 40}));
    lava->material_override = floor_materials()[1];
    app.step(App::TICK);
    // The step before this draws the frame that is read here.
    const Image img = app.renderer()->read_pixels();
    float hi = 0, lo = 1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Color c = img.get_pixel(x, y);
            hi = std::max(hi, c.r);
            lo = std::min(lo, c.r);
        }
    // Decoded from sRGB, 0.62 is about 0.34 linear, and dividing by the 0.25 exposure gives about
    // 1.37, well over white.
    EXPECT_GT(hi, 0.62f) << "molten lava reaches past 1.2 before the curve";
    // Likewise 0.2 decodes to about 0.033, or 0.13 before exposure.
    EXPECT_LT(lo, 0.2f) << "the crust stays dark";
}

}  // namespace
}  // namespace velmora
