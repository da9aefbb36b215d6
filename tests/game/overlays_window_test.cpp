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
    TempUserDir& dir = g.dir;
    Xvfb& xvfb = g.xvfb;
    auto state = [&] { return g.state(); };
    auto press = [&](const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) xvfb.x("xdotool key " + key);
    };
    auto reach = [&](const std::function<bool(const Json&)>& want, const char* what) { return g.reach(want, what); };
    auto saved = [&] {
        ConfigFile c;
        c.load(dir.file("settings.cfg"));
        return c;
    };

    // Into a VS CPU fight as kapi, past the tutorial question and the intro shots.
    ASSERT_TRUE(reach([](const Json& s) { return s.value("screen", "") == "title"; }, "the title"));
    press("Return");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("overlay", "") == "tut_ask"; }, "the tutorial question"));
    press("Down");
    press("Return");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("screen", "") == "select"; }, "the select screen"));
    press("Return");
    const bool fight = eventually(
        [&] {
            const Json s = state();
            if (s.value("screen", "") == "fight") return true;
            if (s.value("screen", "") == "intro" && !s.value("warming", true)) press("Return");
            return false;
        },
        30.0);
    ASSERT_TRUE(fight) << state().dump();

    // Pause, SETTINGS, MUSIC one step down.
    press("Escape");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("paused", false); }, "the pause menu"));
    press("Down", 3);
    ASSERT_TRUE(reach([](const Json& s) { return s.value("pause_i", -1) == 3; }, "SETTINGS"));
    press("Return");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("overlay", "") == "settings"; }, "the settings"));
    press("Down", 3);
    ASSERT_TRUE(reach([](const Json& s) { return s.value("overlay_i", -1) == 3; }, "MUSIC"));
    press("Left");
    ASSERT_TRUE(eventually([&] { return std::abs(saved().get_real("audio", "music", 0.0) - 0.6) < 1e-9; }, 10.0))
        << read_all(dir.file("settings.cfg"));

    // CONTROLLER + BUTTON MAPPING, MEDIUM, then the M key.
    press("Down", 7);
    ASSERT_TRUE(reach([](const Json& s) { return s.value("overlay_i", -1) == 10; }, "the mapping row"));
    press("Return");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("overlay", "") == "controls"; }, "the controllers"));
    press("Down", 3);
    ASSERT_TRUE(reach([](const Json& s) { return s.value("overlay_i", -1) == 3; }, "MEDIUM"));
    press("Return");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("binding", "") == "mp"; }, "the capture"));
    usleep(400 * 1000);
    press("m");
    ASSERT_TRUE(reach([](const Json& s) { return s.contains("binding") && s.value("binding", "?").empty(); },
                      "the key bound"));
    ASSERT_TRUE(eventually(
        [&] {
            const Json keys = saved().get_value("controls", "keys0");
            return keys.is_object() && keys.value("mp", 0) == Key::M;
        },
        10.0))
        << read_all(dir.file("settings.cfg"));

    // Back out to the pause menu, resume, and the new key throws the medium attack.
    press("Escape");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("overlay", "?").empty() && s.value("paused", false); },
                      "the pause menu again"));
    press("Escape");
    ASSERT_TRUE(reach([](const Json& s) { return !s.value("paused", true) && s.value("screen", "") == "fight"; },
                      "the fight resumed"));
    const bool medium = eventually(
        [&] {
            const std::string mv = state().value("p1_move", "");
            if (mv == "M0" || mv == "M1") return true;
            press("m");
            return false;
        },
        20.0);
    EXPECT_TRUE(medium) << "the new key threw no medium attack; last state " << state().dump();

    EXPECT_EQ(g.close(), 0) << read_all(dir.file("game.txt"));
}
