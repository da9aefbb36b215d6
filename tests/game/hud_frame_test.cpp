// The HUD frame: dispatch by screen and overlay, hit zones, outlined text, the titled panel, the touch
// BACK button, the clock and profiling, the warm-up card, the first-fight question, the pause panel,
// and text in the shipped fonts (CJK glyphs, missing glyphs).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/director/game.h"
#include "game/director/prof.h"
#include "game/director_fixture.h"
#include "game/hud_fixture.h"
#include "game/hud/direct_canvas.h"
#include "game/hud/hud.h"
#include "game/hud/hud_staging.h"
#include "game/hud/recording_canvas.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "sim/match.h"

namespace velmora {
namespace {

using K = DrawCall::Kind;

using HudFrame = test::HudPainting;

void expect_rect(Rect2 got, Rect2 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.w, want.w, tol);
    EXPECT_NEAR(got.h, want.h, tol);
}

TEST_F(HudFrame, DispatchPaintsTheScreenThenModeBoxesThenPauseThenTheOverlay) {
    // Each screen's painter leaves its own mark; the overlay's painter lies over the screen.
    g().screen = "title";
    paint();
    EXPECT_TRUE(rec.find_text("VELMORA"));
    EXPECT_EQ(hud().zones().size(), Game::TITLE_ITEMS.size());

    g().screen = "select";
    paint();
    EXPECT_TRUE(rec.find_text("PICK YOUR FIGHTER"));
    EXPECT_FALSE(rec.find_text("VELMORA"));

    fight();
    for (const char* screen : {"fight", "round", "seal", "finish", "results"}) {
        g().screen = screen;
        paint();
        EXPECT_TRUE(rec.find_text("EASY controls", true)) << screen;
        EXPECT_TRUE(rec.find_text("99")) << screen;
    }
    g().screen = "story";
    paint();
    EXPECT_FALSE(rec.find_text("EASY controls", true));

    // Paused with no overlay: the pause panel over the fight; with an overlay open, not.
    g().screen = "fight";
    g().paused = true;
    paint();
    EXPECT_TRUE(rec.find_text("PAUSED"));
    EXPECT_TRUE(rec.find_text("EASY controls", true));
    const auto pause_at = rec.find_text("PAUSED") - rec.calls().data();
    const auto fight_at = rec.find_text("EASY controls", true) - rec.calls().data();
    EXPECT_GT(pause_at, fight_at);
    g().overlay = "tut_ask";
    paint();
    EXPECT_FALSE(rec.find_text("PAUSED"));
    EXPECT_TRUE(rec.find_text("YOUR FIRST FIGHT!"));

    // An unknown screen paints nothing and leaves no zones.
    g().paused = false;
    g().overlay.clear();
    g().screen = "nowhere";
    paint();
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_TRUE(hud().zones().empty());
}

TEST_F(HudFrame, NoDirectorPaintsNothingAndFindsNoZone) {
    g().screen = "title";
    paint();
    ASSERT_FALSE(hud().zones().empty());
    Game* keep = hud().game;
    hud().game = nullptr;
    paint();
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_TRUE(hud().zones().empty());
    EXPECT_TRUE(hud().zone_at({640, 300}).empty());
    hud().game = keep;
}

TEST_F(HudFrame, WarmUpCardHidesEverythingElseAndRegistersNoZone) {
    fight({"kapi"}, {"bao"});
    g().screen = "intro";
    g().warming = true;
    g().paused = true;
    g().touch_on = true;
    g().overlay = "tut_ask";
    g()._say("FIGHT!", -1, 1.0);
    paint();
    EXPECT_TRUE(hud().zones().empty());
    EXPECT_TRUE(hud().zone_at({640, 360}).empty());
    ASSERT_FALSE(rec.calls().empty());
    const DrawCall& back = rec.calls().front();
    EXPECT_EQ(back.kind, K::rect);
    expect_rect(back.r, {0, 0, 1280, 720});
    EXPECT_EQ(back.c, Color(0.05f, 0.03f, 0.03f, 1.f));
    // Exactly the card: the two names, VS and the line below; no pause, no question, no callout.
    std::vector<std::string> texts;
    for (const auto& c : rec.calls())
        if (c.kind == K::text) texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"KAPI", "BAO", "VS", "Preparing the arena..."}));
    const DrawCall* left = rec.find_text("KAPI");
    const DrawCall* right = rec.find_text("BAO");
    EXPECT_EQ(left->size, 54.f);
    // Centred in the left and right 42 % of the width, cut to those halves.
    EXPECT_NEAR(left->r.x + left->r.w / 2, 1280 * 0.21f, 0.5f);
    EXPECT_NEAR(right->r.x + right->r.w / 2, 1280 * (1 - 0.21f), 0.5f);
    ASSERT_TRUE(left->clipped && right->clipped);
    expect_rect(left->clip, {0, 0, 1280 * 0.42f, 720});
    EXPECT_EQ(rec.find_text("VS")->size, 96.f);
    EXPECT_EQ(rec.find_text("VS")->c, Hud::GOLD);

    // Off the intro screen the flag alone does not show the card.
    g().screen = "fight";
    paint();
    EXPECT_FALSE(rec.find_text("Preparing the arena..."));
}

