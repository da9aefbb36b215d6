// The tutorial and combo trials boxes as painted at 1280x720: headings, the command strip in the
// player's scheme, the lit controls, and the trial marks with the current row's band.
#include <gtest/gtest.h>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/director_fixture.h"
#include "game/hud/hud.h"
#include "game/hud/hud_staging.h"
#include "game/hud/pad_ui.h"
#include "game/hud/recording_canvas.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {
namespace {

using K = DrawCall::Kind;

struct HudBoxes : ::testing::Test {
    test::TempUserDir dir;
    HudStaging st{false};
    RecordingCanvas rec;
    Game& g() { return *st.game; }
    void SetUp() override {
        ASSERT_TRUE(st.ok());
        st.hud->set_canvas(&rec);
    }
    void paint() {
        rec.clear();
        st.hud->draw();
    }
    bool lit_cap() const {
        for (const auto& c : rec.calls())
            if (c.kind == K::rect && c.c == PadUi::LIT) return true;
        return false;
    }
    // Texts drawn inside the box's band of rows (the strip's parts), wherever they start.
    float strip_left(float top, float bottom) const {
        float x = 1e9f;
        for (const auto& c : rec.calls())
            if (c.r.y >= top && c.r.y + c.r.h <= bottom && c.r.x > 0.f) x = std::min(x, c.r.x);
        return x;
    }
};

}  // namespace

TEST_F(HudBoxes, TutorialStepShowsItsHeadingStripAndLitControls) {
    g().start_tutorial();
    g().tut_step = 7;
    g().easy[0] = false;
    paint();
    const DrawCall* head = rec.find_text("TUTORIAL  8 / 14  \u00B7  SPECIAL MOVE");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->size, 24.f);
    EXPECT_EQ(head->c, Hud::GOLD);
    EXPECT_NE(rec.find_text("Your fighter's signature technique."), nullptr);
    EXPECT_NE(rec.find_text("Esc: pause  \u00B7  QUIT TO TITLE skips the tutorial"), nullptr);
    // Classic: the quarter circle, "+" and the special key, centred in the box; the key is lit on the panel.
    ASSERT_NE(rec.find_text("+"), nullptr);
    EXPECT_TRUE(lit_cap());
    const float classic_left = strip_left(128.f + 60.f, 128.f + 128.f);
    g().easy[0] = true;
    paint();
    EXPECT_EQ(rec.find_text("+"), nullptr) << "easy controls: the special button alone";
    const float easy_left = strip_left(128.f + 60.f, 128.f + 128.f);
    EXPECT_GT(easy_left, classic_left) << "a shorter strip starts further right when centred";
    EXPECT_NEAR(easy_left + 20.f, 640.f, 12.f) << "one 40-unit cap centred on the box";

    g().tut_step = 99;   // beyond the table: the last step, no strip and nothing lit
    paint();
    EXPECT_NE(rec.find_text("TUTORIAL  14 / 14  \u00B7  READY!"), nullptr);
    EXPECT_FALSE(lit_cap());
}

// The keyboard panel's eight keys stay inside the tutorial's 340 x 220 corner (900..1240, 420..640):
// drawn in one column they ran off the canvas, over the other side's chi bar.
TEST_F(HudBoxes, TutorialKeyboardPanelKeepsEveryKeyInsideItsCorner) {
    g().start_tutorial();
    g().tut_step = 8;
    paint();
    for (const char* name : {"LIGHT", "MEDIUM", "HEAVY", "SPECIAL", "STANCE", "TAG", "ASSIST", "GRAPPLE"}) {
        const DrawCall* t = rec.find_text(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_GE(t->r.x, 900.f) << name;
        EXPECT_LE(t->r.x + t->r.w, 1240.f) << name;
        EXPECT_GE(t->r.y - t->r.h, 420.f) << name;
        EXPECT_LE(t->r.y, 640.f) << name;
    }
    for (const auto& c : rec.calls()) {
        const bool cap = c.kind == K::rect && c.r.w <= 40.f && c.r.x >= 900.f && c.r.y >= 420.f;
        if (cap) {
            EXPECT_LE(c.r.y + c.r.h, 640.f) << "a key cap";
        }
    }
}

// The side callouts that these modes raise stand below their box, not under it.
TEST_F(HudBoxes, SideCalloutsStandBelowTheTutorialAndTrialsBoxes) {
    struct Case {
        const char* mode;
        const char* text;
        float box_bottom;
    };
    for (const Case& k : {Case{"tutorial", "NICE!", 128.f + 128.f}, Case{"trials", "TRIAL CLEAR!", 0.f}}) {
        SCOPED_TRACE(k.mode);
        float bottom = k.box_bottom;
        if (std::string(k.mode) == "tutorial") {
            g().start_tutorial();
        } else {
            g().start_trials("kapi");
            bottom = 118.f + 66.f + 28.f * float(g().trials.size());
        }
        g().callouts.clear();
        g()._say(k.text, 0, 1.0, "tut");
        paint();
        const DrawCall* t = rec.find_text(k.text);
        ASSERT_NE(t, nullptr);
        EXPECT_GT(t->r.y - t->r.h, bottom) << "the callout's top below the box";
        EXPECT_LT(t->r.y, 720.f - 60.f) << "and above the chi gauges";
    }
}

TEST_F(HudBoxes, TrialsBoxMarksClearedCurrentAndOpenRows) {
    g().start_trials("kapi");
    g().trials.resize(3);
    g().trial_done = {true, false, false};
    g().trial_i = 1;
    paint();
    const std::string who = Moves::fighter("kapi")->name;
    const DrawCall* head = rec.find_text(who + "  \u00B7  COMBO TRIALS  \u00B7  1 / 3 cleared");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->size, 20.f);
    const DrawCall* r0 = rec.find_text("\u2713 1. Monkey Picks the Peach");
    const DrawCall* r1 = rec.find_text("\u25B6 2. Staff Dance  (stance 2)");
    const DrawCall* r2 = rec.find_text("\u00B7 3. Seventy-Two Tricks");
    ASSERT_TRUE(r0 && r1 && r2);
    EXPECT_EQ(r0->c, (Color{0.6f, 1.0f, 0.6f, 1.f}));
    EXPECT_EQ(r1->c, Hud::GOLD);
    EXPECT_EQ(r2->c, Hud::WHITE);
    EXPECT_NEAR(r1->pos.y - r0->pos.y, 28.f, 1e-3);
    // The box: 0.56 of the width, centred, 118 down, 66 + 28 per trial high; the band under row 2 only.
    bool box = false;
    int bands = 0;
    for (const auto& c : rec.calls()) {
        if (c.kind == K::frame && c.r == Rect2{1280 * 0.22f, 118.f, 1280 * 0.56f, 66.f + 84.f}) box = true;
        if (c.kind == K::rect && c.c.r == 1.0f && c.c.a < 0.3f && c.c.a > 0.f) {
            ++bands;
            EXPECT_LT(c.r.y, r1->pos.y);
            EXPECT_GT(c.r.y + c.r.h, r1->pos.y);
        }
    }
    EXPECT_TRUE(box);
    EXPECT_EQ(bands, 1);
    // No trials: only the damage numbers.
    g().trials.clear();
    paint();
    EXPECT_EQ(rec.find_text(who + "  \u00B7  COMBO", true), nullptr);
}

}  // namespace velmora
