// Every program compiles as GLSL 330 core and as GLSL ES 300, programs are cached by text key, and
// warm-up compiles ahead so that drawing compiles nothing new.
#include <epoxy/gl.h>

#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_program.h"
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "render_fixture.h"

namespace velmora {
namespace {

// One material of every switch that changes the program.
std::vector<std::shared_ptr<Material>> variant_materials() {
    std::vector<std::shared_ptr<Material>> out;
    auto tex = Texture::from_image(Image(2, 2, {1, 1, 1, 1}));
    auto add = [&](std::function<void(StandardMaterial&)> f) {
        auto m = std::make_shared<StandardMaterial>();
        f(*m);
        out.push_back(m);
    };
    add([](StandardMaterial&) {});
    add([](StandardMaterial& m) { m.unshaded = true; });
    add([&](StandardMaterial& m) { m.orm_texture = tex; m.texture_filter = TextureFilter::LinearMipmapsAnisotropic; });
    add([&](StandardMaterial& m) { m.vertex_color_use_as_albedo = true; m.albedo_texture = tex; m.use_uv2_for_albedo = true; });
    add([&](StandardMaterial& m) { m.emission_enabled = true; m.emission_texture = tex; });
    add([](StandardMaterial& m) { m.transparency = Transparency::AlphaScissor; });
    add([](StandardMaterial& m) { m.transparency = Transparency::Alpha; m.blend = BlendMode::Add; });
    add([](StandardMaterial& m) { m.billboard = Billboard::Enabled; });
    add([](StandardMaterial& m) { m.billboard = Billboard::FixedY; });
    add([&](StandardMaterial& m) { m.normal_enabled = true; m.normal_texture = tex; m.rim_enabled = true; });
    add([&](StandardMaterial& m) { m.normal_enabled = true; m.normal_texture = tex; m.uv1_triplanar = true; m.albedo_texture = tex; });
    add([&](StandardMaterial& m) { m.normal_enabled = true; m.normal_texture = tex; m.uv1_triplanar = true; m.uv1_world_triplanar = true; });
    add([&](StandardMaterial& m) { m.uv1_triplanar = true; m.albedo_texture = tex; });
    add([&](StandardMaterial& m) { m.uv1_triplanar = true; m.uv1_world_triplanar = true; m.unshaded = true; m.albedo_texture = tex; });
    auto sh = std::make_shared<Shader>("uniform float amp;\nuniform sampler2D noise_tex;\n",
                                       "VERTEX.y += amp * sin(TIME + VERTEX.x);",
                                       "ALBEDO = texture(noise_tex, UV).rgb * COLOR.rgb; ALPHA = 0.5;\nEMISSION = vec3(SCREEN_UV, 0.0);");
    sh->transparent = true;
    auto cm = std::make_shared<ShaderMaterial>(sh);
    cm->set_param("amp", 0.2f);
    cm->set_param("noise_tex", tex);
    out.push_back(cm);
    return out;
}

// Draws a scene that uses every pass (shadow, sky, glow, tone mapping, canvas text) once.
void draw_everything(Renderer& r) {
    Scene scene;
    Canvas canvas;
    auto* cam = scene.root()->add<Camera>("cam");
    cam->position = {0, 1, 4};
    cam->make_current();
    scene.environment.glow_enabled = true;
    scene.environment.fog_enabled = true;
    auto* sun = scene.root()->add<DirectionalLight>("sun");
    sun->shadow_enabled = true;
    scene.root()->add<OmniLight>("omni");
    int i = 0;
    for (auto& m : variant_materials()) {
        auto* mi = scene.root()->add<MeshInstance>(Mesh::box());
        mi->material_override = m;
        mi->position = {float(i++) - 4.f, 0, 0};
    }
    auto* p = scene.root()->add<Particles>("p");
    p->material = variant_materials()[1];
    scene.process(0.1);
    canvas.draw_string(Font::default_font(), {10, 30}, "Ab", 20, {1, 1, 1}, 2.f);
    canvas.draw_rect({0, 0, 5, 5}, {1, 0, 0});
    r.draw(scene, canvas, 96, 64);
    // Under a panorama: rough surfaces take the sky light's harmonics, glossy ones look the picture up.
    auto glossy = std::make_shared<StandardMaterial>();
    glossy->roughness = 0.2f;
    glossy->metallic = 1.f;
    scene.root()->add<MeshInstance>(Mesh::box())->material_override = glossy;
    scene.environment.sky = Environment::Sky::Panorama;
    scene.environment.panorama = Texture::from_image(Image(8, 4, {0.4f, 0.6f, 0.9f, 1}));
    r.draw(scene, canvas, 96, 64);
}

TEST_F(RenderFixture, EveryProgramCompilesAsGlsl330Core) {
    ASSERT_FALSE(app->renderer()->is_es());
    EXPECT_NE(std::string(reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION))), "");
    Renderer& r = *app->renderer();
    for (auto& m : variant_materials()) {
        r.warm(*m, false);
        r.warm(*m, true);
    }
    draw_everything(r);
    EXPECT_EQ(r.programs().failures(), 0u);
    EXPECT_GE(r.program_count(), 20u);
    EXPECT_EQ(ProgramCache::prelude(false).rfind("#version 330 core", 0), 0u);
}

