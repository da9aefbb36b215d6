// The canvas's transform stack and clip rectangle: shapes, pictures and text honour both, on the
// vertices and on the drawn picture.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "render_fixture.h"

namespace velmora {
namespace {

float area(const Canvas& c) {
    float s = 0;
    const auto& v = c.vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        s += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) / 2;
    return s;
}

Rect2 bounds(const Canvas& c, size_t from = 0) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = from; i < c.vertices().size(); ++i) {
        const auto& v = c.vertices()[i];
        x0 = std::min(x0, v.x); y0 = std::min(y0, v.y); x1 = std::max(x1, v.x); y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void expect_rect(Rect2 got, Rect2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3) << what;
    EXPECT_NEAR(got.h, want.h, 1e-3) << what;
}

TEST(CanvasTransform, TranslateAndScaleComposeAndPopBack) {
    Canvas c;
    c.push_transform();
    c.translate({100, 50});
    c.scale(2);
    c.translate({10, 10});  // in the scaled coordinates: 20 logical units
    EXPECT_EQ(c.transform_point({0, 0}), Vec2(120, 70));
    EXPECT_EQ(c.transform_point({5, -5}), Vec2(130, 60));
    c.draw_rect({0, 0, 10, 5}, {1, 1, 1, 1});
    expect_rect(bounds(c), {120, 70, 20, 10}, "scaled rectangle");
    c.push_transform();
    c.scale({1, -1});  // a mirrored frame: y grows upward
    EXPECT_EQ(c.transform_point({0, 5}), Vec2(120, 60));
    c.pop_transform();
    EXPECT_EQ(c.transform_point({0, 5}), Vec2(120, 80));
    c.pop_transform();
    EXPECT_EQ(c.transform(), Canvas::Transform2{});
    c.pop_transform();  // one pop too many: ignored
    EXPECT_EQ(c.transform_depth(), 0u);
    // Nonsense values leave the transform as it was.
    c.translate({NAN, 0});
    c.scale({INFINITY, 1});
    EXPECT_EQ(c.transform(), Canvas::Transform2{});
    // A new frame starts from the identity even when a painter forgot its pops.
    c.push_transform();
    c.translate({7, 7});
    c.push_clip({0, 0, 1, 1});
    c.clear();
    EXPECT_EQ(c.transform(), Canvas::Transform2{});
    EXPECT_EQ(c.transform_depth(), 0u);
    EXPECT_FALSE(c.clipping());
}

TEST(CanvasClip, ShapesAreCutToTheClipWithTheirAttributes) {
    Canvas c;
    c.push_clip({10, 10, 20, 20});
    // Half inside: cut to the intersection, colours and texture coordinates carried to the cut.
    c.draw_texture_rect(Font::atlas(), {0, 15, 20, 10}, {1, 1, 1, 1}, {0, 0, 1, 1});
    expect_rect(bounds(c), {10, 15, 10, 10}, "cut picture");
    EXPECT_NEAR(area(c), 100.f, 1e-2);
    float umin = 1, umax = 0;
    for (const auto& v : c.vertices()) { umin = std::min(umin, v.u); umax = std::max(umax, v.u); }
    EXPECT_NEAR(umin, 0.5f, 1e-5);
    EXPECT_NEAR(umax, 1.0f, 1e-5);
    // Wholly outside: nothing. Wholly inside: passed through untouched.
    size_t n = c.vertices().size();
    c.draw_rect({40, 40, 5, 5}, {1, 0, 0, 1});
    c.draw_circle({100, 100}, 3, {1, 0, 0, 1});
    EXPECT_EQ(c.vertices().size(), n);
    c.draw_rect({12, 12, 2, 2}, {1, 0, 0, 1});
    EXPECT_EQ(c.vertices().size(), n + 6);
    // A circle over a corner keeps only its quarter inside.
    c.clear();
    c.push_clip({0, 0, 100, 100});
    c.draw_circle({0, 0}, 10, {1, 1, 1, 1}, 256);
    EXPECT_NEAR(area(c), PI_F * 100 / 4, 0.5);
    for (const auto& v : c.vertices()) EXPECT_TRUE(v.x >= 0 && v.y >= 0 && v.x <= 10.01f && v.y <= 10.01f);
}

TEST(CanvasClip, NestedClipsIntersectAndFollowTheTransform) {
    Canvas c;
    c.push_transform();
    c.translate({100, 100});
    c.scale(2);
    c.push_clip({0, 0, 50, 50});  // logical 100..200
    EXPECT_EQ(c.clip_rect(), (Rect2{100, 100, 100, 100}));
    c.pop_transform();
    c.push_clip({150, 0, 400, 180});  // intersected: 150..200 x 100..180
    expect_rect(c.clip_rect(), {150, 100, 50, 80}, "nested clip");
    c.draw_rect({0, 0, 1000, 1000}, {1, 1, 1, 1});
    expect_rect(bounds(c), {150, 100, 50, 80}, "filled through both clips");
    c.pop_clip();
    EXPECT_EQ(c.clip_rect(), (Rect2{100, 100, 100, 100}));
    c.push_clip({500, 500, 10, 10});  // disjoint: cuts everything
    EXPECT_EQ(c.clip_rect().w, 0.f);
    size_t n = c.vertices().size();
    c.draw_rect({0, 0, 1000, 1000}, {1, 1, 1, 1});
    c.pop_clip();
    c.push_clip({120, 120, -5, 10});  // a negative size too
    c.draw_rect({0, 0, 1000, 1000}, {1, 1, 1, 1});
    EXPECT_EQ(c.vertices().size(), n);
    c.pop_clip();
    c.pop_clip();
    c.pop_clip();  // one too many: ignored
    EXPECT_FALSE(c.clipping());
}