TEST_F(HudFrame, WarmUpCardNamesAPeerIdWithoutRosterEntryInCapitalsAndCutToItsHalf) {
    fight({"kapi"}, {"bao"});
    g().screen = "intro";
    g().warming = true;
    // A peer's id that is no fighter of ours (the match keeps whatever record it was handed).
    g().m->teams[1][0].id = "zz_unknown_fighter_with_a_very_long_name_from_a_peer";
    paint();
    const DrawCall* d = rec.find_text("ZZ_UNKNOWN_FIGHTER_WITH_A_VERY_LONG_NAME_FROM_A_PEER");
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->clipped);
    expect_rect(d->clip, {1280 - 1280 * 0.42f, 0, 1280 * 0.42f, 720});
    // An active index off the team names nobody rather than reading past the list.
    g().m->active[0] = 5;
    paint();
    EXPECT_FALSE(rec.find_text("KAPI"));
    g().m->active[0] = 0;
    // Without a match the names are empty.
    g()._to_select();
    g().screen = "intro";
    g().warming = true;
    paint();
    EXPECT_TRUE(rec.find_text("VS"));
    EXPECT_EQ(rec.of(K::text).size(), 2u);
}

TEST_F(HudFrame, TheWarmUpCardShowsOnTheFrameTheMatchStartsIn) {
    // The director asks for a repaint as the warm-up starts. Asked between frames, the frame's own
    // repaint shows the card once; asked after the frame's repaint, the card is painted over it.
    rec.clear();
    g().start_match({"kapi"}, {"bao"}, "cpu");
    EXPECT_TRUE(rec.calls().empty());
    st.frames(1);
    EXPECT_EQ(rec.texts("Preparing the arena...").size(), 1u);
    // Between frames: nothing yet, the next frame paints.
    rec.clear();
    hud().repaint();
    EXPECT_TRUE(rec.calls().empty());
    st.frames(1);
    EXPECT_EQ(rec.texts("Preparing the arena...").size(), 1u);
    // Late in a frame (a deferred call runs after the scene's repaint): once more, over it.
    rec.clear();
    g().app->call_deferred([this] { hud().repaint(); });
    st.frames(1);
    EXPECT_EQ(rec.texts("Preparing the arena...").size(), 2u);
    st.frames(Game::WARM_FRAMES_BEFORE + Game::WARM_FRAMES_AFTER);
    rec.clear();
    st.frames(1);
    EXPECT_FALSE(g().warming);
    EXPECT_TRUE(rec.texts("Preparing the arena...").empty());
}

