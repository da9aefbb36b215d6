// Played as a new player would, in the real window under Xvfb: key presses sent to the window go from
// the title through the tutorial question and the select screen into a VS CPU fight, pause it and
// quit to the title; every screen is checked through the director's state log. Skipped without Xvfb
// or xdotool.
#include <gtest/gtest.h>

#include "platform/io/json.h"
#include "xvfb_fixture.h"

using namespace velmora;
using namespace velmora::test;

TEST(MenuWindow, KeysLeadFromTheTitleIntoAVsCpuFightAndBack) {
    if (!window_tools()) GTEST_SKIP() << "needs Xvfb, xdotool and python3";
    WindowGame g({});
    ASSERT_TRUE(g.up());

    ASSERT_TRUE(g.title_to_tutorial_question());
    g.press("Down");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("overlay_i", -1) == 1; }, "NO - JUST FIGHT"));
    g.press("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("screen", "") == "select" && s.value("mode", "") == "cpu"; },
                      "the select screen"));
    g.press("Right");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("sel_i", -1) == 1; }, "the cursor on bao"));
    g.press("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("screen", "") == "intro"; }, "the intro"));
    EXPECT_EQ(g.state()["sel"], Json::array({"bao"}));
    // Enter skips each intro shot once the warm-up is over.
    const bool fight = eventually(
        [&] {
            const Json s = g.state();
            if (s.value("screen", "") == "fight") return true;
            if (!s.value("warming", true)) g.press("Return");
            return false;
        },
        20.0);
    ASSERT_TRUE(fight) << g.state().dump();
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("stepped", false); }, "the fight stepping"));
    g.press("Escape");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("paused", false); }, "the pause menu"));
    g.press("Up");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("pause_i", -1) == 4; }, "QUIT TO TITLE"));
    g.press("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("screen", "") == "title" && !s.value("paused", true); },
                      "back on the title"));

    EXPECT_EQ(g.close(), 0) << read_all(g.dir.file("game.txt"));
}
