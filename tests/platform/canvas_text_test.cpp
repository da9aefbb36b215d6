// The 2D canvas: logical-to-window stretch, shape batches, and font measuring and wrapping.
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/font.h"

namespace velmora {
namespace {

TEST(Canvas, LogicalSizeStretchesWithAspectKept) {
    // Scale is the smaller of the two window-to-logical ratios and the rest becomes bars. At
    // 1000x360 the ratios are 0.78 and 0.5, so the picture is 640 wide and (1000 - 640) / 2 = 180
    // remains on each side.
    Canvas c;
    c.set_logical_size({1280, 720});
    c.set_window_size({640, 360});
    EXPECT_FLOAT_EQ(c.scale(), 0.5f);
    EXPECT_EQ(c.to_window({1280, 720}), Vec2(640, 360));
    c.set_window_size({1000, 360});  // wider window: bars left and right
    EXPECT_FLOAT_EQ(c.scale(), 0.5f);
    EXPECT_EQ(c.offset(), Vec2(180, 0));
    Vec2 back = c.to_logical(c.to_window({100, 50}));
    EXPECT_NEAR(back.x, 100, 1e-4);
    // Nothing is cached from the old size: the ratios are now 1000 / 640 and 360 / 360, and the
    // smaller gives 1.
    c.set_logical_size({640, 360});  // changed at run time
    EXPECT_FLOAT_EQ(c.scale(), 1.f);
}

TEST(Canvas, ShapesBecomeTrianglesInOneBatchPerTexture) {
    Canvas c;
    c.draw_rect({0, 0, 10, 10}, {1, 1, 1, 1});
    EXPECT_EQ(c.vertices().size(), 6u);
    c.draw_circle({5, 5}, 3, {1, 0, 0, 1}, 12);
    // Twelve segments make twelve triangles of three vertices each.
    EXPECT_EQ(c.vertices().size(), 6u + 36u);
    // Concave outline: n - 2 triangles, none outside the outline.
    std::vector<Vec2> arrow = {{0, 0}, {10, 5}, {0, 10}, {3, 5}};
    // The count is taken after the rectangle and circle, so the checks below see only the polygon
    // and the outline.
    size_t before = c.vertices().size();
    c.draw_polygon(arrow, {{1, 1, 1, 1}});
    ASSERT_EQ(c.vertices().size() - before, 6u);
    for (size_t i = before; i < c.vertices().size(); ++i) EXPECT_GE(c.vertices()[i].x, 0.f);
    EXPECT_EQ(c.batches().size(), 1u);
    // An unfilled rectangle costs 24 vertices, as many as four edge quads of six.
    c.draw_rect({0, 0, 4, 4}, {1, 1, 1, 1}, false, 2.f);
    EXPECT_EQ(c.vertices().size() - before, 6u + 24u);
    c.clear();
    EXPECT_TRUE(c.empty());
}

TEST(Font, ShippedFontsCoverLatinSymbolsAndCjk) {
    auto f = Font::default_font();
    ASSERT_TRUE(f && f->valid());
    for (uint32_t cp : {uint32_t('A'), 0x2192u, 0x25A0u, 0x00B7u, 0x201Cu, 0x8A60u, 0x62F3u, 0x6975u}) {
        EXPECT_TRUE(f->glyph(cp).ok) << std::hex << cp;
        EXPECT_GT(f->glyph(cp).advance, 0.f) << std::hex << cp;
    }
    EXPECT_TRUE(Font::default_font(true)->valid());
}

TEST(Font, MeasuresAndWrapsToWidth) {
    auto f = Font::default_font();
    float w = f->string_width("Hello", 20);
    // Width grows linearly with the font size, with no rounding per size.
    EXPECT_NEAR(f->string_width("Hello", 40), 2 * w, 1e-3);
    std::string text = "one two three four five six seven eight nine ten";
    auto lines = f->wrap(text, 100, 16);
    ASSERT_GT(lines.size(), 2u);
    for (auto& l : lines) EXPECT_LE(f->string_width(l, 16), 100.5f) << l;
    EXPECT_NEAR(f->wrapped_height(text, 100, 16), lines.size() * f->line_height(16), 1e-3);
    // A newline breaks the line even where the width would hold both parts.
    EXPECT_EQ(f->wrap("a\nb", 1000, 16).size(), 2u);
    // CJK breaks between characters; a long word breaks where it must.
    EXPECT_GT(f->wrap("\u8a60\u6625\u62f3\u592a\u6975\u62f3\u8a60\u6625\u62f3", 60, 20).size(), 2u);
    EXPECT_GT(f->wrap("abcdefghijklmnopqrstuvwxyz", 50, 16).size(), 2u);
    Canvas c;
    // Drawing returns the same advance that measuring reports, so a layout may rely on either.
    EXPECT_NEAR(c.draw_string(f, {0, 20}, "Hello", 20, {1, 1, 1, 1}), w, 1e-3);
    float h = c.draw_string_wrapped(f, {0, 0}, 100, text, 16, {1, 1, 1, 1});
    EXPECT_NEAR(h, f->wrapped_height(text, 100, 16), 1e-3);
}

TEST(Font, Utf8DecodingSurvivesBadBytes) {
    // One ASCII byte, a three-byte character, a byte that is never valid in UTF-8, and a lead byte
    // with its continuation missing.
    std::string s = "a\xE8\xA9\xA0\xFF\xC3";
    size_t i = 0;
    EXPECT_EQ(utf8_next(s, i), 'a');
    EXPECT_EQ(utf8_next(s, i), 0x8A60u);
    EXPECT_EQ(utf8_next(s, i), 0xFFFDu);
    EXPECT_EQ(utf8_next(s, i), 0xFFFDu);
    // Each bad byte is consumed as it yields U+FFFD: 1 + 3 + 1 + 1 = 6. A decoder that did not
    // advance would trap its caller in an endless loop.
    EXPECT_EQ(i, s.size());
}

}  // namespace
}  // namespace velmora