TEST_F(HudFrame, ZonesAreMatchedNewestFirstWithRightAndBottomEdgesOutside) {
    g().screen = "nowhere";
    paint();
    hud().zone({100, 100, 50, 20}, "title", 3);
    hud().zone({120, 110, 50, 20}, "select", 7);
    struct Case {
        Vec2 p;
        const char* kind;
        int idx;
    };
    const Case cases[] = {
        {{100, 100}, "title", 3},    // top-left corner is inside
        {{130, 115}, "select", 7},   // overlap: the later zone
        {{149.9f, 105}, "title", 3},
        {{150, 105}, "", 0},         // right edge is outside
        {{125, 120}, "select", 7},   // the first zone's bottom edge is outside, the second's inside
        {{125, 130}, "", 0},         // the second's bottom edge
        {{170, 115}, "", 0},
        {{99.9f, 105}, "", 0},
    };
    for (const Case& c : cases) {
        const HitZone z = hud().zone_at(c.p);
        EXPECT_EQ(z.kind, c.kind) << c.p.x << "," << c.p.y;
        EXPECT_EQ(z.idx, c.idx) << c.p.x << "," << c.p.y;
    }
    // The next repaint empties the list first.
    paint();
    EXPECT_TRUE(hud().zone_at({130, 115}).empty());
}

TEST_F(HudFrame, OutlinedTextKeepsItsBlackOutlineWhileTheTextFades) {
    g().screen = "nowhere";
    paint();
    struct Case {
        float size;
        float outline;
    };
    for (const Case c : {Case{13, 2}, Case{14, 2}, Case{20, 2}, Case{21, 3}, Case{40, 5}, Case{96, 13}}) {
        rec.clear();
        hud()._txt({10, 50}, "Tap", c.size, {1, 0.9f, 0.5f, 0.f});
        ASSERT_EQ(rec.calls().size(), 1u);
        const DrawCall& d = rec.calls()[0];
        EXPECT_EQ(d.outline, c.outline) << c.size;
        EXPECT_EQ(d.outline_color, Color(0, 0, 0, 0.85f));
        EXPECT_EQ(d.c.a, 0.f);
        EXPECT_EQ(d.font, hud().font);
        EXPECT_EQ(d.pos, Vec2(10, 50));
    }
    // Alignment within a box; -1 simply starts at the point.
    rec.clear();
    hud()._txt({100, 50}, "MID", 20, Hud::WHITE, HAlign::Center, 200);
    hud()._txt({100, 80}, "END", 20, Hud::WHITE, HAlign::Right, 200);
    hud()._txt({100, 110}, "POINT", 20, Hud::WHITE, HAlign::Right);
    const DrawCall* mid = rec.find_text("MID");
    EXPECT_NEAR(mid->r.x + mid->r.w / 2, 200, 1e-3);
    EXPECT_NEAR(rec.find_text("END")->r.x + rec.find_text("END")->r.w, 300, 1e-3);
    EXPECT_EQ(rec.find_text("POINT")->r.x, 100.f);
}

TEST_F(HudFrame, TitledPanelIsCentredOverADarkenedView) {
    g().screen = "nowhere";
    paint();
    const Rect2 r = hud()._panel({1280, 720}, "MOVES");
    expect_rect(r, {1280 * 0.19f, 720 * 0.11f, 1280 * 0.62f, 720 * 0.78f});
    const auto& c = rec.calls();
    ASSERT_EQ(c.size(), 4u);
    expect_rect(c[0].r, {0, 0, 1280, 720});
    EXPECT_EQ(c[0].c, Color(0, 0, 0, 0.55f));
    expect_rect(c[1].r, r);
    EXPECT_NEAR(c[1].c.a, 0.92f, 1e-6);
    EXPECT_EQ(c[2].kind, K::frame);
    EXPECT_EQ(c[2].c, Hud::GOLD);
    EXPECT_EQ(c[2].width, 2.f);
    EXPECT_EQ(c[3].text, "MOVES");
    EXPECT_EQ(c[3].size, 40.f);
    EXPECT_EQ(c[3].c, Hud::GOLD);
    EXPECT_NEAR(c[3].pos.y, r.y + 52, 1e-3);
    EXPECT_NEAR(c[3].r.x + c[3].r.w / 2, 640, 1e-3);
}

