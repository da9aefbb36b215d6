// Played as a new player would, in the real window under Xvfb: the tutorial by keys from the title to
// the select screen; a VS CPU fight walked and fought with mouse presses on the touch controls; a
// training and a trials fight; and the touch layout editor opened from SETTINGS. Each run is followed
// through the director's state log and leaves its pictures in VELMORA_SHOT_DIR when that names a folder.
// Skipped without Xvfb or xdotool.
#include <gtest/gtest.h>

#include "platform/io/config_file.h"
#include "platform/io/image.h"
#include "platform/io/json.h"
#include "xvfb_fixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

bool is(const Json& s, const char* screen, const char* mode) {
    return s.value("screen", "") == screen && s.value("mode", "") == mode;
}

int64_t step_of(const Json& s) { return s.value("tut_step", int64_t(-1)); }

// Player 1's fighter as the state log shows it.
std::string p0_state(const Json& s) {
    return s.contains("p0") && s["p0"].is_object() ? s["p0"].value("state", "") : "";
}
double p0_x(const Json& s) { return s.contains("p0") && s["p0"].is_object() ? s["p0"].value("x", 0.0) : 0.0; }

}  // namespace

TEST(GuidedWindow, TheTutorialIsPlayedByKeysFromTheTitleToTheSelectScreen) {
    if (!window_tools()) GTEST_SKIP() << "needs Xvfb, xdotool and python3";
    WindowGame g({});
    ASSERT_TRUE(g.up());
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("screen", "") == "title"; }, "the title"));
    g.key("Right");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("menu_i", -1) == 8; }, "TUTORIAL"));
    g.key("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return is(s, "fight", "tutorial"); }, "the tutorial fight"));

    // Each step: the keys it asks for, pressed until the step moves on.
    struct Step {
        int64_t step;
        std::function<void()> act;
    };
    auto tap = [&](const std::string& k) { return [&g, k] { g.tap(k); }; };
    auto hold = [&](const std::string& k, int ms) {
        return [&g, k, ms] {
            g.down(k);
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            g.up(k);
        };
    };
    // Light, medium and heavy in a rhythm that chains, after closing in.
    auto combo = [&] {
        g.tap("d", 200);
        g.rhythm({"j", "k", "l"}, 0.06, 0.07);
    };
    auto grab = [&] {
        g.tap("d", 300);
        g.tap("j+k");
    };
    const std::vector<Step> steps = {
        {0, hold("d", 600)},   {1, tap("w")},          {2, hold("s", 500)}, {3, tap("j")},
        {4, tap("k")},         {5, tap("l")},          {6, combo},          {7, tap("i")},
        {8, grab},             {9, hold("a", 900)},    {10, hold("s", 900)}, {11, tap("w")},
        {12, tap("i+l")},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE("tutorial step " + std::to_string(st.step));
        ASSERT_TRUE(g.reach([&](const Json& s) { return step_of(s) == st.step; }, "the step"));
        if (st.step == 7) g.shot("tutorial_step");
        const bool passed = eventually(
            [&] {
                if (step_of(g.state()) > st.step) return true;
                st.act();
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                return step_of(g.state()) > st.step;
            },
            60.0);
        ASSERT_TRUE(passed) << g.state().dump();
    }
    // READY! stands for 200 ticks, then the select screen opens for a VS CPU fight.
    ASSERT_TRUE(g.reach([](const Json& s) { return is(s, "select", "cpu"); }, "the select screen", 40.0));
    // The tutorial is done: the first fight never asks again.
    g.key("Escape");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("screen", "") == "title"; }, "back on the title"));
    g.key("Left");
    g.key("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return is(s, "select", "cpu"); }, "straight to the select screen"));
    EXPECT_EQ(g.state().value("overlay", "?"), "");
}

