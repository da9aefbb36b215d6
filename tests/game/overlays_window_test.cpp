// Played as a new player would, in the real window under Xvfb: in a VS CPU fight the pause menu's
// SETTINGS lower the music, the controllers overlay moves P1's MEDIUM to a new key, the fight resumes
// and the new key throws a medium attack; the director's state log and the saved settings file show
// each step. Skipped without Xvfb or xdotool.
#include <gtest/gtest.h>

#include "game/director/controls.h"
#include "platform/input/input_event.h"
#include "platform/io/config_file.h"
#include "platform/io/json.h"
#include "xvfb_fixture.h"

using namespace velmora;
using namespace velmora::test;

TEST(OverlaysWindow, PauseSettingsAndARebindingReachTheFight) {
    if (!window_tools()) GTEST_SKIP() << "needs Xvfb, xdotool and python3";
    WindowGame g({});
    ASSERT_TRUE(g.up());

    // Into a VS CPU fight as kapi, past the tutorial question and the intro shots.
    ASSERT_TRUE(g.title_to_tutorial_question());
    g.press("Down");
    g.press("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("screen", "") == "select"; }, "the select screen"));
    g.press("Return");
    const bool fight = eventually(
        [&] {
            const Json s = g.state();
            if (s.value("screen", "") == "fight") return true;
            if (s.value("screen", "") == "intro" && !s.value("warming", true)) g.press("Return");
            return false;
        },
        30.0);
    ASSERT_TRUE(fight) << g.state().dump();

    // Pause, SETTINGS, MUSIC one step down.
    g.press("Escape");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("paused", false); }, "the pause menu"));
    g.press("Down", 3);
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("pause_i", -1) == 3; }, "SETTINGS"));
    g.press("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("overlay", "") == "settings"; }, "the settings"));
    g.press("Down", 3);
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("overlay_i", -1) == 3; }, "MUSIC"));
    g.press("Left");
    ASSERT_TRUE(
        eventually([&] { return std::abs(g.saved_settings().get_real("audio", "music", 0.0) - 0.6) < 1e-9; }, 10.0))
        << read_all(g.dir.file("settings.cfg"));

    // CONTROLLER + BUTTON MAPPING, MEDIUM, then the M key.
    g.press("Down", 7);
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("overlay_i", -1) == 10; }, "the mapping row"));
    g.press("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("overlay", "") == "controls"; }, "the controllers"));
    g.press("Down", 3);
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("overlay_i", -1) == 3; }, "MEDIUM"));
    g.press("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("binding", "") == "mp"; }, "the capture"));
    usleep(400 * 1000);
    g.press("m");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.contains("binding") && s.value("binding", "?").empty(); },
                      "the key bound"));
    ASSERT_TRUE(eventually(
        [&] {
            const Json keys = g.saved_settings().get_value("controls", "keys0");
            return keys.is_object() && keys.value("mp", 0) == Key::M;
        },
        10.0))
        << read_all(g.dir.file("settings.cfg"));

    // Back out to the pause menu, resume, and the new key throws the medium attack.
    g.press("Escape");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("overlay", "?").empty() && s.value("paused", false); },
                      "the pause menu again"));
    g.press("Escape");
    ASSERT_TRUE(g.reach([](const Json& s) { return !s.value("paused", true) && s.value("screen", "") == "fight"; },
                      "the fight resumed"));
    const bool medium = eventually(
        [&] {
            const std::string mv = g.state().value("p1_move", "");
            if (mv == "M0" || mv == "M1") return true;
            g.press("m");
            return false;
        },
        20.0);
    EXPECT_TRUE(medium) << "the new key threw no medium attack; last state " << g.state().dump();

    EXPECT_EQ(g.close(), 0) << read_all(g.dir.file("game.txt"));
}
