// A warm frame allocates nothing on the heap, and each material keeps the programs that drew it.
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/render/gl_program.h"
#include "platform/render/render_reference.h"
#include "platform/render/scene.h"
#include "platform/render/shader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "render_fixture.h"

namespace {
// Counts C++ heap allocations while a test asks for it (the GL driver's own C allocations are not counted).
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// GCC cannot see that malloc and free pair up through these replacements.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace velmora {
namespace {

struct Counting {
    Counting() {
        g_allocations = 0;
        g_counting = true;
    }
    ~Counting() { g_counting = false; }
    long count() const { return g_allocations.load(); }
};

void paint_canvas(Canvas& c) {
    c.draw_rect({10, 10, 120, 40}, {0, 0, 0, 0.5f});
    c.draw_string(Font::default_font(true), {16, 40}, "ROUND 1", 24, {1, 1, 1}, 2.f, {0, 0, 0, 1});
}

// The reference scene has every kind of draw: shadowed, lit, transparent, additive, custom, skinned with
// blend shapes, particles, sky, glow, tone mapping and canvas text.
TEST_F(RenderFixture, AWarmFrameAllocatesNothing) {
    build_reference_scene(*app, std::string(VELMORA_TEST_DATA) + "/skinned_test.glb");
    frame(5);  // programs compiled, glyphs rasterised, lists grown
    Scene& scene = app->scene();
    Renderer& r = *app->renderer();
    paint_canvas(app->canvas());
    r.draw(scene, app->canvas(), W, H);
    r.finish();
    long during = 0;
    {
        Counting counting;
        for (int i = 0; i < 3; ++i) r.draw(scene, app->canvas(), W, H);
        during = counting.count();
    }
    r.finish();
    EXPECT_EQ(during, 0) << "heap allocations in three warm frames";
    EXPECT_GT(r.stats().draws, 20);
    EXPECT_GT(r.stats().shadow_draws, 5);
    app->canvas().clear();
}

TEST_F(RenderFixture, MaterialsKeepTheirProgramsUntilASwitchChanges) {
    auto m = mat({0.8f, 0.2f, 0.2f});
    put(Mesh::box(), m, {0, 0, -3});
    frame();
    Renderer& r = *app->renderer();
    void* first = m->program_memo.slots[0].program;
    ASSERT_NE(first, nullptr);
    int compiles = r.programs().compiles();
    frame();
    EXPECT_EQ(m->program_memo.slots[0].program, first);
    EXPECT_EQ(r.programs().compiles(), compiles);

    // A switch turned at run time gets its own program; turned back, the first one again without compiling.
    m->unshaded = true;
    frame();
    EXPECT_NE(m->program_memo.slots[0].program, first);
    m->unshaded = false;
    int before_back = r.programs().compiles();
    frame();
    EXPECT_EQ(m->program_memo.slots[0].program, first);
    EXPECT_EQ(r.programs().compiles(), before_back);

    // A copy starts with no memo of its own, and fog on the scene picks a program variant with fog.
    auto copy = m->duplicate();
    EXPECT_EQ(copy->program_memo.slots[0].program, nullptr);
    app->scene().environment.fog_enabled = true;
    frame();
    EXPECT_NE(m->program_memo.slots[0].program, first);
}

// A custom shader whose text is edited in place draws with the new text.
TEST_F(RenderFixture, EditedCustomShaderTextIsRebuilt) {
    auto sh = std::make_shared<Shader>("", "", "ALBEDO = vec3(0.0, 0.0, 1.0);");
    sh->unshaded = true;
    put(Mesh::box({2, 2, 2}), std::make_shared<ShaderMaterial>(sh), {0, 0, -3});
    Color before = probe(frame(), {0, 0, -2});
    EXPECT_GT(before.b, 0.8f);
    sh->fragment = "ALBEDO = vec3(1.0, 0.0, 0.0);";  // same length: only the text tells
    Color after = probe(frame(), {0, 0, -2});
    EXPECT_GT(after.r, 0.8f);
    EXPECT_LT(after.b, 0.2f);
}

}  // namespace
}  // namespace velmora