TEST(GuidedWindow, MousePressesOnTheTouchControlsWalkAndAttack) {
    if (!window_tools()) GTEST_SKIP() << "needs Xvfb, xdotool and python3";
    WindowGame g({"--touch"});
    ASSERT_TRUE(g.up());
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("screen", "") == "title"; }, "the title"));
    g.key("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("overlay", "") == "tut_ask"; }, "the tutorial question"));
    g.key("Down");
    g.key("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return is(s, "select", "cpu"); }, "the select screen"));
    g.key("Return");
    ASSERT_TRUE(g.into_fight()) << g.state().dump();
    const double x0 = p0_x(g.state());

    // The stick's centre on a 1280x720 window, then a drag to the right past the dead zone.
    g.at(144, 547);
    g.mouse("mousedown 1");
    g.at(144 + 150, 547);
    EXPECT_TRUE(g.reach([](const Json& s) { return p0_state(s) == "walk"; }, "walking"));
    EXPECT_TRUE(g.reach([&](const Json& s) { return p0_x(s) > x0 + 0.3; }, "moved right"));
    g.shot("touch_fight");
    g.mouse("mouseup 1");
    EXPECT_TRUE(g.reach([](const Json& s) { return p0_state(s) != "walk"; }, "stopped"));
    // L, then H: pressed until the fighter is seen attacking (a hit from the CPU may be in the way).
    for (const auto& [x, y] : {std::pair{879, 618}, std::pair{1162, 618}}) {
        g.at(x, y);
        const bool attacked = eventually(
            [&] {
                g.mouse("mousedown 1");
                const bool seen = eventually([&] { return p0_state(g.state()) == "attack"; }, 0.6);
                g.mouse("mouseup 1");
                return seen;
            },
            12.0);
        EXPECT_TRUE(attacked) << g.state().dump();
    }
    // The pause box pauses.
    g.at(640, 180);
    g.mouse("click 1");
    EXPECT_TRUE(g.reach([](const Json& s) { return s.value("paused", false); }, "paused by the pause box"));
}

TEST(GuidedWindow, TrainingAndTrialsFightsShowTheirLines) {
    if (!window_tools()) GTEST_SKIP() << "needs Xvfb, xdotool and python3";
    WindowGame g({});
    ASSERT_TRUE(g.up());
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("screen", "") == "title"; }, "the title"));
    for (int i = 0; i < 6; ++i) g.key("Down");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("menu_i", -1) == 6; }, "TRAINING"));
    g.key("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return is(s, "select", "training"); }, "the select screen"));
    g.key("Return");
    ASSERT_TRUE(g.into_fight()) << g.state().dump();
    // Close in and strike until the training line shows a combo's damage.
    const bool struck = eventually(
        [&] {
            g.tap("d", 300);
            for (const char* k : {"j", "k", "l"}) {
                g.tap(k);
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
            }
            return g.state().value("train_last", 0.0) > 0.0;
        },
        60.0);
    ASSERT_TRUE(struck) << g.state().dump();
    g.tap("j");
    g.shot("training_fight");

    g.key("Escape");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("paused", false); }, "paused"));
    g.key("Up");
    g.key("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("screen", "") == "title"; }, "the title again"));
    g.key("Down");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("menu_i", -1) == 7; }, "COMBO TRIALS"));
    g.key("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return is(s, "select", "trials"); }, "the trials select screen"));
    g.key("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return is(s, "fight", "trials") && s.value("stepped", false); },
                        "the trials fight"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    g.shot("trials_box");
}

// From the title's SETTINGS, the TOUCH CONTROLS LAYOUT row opens the editor; a mouse drag moves a
// button and DONE saves it and comes back to that row; RESET then DONE saves the default layout.
TEST(GuidedWindow, TheLayoutEditorOpensFromSettingsAndSavesOnDone) {
    if (!window_tools()) GTEST_SKIP() << "needs Xvfb, xdotool and python3";
    WindowGame g({});
    ASSERT_TRUE(g.up());
    auto saved = [&] {
        ConfigFile c;
        c.load(g.dir.file("settings.cfg"));
        return c;
    };
    auto on_touch_row = [](const Json& s) {
        return s.value("overlay", "") == "settings" && s.value("overlay_i", -1) == 12;
    };
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("screen", "") == "title"; }, "the title"));
    for (int i = 0; i < 12; ++i) g.key("Down");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("menu_i", -1) == 12; }, "SETTINGS"));
    g.key("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("overlay", "") == "settings"; }, "the settings"));
    for (int i = 0; i < 12; ++i) g.key("Down");
    ASSERT_TRUE(g.reach(on_touch_row, "the TOUCH CONTROLS LAYOUT row"));
    g.key("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("overlay", "") == "touch_layout"; }, "the editor"));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));   // the layer shows on the next frame

    // Drag L (its default centre on 1280x720) up and left, then DONE (the last tool box).
    g.at(879, 618);
    g.mouse("mousedown 1");
    for (int k = 1; k <= 5; ++k) g.at(879 - 40 * k, 618 - 30 * k);
    g.mouse("mouseup 1");
    g.shot("touch_layout");
    g.at(994, 115);
    g.mouse("click 1");
    ASSERT_TRUE(g.reach(on_touch_row, "back on the TOUCH CONTROLS LAYOUT row"));
    const Json moved = saved().get_map("touch", "layout");
    ASSERT_TRUE(moved.contains("lp")) << read_all(g.dir.file("settings.cfg"));
    EXPECT_NEAR(moved["lp"][0].get<double>(), 679.0 / 1280.0, 0.02);
    EXPECT_NEAR(moved["lp"][1].get<double>(), 468.0 / 720.0, 0.02);

    // Reopened by the keys, RESET then DONE: every control back at its default place, saved.
    g.key("Return");
    ASSERT_TRUE(g.reach([](const Json& s) { return s.value("overlay", "") == "touch_layout"; }, "the editor again"));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    g.at(876, 115);
    g.mouse("click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    g.at(994, 115);
    g.mouse("click 1");
    ASSERT_TRUE(g.reach(on_touch_row, "back on the row after RESET"));
    EXPECT_TRUE(saved().get_map("touch", "layout").empty()) << read_all(g.dir.file("settings.cfg"));
}
