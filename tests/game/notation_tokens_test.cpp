// The command notation: scheme commands by slot, resolution of "@" tokens, what a command lights on the
// pad panel, and the classic "@s1" strip's width from the glyph sizes.
#include <gtest/gtest.h>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/director_fixture.h"
#include "game/hud_fixture.h"
#include "game/hud/hud.h"
#include "game/hud/hud_staging.h"
#include "game/hud/notation.h"
#include "sim/match.h"
#include "game/hud/pad_ui.h"
#include "game/hud/recording_canvas.h"
#include "platform/ui/font.h"

namespace velmora {
namespace {

using T = Notation::Tokens;

TEST(Notation, SchemesResolveEverySlot) {
    const struct {
        const char* key;
        T easy, classic;
    } rows[] = {
        {"s1", {"sp"}, {"236", "+", "sp"}},          {"s2", {"2", "+", "sp"}, {"623", "+", "sp"}},
        {"s3", {"4", "+", "sp"}, {"214", "+", "sp"}}, {"s4", {"6", "+", "sp"}, {"41236", "+", "sp"}},
        {"super", {"sp", "+", "hp"}, {"236236", "+", "sp"}}, {"evo", {"sp", "+", "hp"}, {"236236", "+", "sp"}},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Notation::resolve({std::string("@") + r.key}, true), r.easy) << r.key;
        EXPECT_EQ(Notation::resolve({std::string("@") + r.key}, false), r.classic) << r.key;
        EXPECT_TRUE(Notation::valid(r.classic));
    }
    EXPECT_EQ(Notation::resolve({"lp", ">", "@s1", "  ", "66"}, false), (T{"lp", ">", "236", "+", "sp", "  ", "66"}));
    EXPECT_TRUE(Notation::resolve({"@nothing"}, true).empty());
    EXPECT_FALSE(Notation::valid({"lp", "@s1"}));
    EXPECT_FALSE(Notation::valid({"50"}));   // 0 is no direction
    EXPECT_FALSE(Notation::valid({"kick"}));
}

TEST(Notation, LitControlsFollowTheBindings) {
    // The default pad map: special on south, heavy on east.
    auto control = [](const std::string& a) { return a == "sp" ? "south" : a == "hp" ? "east" : "west"; };
    EXPECT_EQ(Notation::lit(Notation::resolve({"@super"}, false), control), (std::vector<std::string>{"lstick", "south"}));
    EXPECT_EQ(Notation::lit({"236", ">", "2", "+", "hp", "hp"}, control),
              (std::vector<std::string>{"lstick", "east", "east"}));
    EXPECT_TRUE(Notation::lit({"+", ">", "  "}, control).empty());
}

TEST(Notation, ClassicFireballStripWidthOnAPad) {
    // "236" as three sticks, "+" and the face button: 3.24 x 40 + 0.15 x 40, 0.55 x 40, 40 + 0.15 x 40.
    RecordingCanvas rec;
    auto font = Font::default_font(true);
    float w = 0.f;
    for (const std::string& t : Notation::resolve({"@s1"}, false)) {
        if (Notation::is_motion(t)) w += PadUi::motion(rec, font, w, 100, 40, t) + 0.15f * 40;
        else if (t == "+") w += 0.55f * 40;
        else w += std::max(40.f, PadUi::glyph(rec, font, {w + 20, 100}, 40, "xbox", "south", 0, false, nullptr)) + 0.15f * 40;
    }
    EXPECT_NEAR(w, 203.6f, 1e-3);
}

using HudTokens = test::HudPainting;

TEST_F(HudTokens, StripsInTheDefaultBindingsOnPadAndKeyboard) {
    st.game->settings->pad_profile = {"xbox", "keyboard"};
    const T fireball = Notation::resolve({"@s1"}, false);
    EXPECT_NEAR(st.hud->_tokens(0, 100, 40, fireball, 0), 203.6f, 1e-3);
    EXPECT_TRUE(rec.find_text("A"));      // special on the south button
    EXPECT_TRUE(rec.find_text("+"));
    EXPECT_EQ(st.hud->_lit(Notation::resolve({"@super"}, false), 0), (std::vector<std::string>{"lstick", "south"}));
    rec.clear();
    st.hud->_tokens(0, 100, 40, {"lp", ">", "mp"}, 1);
    // Player 2 on the keyboard: key caps with the bound keys' names, and the "then" arrow.
    EXPECT_TRUE(rec.find_text("\u203A"));
    EXPECT_EQ(rec.of(DrawCall::Kind::text).size(), 3u);
}

TEST_F(HudTokens, MoveListShowsTheKeyboardWithTheAutoMarkAndKeepsTheLastRowInView) {
    ASSERT_TRUE(st.stage("movelist"));
    rec.clear();
    st.hud->draw();
    EXPECT_TRUE(rec.find_text("CONTROLLER: KEYBOARD   \u25C0 \u25B6 change  \u00B7  \u25B2 \u25BC select a move  \u00B7  "
                              "Esc back (auto)"));
    EXPECT_TRUE(rec.find_text("KAPI  \u00B7  ", true));
    // The last row selected: the window ends on it, with no arrow below.
    st.game->overlay_i = st.hud->move_rows(&st.game->m->cur(0), false) - 1;
    rec.clear();
    st.hud->draw();
    EXPECT_TRUE(rec.find_text("\u25B2"));
    EXPECT_FALSE(rec.find_text("\u25BC"));
    EXPECT_EQ(rec.texts("Throw Break").size(), 0u);
}

}  // namespace
}  // namespace velmora