TEST_F(HudFrame, BackButtonOnlyWithTouchControls) {
    g().screen = "select";
    g().touch_on = false;
    paint();
    EXPECT_FALSE(rec.find_text("\u25C0 BACK"));
    EXPECT_NE(hud().zone_at({20, 20}).kind, "back");
    g().touch_on = true;
    paint();
    const DrawCall* label = rec.find_text("\u25C0 BACK");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->size, 24.f);
    EXPECT_EQ(hud().zones().back().kind, "back");
    expect_rect(hud().zones().back().r, {12, 12, 132, 52});
    EXPECT_EQ(hud().zone_at({12, 12}).kind, "back");
    EXPECT_TRUE(hud().zone_at({144, 30}).empty());
}

TEST_F(HudFrame, PausePanelHeightRowsAndZones) {
    fight();
    g().paused = true;
    struct Case {
        float h;
        float panel_h;
    };
    for (const Case c : {Case{720, 380}, Case{500, 380}, Case{900, 450}, Case{360, 360 * 0.96f}}) {
        rec.set_size({1280, c.h});
        g().pause_i = 3;
        paint();
        const DrawCall* title = rec.find_text("PAUSED");
        ASSERT_TRUE(title);
        const float top = (c.h - c.panel_h) / 2;
        EXPECT_NEAR(title->pos.y, top + 52, 0.01) << c.h;
        int rows = 0;
        for (const auto& z : hud().zones()) {
            if (z.kind != "pause") continue;
            expect_rect(z.r, {1280 * 0.3f + 30, top + 120 + 46.f * rows - 34, 1280 * 0.4f - 60, 46}, 0.01f);
            EXPECT_EQ(z.idx, rows);
            ++rows;
        }
        EXPECT_EQ(rows, 5);
        EXPECT_EQ(rec.find_text("SETTINGS")->c, Hud::GOLD);
        EXPECT_EQ(rec.find_text("RESUME")->c, Hud::WHITE);
        EXPECT_EQ(rec.find_text("RESUME")->size, 28.f);
    }
    rec.set_size({1280, 720});
    paint();
    // A tap between two bars lands on the lower one (they touch without overlapping).
    const float top = (720 - 380) / 2.f;
    EXPECT_EQ(hud().zone_at({640, top + 120 + 46 - 34}).idx, 1);
    EXPECT_EQ(hud().zone_at({640, top + 120 + 46 - 34 - 0.01f}).idx, 0);
}

TEST_F(HudFrame, FirstFightQuestionHighlightsTheAnswerAndRegistersBothBands) {
    g().screen = "title";
    g().overlay = "tut_ask";
    for (int answer : {0, 1}) {
        g().overlay_i = answer;
        paint();
        const DrawCall* yes = rec.find_text("YES - QUICK TUTORIAL");
        const DrawCall* no = rec.find_text("NO - JUST FIGHT");
        ASSERT_TRUE(yes && no);
        EXPECT_EQ(yes->c, answer == 0 ? Hud::GOLD : Hud::WHITE);
        EXPECT_EQ(no->c, answer == 1 ? Hud::GOLD : Hud::WHITE);
        EXPECT_EQ(yes->size, 26.f);
        EXPECT_TRUE(rec.find_text("Take the 1-minute tutorial? It shows every button"));
        EXPECT_TRUE(rec.find_text("(it's always on the title menu: TUTORIAL)"));
        // Half the canvas wide, 0.42 of it high; bands inset 40 from the panel's sides, 46 high.
        const Rect2 panel{320, 720 * 0.29f, 640, 720 * 0.42f};
        std::vector<HitZone> tut;
        for (const auto& z : hud().zones())
            if (z.kind == "tut") tut.push_back(z);
        ASSERT_EQ(tut.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(tut[i].idx, i);
            EXPECT_NEAR(tut[i].r.x, panel.x + 40, 1e-3);
            EXPECT_NEAR(tut[i].r.w, panel.w - 80, 1e-3);
            EXPECT_EQ(tut[i].r.h, 46.f);
        }
        EXPECT_LE(tut[0].r.y + tut[0].r.h, tut[1].r.y);
        EXPECT_GE(tut[0].r.y, panel.y + 52);
        EXPECT_LE(tut[1].r.y + tut[1].r.h, panel.y + panel.h - 30);
        // Only the answers answer taps: the title rows are not painted under the question.
        EXPECT_EQ(hud().zones().size(), 2u);
    }
}