TEST(CanvasTransform, TextScalesWithItsFieldAndOutlineAndIsClipped) {
    auto f = Font::default_font();
    ASSERT_TRUE(f && f->valid());
    Canvas plain, scaled;
    float w = plain.draw_string(f, {0, 20}, "Room AB12", 20, {1, 1, 1, 1}, 2.f);
    scaled.translate({30, 40});
    scaled.scale(2);
    // The width comes back in drawing coordinates, as the layout that asked for it uses them.
    EXPECT_NEAR(scaled.draw_string(f, {0, 20}, "Room AB12", 20, {1, 1, 1, 1}, 2.f), w, 1e-3);
    Rect2 a = bounds(plain), b = bounds(scaled);
    expect_rect(b, {30 + 2 * a.x, 40 + 2 * a.y, 2 * a.w, 2 * a.h}, "scaled text");
    ASSERT_EQ(plain.vertices().size(), scaled.vertices().size());
    EXPECT_NEAR(scaled.vertices()[0].sdf, 2 * plain.vertices()[0].sdf, 1e-4);
    EXPECT_NEAR(scaled.vertices()[0].outline, 4.f, 1e-5);

    Canvas clipped;
    clipped.push_clip({0, 0, w / 2, 100});
    clipped.draw_string(f, {0, 20}, "Room AB12", 20, {1, 1, 1, 1}, 2.f);
    ASSERT_FALSE(clipped.empty());
    EXPECT_LE(bounds(clipped).x + bounds(clipped).w, w / 2 + 1e-3);
    EXPECT_LT(clipped.vertices().size(), plain.vertices().size() * 2);
}

// On the picture: a panel whose clip hides what overflows it, and a zoomed label inside it.
using CanvasPicture = RenderFixture;

TEST_F(CanvasPicture, ClipAndTransformShowOnTheDrawnFrame) {
    Canvas& c = app->canvas();
    auto f = Font::default_font();
    c.draw_rect({0, 0, float(W), float(H)}, {0.1f, 0.1f, 0.3f, 1});
    c.push_clip({40, 30, 160, 100});
    c.draw_rect({0, 0, float(W), float(H)}, {0.9f, 0.2f, 0.1f, 1});  // fills only the panel
    c.push_transform();
    c.translate({50, 40});
    c.scale(2);
    c.draw_circle({60, 50}, 30, {0.2f, 0.9f, 0.2f, 1});  // centre (170, 140): its lower right is cut
    c.draw_string(f, {0, 20}, "AB12", 16, {1, 1, 1, 1}, 1.5f, {0, 0, 0, 1});
    c.pop_transform();
    c.pop_clip();
    Image img = frame();
    img.save_png(::testing::TempDir() + "canvas_clip.png");
    auto near = [](Color a, Color b) { return std::fabs(a.r - b.r) < 0.1f && std::fabs(a.g - b.g) < 0.1f && std::fabs(a.b - b.b) < 0.1f; };
    EXPECT_TRUE(near(img.get_pixel(45, 125), {0.9f, 0.2f, 0.1f})) << "inside the panel";
    EXPECT_TRUE(near(img.get_pixel(20, 20), {0.1f, 0.1f, 0.3f})) << "outside the panel";
    EXPECT_TRUE(near(img.get_pixel(250, 100), {0.1f, 0.1f, 0.3f})) << "right of the panel";
    EXPECT_TRUE(near(img.get_pixel(170, 120), {0.2f, 0.9f, 0.2f})) << "the circle inside";
    EXPECT_TRUE(near(img.get_pixel(170, 150), {0.1f, 0.1f, 0.3f})) << "the circle below the panel is cut";
    // The label at twice its size: white glyph pixels from x = 50 to about 50 + 2 * its width.
    int white = 0, right_most = 0;
    for (int y = 40; y < 90; ++y)
        for (int x = 40; x < 200; ++x)
            if (img.get_pixel(x, y).r > 0.9f && img.get_pixel(x, y).b > 0.9f) {
                ++white;
                right_most = std::max(right_most, x);
            }
    float w = f->string_width("AB12", 16);
    EXPECT_GT(white, 200);
    EXPECT_NEAR(right_most, 50 + 2 * w, 6);
}

}  // namespace
}  // namespace velmora
