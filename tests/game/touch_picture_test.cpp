// The touch layout editor drawn offscreen at 1280x720 over a fight: the dark backdrop, the controls
// at their places with the picked one ringed, the tool row with DONE in green, and the status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/director/game.h"
#include "game/director_fixture.h"
#include "game/hud/hud_staging.h"
#include "game/hud/touch.h"
#include "platform/io/image.h"

using namespace velmora;

namespace {

float gap(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

}  // namespace

TEST(TouchPicture, LayoutEditorOverAFight) {
    test::TempUserDir dir;
    HudStaging st(true, 1280, 720);
    if (!st.ok()) GTEST_SKIP() << "no offscreen GL context";
    ASSERT_TRUE(st.stage("fight"));
    auto* t = static_cast<Touch*>(st.app.scene().root()->add_child(std::make_unique<Touch>()));
    t->game = st.game;
    st.game->_open_overlay("touch_layout");
    st.frames(1);
    t->edit_press(t->centre("lp"));
    t->edit_release();
    st.frames(2);
    Image img = st.picture();
    ASSERT_EQ(img.width(), 1280);
    ASSERT_EQ(img.height(), 720);
    if (const char* keep = std::getenv("VELMORA_SHOT_DIR"); keep && *keep) img.save_png(std::string(keep) + "/touch_editor.png");
    const Rect2 done = t->tool_rect(int(Touch::TOOLS.size()) - 1);
    EXPECT_LE(gap(img.get_pixel(int(done.x + 6), int(done.y + 6)), {0.2f, 0.45f, 0.2f, 1.f}), 0.08f) << "DONE in green";
    // The knob is gold at 0.9 of the opacity (0.6) over the dark stick.
    const Color knob = img.get_pixel(144, 547);
    EXPECT_GT(knob.r, 0.4f);
    EXPECT_GT(knob.r - knob.b, 0.25f) << "the stick's knob in gold";
    const Vec2 lp = t->centre("lp");
    const float ring = t->button_size("lp") * 0.5f + 5.f;
    EXPECT_LE(gap(img.get_pixel(int(lp.x + ring), int(lp.y)), Touch::PICKED), 0.2f) << "L ringed in green";
    const Color back = img.get_pixel(640, 300);
    EXPECT_LT(std::max({back.r, back.g, back.b}), 0.2f) << "the backdrop darkens the fight";
    st.app.scene().root()->remove_child(t);
}
