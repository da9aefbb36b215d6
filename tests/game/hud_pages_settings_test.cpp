// The SETTINGS, HOW TO PLAY and CREDITS overlays and the training line as painted: the settings
// window by canvas height, its arrows, the how-to pages' wrapping and fit, and the credits' fit.
#include <gtest/gtest.h>

#include <string>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/director_fixture.h"
#include "game/hud_fixture.h"
#include "game/hud/hud.h"
#include "game/hud/hud_pages.h"
#include "game/hud/hud_staging.h"
#include "game/hud/recording_canvas.h"
#include "platform/ui/font.h"

namespace velmora {
namespace {

using HudPagesFx = test::HudPainting;

// The expected numbers follow one rule over 15 rows: the window starts half its height above the
// selection and is clamped at both ends. With 10 rows visible, row 7 gives 7 - 5 = 2, while row 14
// would give 9 and is held at 15 - 10 = 5. With 5 visible, row 9 gives 9 - 2 = 7.
TEST_F(HudPagesFx, SettingsWindowHoldsRowsByCanvasHeightAroundTheSelection) {
    g().overlay = "settings";
    struct Case {
        float w, h;
        int sel, first, vis;
        bool up, down;
    } cases[] = {
        {1280, 720, 0, 0, 10, false, true}, {1280, 720, 14, 5, 10, true, false}, {1280, 720, 7, 2, 10, true, true},
        {1067, 600, 0, 0, 7, false, true},  {711, 400, 0, 0, 5, false, true},    {711, 400, 9, 7, 5, true, true},
        {640, 260, 14, 12, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " row " << c.sel);
        rec.set_size({c.w, c.h});
        g().overlay_i = c.sel;
        paint();
        const auto rows = zones("settings");
        ASSERT_EQ(static_cast<int>(rows.size()), c.vis);
        EXPECT_EQ(rows.front().idx, c.first);
        EXPECT_EQ(rows.back().idx, c.first + c.vis - 1);
        // An arrow is drawn only when rows are hidden on its side, so at row 0 the up arrow must
        // be missing and at row 14 the down arrow.
        EXPECT_EQ(rec.find_text("\u25B2") != nullptr, c.up);
        EXPECT_EQ(rec.find_text("\u25BC") != nullptr, c.down);
    }
}

TEST_F(HudPagesFx, SettingsRowsShowTheirValuesWithNoSettingsFile) {
    g().overlay = "settings";
    g().settings->music = 0.7;
    g().overlay_i = 3;
    paint();
    const DrawCall* label = rec.find_text("MUSIC");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->size, 19.f);
    EXPECT_EQ(label->c.g, Hud::GOLD.g);
    // 0.7 fills seven of the ten squares and prints as 70%.
    const DrawCall* bar = rec.find_text("\u25A0\u25A0\u25A0\u25A0\u25A0\u25A0\u25A0\u25A1\u25A1\u25A1  70%");
    ASSERT_TRUE(bar);
    // The value column starts 60% of the way across a panel that begins at 17% of the width and
    // spans 66% of it: 217.6 + 506.88 = 724.48.
    EXPECT_NEAR(bar->pos.x, 1280 * 0.17f + 0.6f * 0.66f * 1280, 0.01f);
    EXPECT_EQ(bar->pos.y, label->pos.y);
    for (const char* t : {"CONTROLS", "CPU LEVEL", "STAGE", "FULLSCREEN", "up/down choose  \u00B7  left/right change  \u00B7  Esc back"})
        EXPECT_TRUE(rec.find_text(t)) << t;
    // Every value of the window is drawn (BACK's is empty).
    g().overlay_i = 14;
    // With the last row selected the window covers rows 5 to 14, bringing in rows that the first
    // paint left below its edge.
    paint();
    EXPECT_TRUE(rec.find_text("open  \u25B6"));
    EXPECT_TRUE(rec.find_text("edit  \u25B6"));
    EXPECT_TRUE(rec.find_text("UI SIZE (menus + HUD)"));
}

TEST_F(HudPagesFx, TouchArrowsOnlyOnRowsThatChangeInPlace) {
    g().overlay = "settings";
    g().touch_on = true;
    const std::pair<int, bool> cases[] = {{2, true}, {1, true}, {10, false}, {12, false}, {14, false}};
    for (const auto& [row, arrows] : cases) {
        g().overlay_i = row;
        paint();
        // Several rows are on screen, yet at most one arrow pair is registered, and its index is
        // the selected row's.
        EXPECT_EQ(zones("settings_dec").size(), arrows ? 1u : 0u) << row;
        EXPECT_EQ(zones("settings_inc").size(), arrows ? 1u : 0u) << row;
        if (arrows) {
            // The arrow is registered after its row: a tap on it hits the arrow.
            const HitZone inc = zones("settings_inc")[0];
            EXPECT_EQ(inc.idx, row);
            EXPECT_EQ(hud().zone_at({inc.r.x + 4, inc.r.y + 4}).kind, "settings_inc");
        }
    }
    EXPECT_TRUE(rec.find_text("tap a row \u00B7 \u25C0 \u25B6 change"));
}

TEST_F(HudPagesFx, HowToPagesTurnAndFitTheSmallestPanel) {
    g().overlay = "howto";
    // Fatal on a mismatch: the loops below index the table up to page 8 and would read past a
    // shorter one.
    ASSERT_EQ(HudPages::HOWTO().size(), static_cast<size_t>(HudService::HOWTO_PAGES));
    const int want_lines[] = {6, 5, 9, 9, 5, 5, 6, 5, 5};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(HudPages::HOWTO()[i].lines.size(), static_cast<size_t>(want_lines[i])) << i;
    g().howto_page = 2;
    paint();
    EXPECT_TRUE(rec.find_text("3 / 9   COUNTERS"));
    EXPECT_EQ(zones("page_prev").size(), 1u);
    EXPECT_EQ(zones("page_next").size(), 1u);
    // Every page stays inside its panel (above the footer) at 720 and on the smallest canvas.
    for (Vec2 size : {Vec2{1280, 720}, Vec2{640, 440}}) {
        rec.set_size(size);
        for (int i = 0; i < 9; ++i) {
            g().howto_page = i;
            paint();
            const Rect2 p = zones("page_prev")[0].r;
            // The previous-page zone serves as a measure of the panel: its bottom edge places the
            // footer text 14 units above it, and twice its width gives the right edge checked
            // below.
            const float footer = p.y + p.h - 14.f;
            float lowest = 0.f;
            // Footer texts are skipped, leaving the lowest line of the page body, which must stand
            // more than 16 units above the footer.
            for (const DrawCall* t : rec.of(DrawCall::Kind::text))
                if (t->pos.y < footer - 1.f && t->pos.y > lowest) lowest = t->pos.y;
            EXPECT_LT(lowest, footer - 16.f) << size.y << " page " << i + 1;
            for (const DrawCall* t : rec.of(DrawCall::Kind::text)) EXPECT_LE(t->r.x + t->r.w, p.x + p.w * 2 + 1.f);
        }
    }
}

TEST_F(HudPagesFx, CreditsStayInsideTheirPanelOnEveryCanvas) {
    g().overlay = "credits";
    for (Vec2 size : {Vec2{1280, 720}, Vec2{1138, 640}, Vec2{640, 440}}) {
        SCOPED_TRACE(size.y);
        rec.set_size(size);
        paint();
        // The panel takes 78% of both dimensions and is centred. At 720 it runs from 79.2 to
        // 640.8; at 440 it is only 343.2 high, less than the 512 the last line needs at full
        // spacing, so the lines must move closer there.
        const float ph = 0.78f * size.y, py = (size.y - ph) / 2, px = (size.x - 0.78f * size.x) / 2;
        const DrawCall* last = rec.find_text("Thank you for playing!");
        ASSERT_TRUE(last);
        EXPECT_LT(last->pos.y, py + ph - 4.f);
        for (const DrawCall* t : rec.of(DrawCall::Kind::text)) EXPECT_LE(t->r.x + t->r.w, px + 0.78f * size.x + 0.5f) << t->text;
        if (size.y == 720) {
            EXPECT_NEAR(rec.find_text("KESTRAVEN")->pos.y, py + 112.f, 0.01f);
            EXPECT_NEAR(last->pos.y, py + 112.f + 400.f, 0.01f);
        }
    }
    EXPECT_TRUE(rec.find_text("fonts: ", true));
}

TEST_F(HudPagesFx, TrainingLineAndAdvantage) {
    g().screen = "fight";
    g().mode = "training";
    // The damage is cut to a whole number, not rounded: 87.9 shows as 87.
    g().train_last = 87.9;
    g().train_adv.clear();
    rec.clear();
    // Called directly instead of through a full paint, so the recorder holds this line alone and
    // the text count below is meaningful; it also has to be cleared by hand.
    hud()._training();
    const DrawCall* l = rec.find_text(
        "TRAINING  \u00B7  dummy refills  \u00B7  last combo 87 dmg  \u00B7  Esc: pause / move list");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->pos.y, 175.f);
    EXPECT_EQ(rec.of(DrawCall::Kind::text).size(), 1u);
    g().train_adv = "Palm Strike  -3 on block";
    rec.clear();
    hud()._training();
    const DrawCall* a = rec.find_text("Palm Strike  -3 on block");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pos.y, 199.f);
    EXPECT_EQ(a->size, 16.f);
}

TEST(HudPagesText, EveryHowToAndCreditsTextHasItsGlyphs) {
    auto font = Font::default_font(true);
    ASSERT_TRUE(font && font->valid());
    auto check = [&](std::string_view t) {
        const std::string s(t);
        // The loop has no step of its own: utf8_next moves i past the character it decodes.
        for (size_t i = 0; i < s.size();) {
            const uint32_t cp = utf8_next(s, i);
            EXPECT_TRUE(font->has_glyph(cp)) << s << " U+" << std::hex << cp;
        }
    };
    for (const auto& p : HudPages::HOWTO()) {
        check(p.title);
        for (std::string_view l : p.lines) check(l);
    }
    for (const auto& [role, who] : HudPages::CREDITS()) {
        check(role);
        check(who);
    }
    for (const char* t : {"\u25B2", "\u25BC", "\u25C0", "\u25B6", "\u25A0\u25A1", "\u203A", "\u00B7"}) check(t);
}

}  // namespace
}  // namespace velmora