TEST_F(HudFrame, ClockRunsOnRealTimeThroughSlowMotionAndBothStepsAreProfiled) {
    struct Case {
        double scale, delta, real;
    };
    for (const Case c : {Case{1.0, 0.016, 0.016}, Case{0.35, 0.0035, 0.01}, Case{0.2, 0.002, 0.01},
                         Case{0.0, 0.0, 0.0}, Case{0.001, 0.0001, 0.01}}) {
        g().app->time_scale = c.scale;
        const double t0 = hud().t;
        hud().advance(c.delta);
        EXPECT_NEAR(hud().t - t0, c.real, 1e-12) << c.scale;
    }
    g().app->time_scale = 1.0;
    Prof::reset();
    Prof::on = true;
    hud().process(1.0 / 60);
    Prof::on = false;
    EXPECT_EQ(Prof::sums().count("hud.process"), 1u);
    EXPECT_EQ(Prof::sums().count("hud.draw"), 1u);
    Prof::reset();
}

// ---------------------------------------------------------------- text in the shipped fonts

TEST(HudText, CjkNamesDrawAsGlyphsAndMissingGlyphsFallBack) {
    auto font = Font::default_font(true);
    ASSERT_TRUE(font && font->valid());
    const Font::Glyph& q = font->glyph('?');
    // Native names of the scrolls: each character is its own glyph from the CJK subset, not '?'.
    for (uint32_t cp : {0x8A60u, 0x6625u, 0x62F3u, 0x592Au, 0x6975u, 0x9189u, 0x7334u}) {
        const Font::Glyph& g = font->glyph(cp);
        EXPECT_TRUE(g.ok) << std::hex << cp;
        EXPECT_GT(g.u1, g.u0) << std::hex << cp;
        EXPECT_FALSE(g.u0 == q.u0 && g.v0 == q.v0) << std::hex << cp << " drew as the fallback";
    }
    Canvas canvas;
    DirectCanvas dc(canvas);
    // Two quads per glyph: three characters, six triangles.
    EXPECT_GT(dc.text(font, {10, 40}, "\u8A60\u6625\u62F3", 24, {1, 1, 1, 1}, 2, {0, 0, 0, 0.85f}, HAlign::Left, -1),
              0.f);
    EXPECT_EQ(canvas.vertices().size(), 3u * 6u);
    // A character no shipped font holds, a private-use one, stray bytes: drawn as the fallback mark,
    // never as nothing and never a crash.
    canvas.clear();
    const std::string odd = "A\U0001F600\uE000\xFF\xC3Z";
    const float w = dc.text(font, {10, 40}, odd, 24, {1, 1, 1, 1}, 2, {0, 0, 0, 0.85f}, HAlign::Center, 0);
    EXPECT_GT(w, 0.f);
    EXPECT_EQ(canvas.vertices().size(), 6u * 6u);
    // Centred on its point when the box is 0 wide.
    float minx = 1e9f, maxx = -1e9f;
    for (const auto& v : canvas.vertices()) {
        minx = std::min(minx, v.x);
        maxx = std::max(maxx, v.x);
    }
    EXPECT_NEAR((minx + maxx) / 2, 10, 3);
}

TEST_F(HudFrame, AFighterNamedInCjkIsPaintedInItsOwnGlyphs) {
    fight();
    // A roster entry whose name is CJK (a story speaker, a scroll's native name) through the name line.
    RosterEntry native = *g().m->cur(0).data;
    native.name = "\u8A60\u6625";
    g().m->cur(0).data = &native;
    Canvas canvas;
    canvas.set_logical_size({1280, 720});
    DirectCanvas dc(canvas);
    hud().set_canvas(&dc);
    hud().draw();
    hud().set_canvas(&rec);
    paint();
    const DrawCall* line = rec.find_text("\u8A60\u6625 \u00B7 " + native.stances[0]);
    ASSERT_TRUE(line) << "name line";
    EXPECT_GT(line->r.w, 0.f);
    EXPECT_FALSE(canvas.empty());
}

}  // namespace
}  // namespace velmora