TEST(RenderShadersEs, EveryProgramCompilesAsGlslEs300) {
    auto ctx = GlContext::create_surfaceless(true);
    if (!ctx) GTEST_SKIP() << "EGL gives no GLES 3 context here";
    ASSERT_TRUE(ctx->is_es());
    {
        Renderer r(true);
        ASSERT_TRUE(r.ok());
        for (auto& m : variant_materials()) {
            r.warm(*m, false);
            r.warm(*m, true);
        }
        draw_everything(r);
        EXPECT_EQ(r.programs().failures(), 0u);
        EXPECT_GE(r.program_count(), 20u);
        EXPECT_EQ(ProgramCache::prelude(true).rfind("#version 300 es", 0), 0u);
        // The picture is there on ES too.
        EXPECT_EQ(r.read_pixels().width(), 96);
    }
}

TEST_F(RenderFixture, ProgramsAreCachedByKeyAndWarmUpCompilesAhead) {
    Renderer& r = *app->renderer();
    auto a = std::make_shared<StandardMaterial>(), b = std::make_shared<StandardMaterial>();
    b->albedo = {1, 0, 0};  // colours do not change the program
    EXPECT_EQ(Renderer::program_key(*a, false, false, false), Renderer::program_key(*b, false, false, false));
    b->unshaded = true;
    EXPECT_NE(Renderer::program_key(*a, false, false, false), Renderer::program_key(*b, false, false, false));
    EXPECT_NE(Renderer::program_key(*a, true, false, false), Renderer::program_key(*a, false, false, false));
    auto c = std::make_shared<StandardMaterial>();
    c->billboard = Billboard::Enabled;
    c->next_pass = b;
    EXPECT_GT(r.warm(*c), 0);
    EXPECT_EQ(r.warm(*c), 0);  // cached for the run
    put(Mesh::box(), c, {0, 0, -3});
    int before = r.programs().compiles();
    frame();
    frame();
    // Only the renderer's own post programs may be new; no material program is compiled while drawing.
    int during = r.programs().compiles() - before;
    EXPECT_LE(during, 3);
    EXPECT_EQ(r.warm(*c), 0);
    // Particle quads face the camera already: their billboard material needs a program of its own.
    EXPECT_EQ(r.warm(*c, false, true), 1);
    EXPECT_EQ(r.warm(*c, false, true), 0);
}

// Materials made again (each round, each fighter) with the same shader text must not compile, and keep, a
// program each.
TEST_F(RenderFixture, CustomShadersOfTheSameTextShareOneProgram) {
    Renderer& r = *app->renderer();
    auto make = [](const char* frag) { return std::make_shared<ShaderMaterial>(std::make_shared<Shader>("", "", frag)); };
    auto a = make("ALBEDO = vec3(0.25);");
    EXPECT_GT(r.warm(*a), 0);
    size_t count = r.program_count();
    for (int round = 0; round < 3; ++round) EXPECT_EQ(r.warm(*make("ALBEDO = vec3(0.25);")), 0);
    EXPECT_EQ(r.program_count(), count);
    auto b = make("ALBEDO = vec3(0.5);");
    EXPECT_NE(Renderer::program_key(*a, false, false, false), Renderer::program_key(*b, false, false, false));
    EXPECT_GT(r.warm(*b), 0);
}

// Passes chained into a loop draw as far as the warm-up goes, instead of hanging the frame.
TEST_F(RenderFixture, LoopedNextPassesEndTheFrame) {
    auto a = std::make_shared<StandardMaterial>(), b = std::make_shared<StandardMaterial>();
    a->next_pass = b;
    b->next_pass = a;
    put(Mesh::box(), a, {0, 0, -3});
    frame();
    EXPECT_EQ(app->renderer()->stats().draws, 8);
    a->next_pass.reset();
}

TEST_F(RenderFixture, BrokenCustomShaderFailsSoftly) {
    auto sh = std::make_shared<Shader>("", "", "ALBEDO = this is not glsl;");
    auto m = std::make_shared<ShaderMaterial>(sh);
    put(Mesh::box(), m, {0, 0, -3});
    ::testing::internal::CaptureStderr();
    Image img = frame();
    frame();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("render: shader S"), std::string::npos);
    EXPECT_EQ(err.find("render: shader S"), err.rfind("render: shader S"));  // logged once
    EXPECT_EQ(img.width(), W);
}

}  // namespace
}  // namespace velmora
