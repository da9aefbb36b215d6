// The CONTROLLERS + BUTTON MAPPING overlay and the pad panel as painted: rows and values by profile,
// the keyboard list, the picture labels and their swaps, the captions naming each player's own pad,
// the rebinding prompt, and pad names from outside drawn clean and cut to their box.
#include <gtest/gtest.h>

#include <string>

#include "game/director/controls.h"
#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/director_fixture.h"
#include "game/hud/hud.h"
#include "game/hud/hud_staging.h"
#include "game/hud/recording_canvas.h"

namespace velmora {
namespace {

struct HudControls : ::testing::Test {
    test::TempUserDir dir;
    HudStaging st{false};
    RecordingCanvas rec;
    Game& g() { return *st.game; }
    Hud& hud() { return *st.hud; }
    void SetUp() override {
        ASSERT_TRUE(st.ok());
        hud().set_canvas(&rec);
        g().overlay = "controls";
    }
    void paint() {
        rec.clear();
        hud().draw();
    }
    bool has(const std::string& s, bool prefix = false) const { return rec.find_text(s, prefix) != nullptr; }
};

TEST_F(HudControls, KeyboardPlayerRowsAndPanel) {
    g().overlay_i = 3;
    paint();
    EXPECT_TRUE(has("CONTROLLERS + BUTTON MAPPING"));
    // 0.94 x 0.88 of 1280 x 720: the panel's top at 43.2, rows from 128 below it, 36 apart.
    const float top = 43.2f + 128.f;
    const char* labels[] = {"PLAYER", "CONTROLLER", "LIGHT", "MEDIUM", "HEAVY", "SPECIAL", "STANCE", "TAG",
                            "ASSIST", "GRAPPLE", "RESET TO DEFAULTS", "BACK"};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(labels[i]);
        const auto found = rec.texts(labels[i]);
        ASSERT_FALSE(found.empty());
        EXPECT_NEAR(found.front()->pos.y, top + 36.f * i + 25.f, 0.01f);
        EXPECT_EQ(found.front()->c.r == Hud::GOLD.r && found.front()->c.b == Hud::GOLD.b, i == 3);
    }
    EXPECT_TRUE(has("P1   (\u25C0 \u25B6 switch)"));
    EXPECT_TRUE(has("AUTO  \u2192 KEYBOARD"));
    EXPECT_TRUE(has("PAD"));
    EXPECT_TRUE(has("KEY"));
    // No pad: the PAD column stays empty (no face discs) and the panel is the key list.
    EXPECT_TRUE(rec.of(DrawCall::Kind::circle).empty());
    EXPECT_TRUE(has("KEYBOARD (P1)"));
    EXPECT_TRUE(has("W A S D  move / jump / crouch \u00B7 away = block"));
    EXPECT_TRUE(has("pads: P1 -  \u00B7  P2 -"));
    EXPECT_TRUE(has("\u25B2 \u25BC choose", true));

    g().ctl_player = 1;
    g().settings->pad_profile[1] = "keyboard";
    paint();
    EXPECT_TRUE(has("KEYBOARD (P2)"));
    EXPECT_TRUE(has("ARROWS  move / jump / crouch \u00B7 away = block"));
    EXPECT_TRUE(has("P2   (\u25C0 \u25B6 switch)"));
    EXPECT_TRUE(has("KEYBOARD"));
}

TEST_F(HudControls, PadPictureLabelsFollowTheBindingsAndTheCaptionNamesTheOwnPad) {
    st.input.pad_connect({0, "Xbox Wireless Controller", PadType::unknown, false});
    EXPECT_EQ(hud()._pad_labels(0), (std::map<std::string, std::string>{
                                        {"lstick", "MOVE / BLOCK"}, {"start", "PAUSE"}, {"west", "LIGHT"},
                                        {"north", "MEDIUM"}, {"east", "HEAVY"}, {"south", "SPECIAL"},
                                        {"lb", "STANCE"}, {"rb", "TAG"}, {"rt", "ASSIST"}, {"lt", "GRAPPLE"}}));
    // MEDIUM to HEAVY's control: the two swap, in the labels at once.
    Controls::bind(g().settings->pad_map[0], Controls::default_pad(), "mp", "east");
    auto labels = hud()._pad_labels(0);
    EXPECT_EQ(labels["east"], "MEDIUM");
    EXPECT_EQ(labels["north"], "HEAVY");
    // A stick click has a glyph in the rows but no place in the picture.
    Controls::bind(g().settings->pad_map[0], Controls::default_pad(), "tag", "ls");
    labels = hud()._pad_labels(0);
    EXPECT_EQ(labels["ls"], "TAG");
    g().overlay_i = 7;   // TAG
    paint();
    EXPECT_TRUE(has("LS"));
    EXPECT_EQ(rec.texts("TAG").size(), 1u) << "the stick click got a picture label";
    EXPECT_TRUE(has("MEDIUM"));
    EXPECT_TRUE(has("XBOX  \u00B7  Xbox Wireless Controller"));
    EXPECT_TRUE(has("AUTO  \u2192 XBOX"));
    EXPECT_TRUE(has("pads: P1 Xbox Wireless Controller  \u00B7  P2 -"));

    // Player 2 on "auto" with only player 1's pad: the picture is player 1's pad type, the caption
    // says player 2 has none, counting players from 1.
    g().ctl_player = 1;
    paint();
    EXPECT_TRUE(has("XBOX  \u00B7  no pad 2 connected"));
    EXPECT_FALSE(has("KEYBOARD (P2)"));
}

TEST_F(HudControls, ThePromptNamesTheActionAndPlayer) {
    g().overlay_i = 3;
    paint();
    EXPECT_FALSE(has("PRESS A BUTTON OR KEY FOR", true));
    g().binding = "mp";
    paint();
    const DrawCall* ask = rec.find_text("PRESS A BUTTON OR KEY FOR  MEDIUM  (P1)");
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->c.r, Hud::GOLD.r);
    EXPECT_TRUE(has("pad buttons, bumpers and triggers work  \u00B7  Esc cancels"));
    bool box = false;
    for (const DrawCall* f : rec.of(DrawCall::Kind::frame))
        box = box || (f->r.x == 320.f && f->r.y == 288.f && f->r.w == 640.f && f->r.h == 110.f && f->width == 3.f);
    EXPECT_TRUE(box) << "no gold-framed box at 25 % / 40 % of the screen";
    EXPECT_GE(ask->r.x, 320.f);
    EXPECT_LE(ask->r.x + ask->r.w, 960.f);
}

TEST_F(HudControls, PadNamesFromOutsideAreDrawnCleanAndCutToTheirBox) {
    const std::string evil = "Evil\x1b[2J\nPad\t" + std::string(300, 'W');
    st.input.pad_connect({0, evil, PadType::unknown, false});
    paint();
    for (const DrawCall& c : rec.calls()) {
        if (c.kind != DrawCall::Kind::text || c.text.find("Evil") == std::string::npos) continue;
        for (unsigned char ch : c.text) EXPECT_GE(ch, 0x20) << "a control character reached the canvas";
        EXPECT_TRUE(c.clipped) << c.text.substr(0, 40);
        EXPECT_LE(c.clip.x + c.clip.w, 1280.f * 0.97f + 1.f);
    }
    EXPECT_TRUE(has("pads: P1 Evil[2JPad", true));
}

}  // namespace
}  // namespace velmora
