// Played as a new player would, in the real window under Xvfb: key presses sent to the window go from
// the title through the tutorial question and the select screen into a VS CPU fight, pause it and
// quit to the title; every screen is checked through the director's state log. Skipped without Xvfb
// or xdotool.
#include <gtest/gtest.h>

#include "platform/io/json.h"
#include "xvfb_fixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// The last state line the director logged.
Json last_state(const std::string& path) {
    std::ifstream f(path);
    std::string line, last;
    while (std::getline(f, line))
        if (!line.empty()) last = line;
    Json j = Json::parse(last, nullptr, false);
    return j.is_object() ? j : Json::object();
}

}  // namespace

TEST(MenuWindow, KeysLeadFromTheTitleIntoAVsCpuFightAndBack) {
    if (!window_tools()) GTEST_SKIP() << "needs Xvfb, xdotool and python3";
    TempUserDir dir;
    Xvfb xvfb(dir);
    ASSERT_TRUE(xvfb.ok()) << read_all(dir.file("xvfb.txt"));
    const std::string log = dir.file("state.jsonl");
    const pid_t game = spawn({VELMORA_EXE, "--quality=1"},  // the flow is tested, not multisampling
                             {"DISPLAY=" + xvfb.display, "SDL_AUDIODRIVER=dummy", "VELMORA_USER_DIR=" + dir.path,
                              "VELMORA_STATE_LOG=" + log, "PATH=/usr/bin:/bin"},
                             dir.file("game.txt"));
    ASSERT_GT(game, 0);
    const std::string win = xvfb.x("timeout 30 xdotool search --sync --name '^VELMORA$' 2>/dev/null | head -1");
    ASSERT_FALSE(win.empty()) << read_all(dir.file("game.txt"));
    xvfb.x("xdotool windowfocus --sync " + win);
    auto state = [&] { return last_state(log); };
    auto press = [&](const char* key) { xvfb.x(std::string("xdotool key ") + key); };
    auto reach = [&](const std::function<bool(const Json&)>& want, const char* what) {
        const bool ok = eventually([&] { return want(state()); }, 20.0);
        EXPECT_TRUE(ok) << what << "; last state " << state().dump() << "\n" << read_all(dir.file("game.txt"));
        return ok;
    };

    ASSERT_TRUE(reach([](const Json& s) { return s.value("screen", "") == "title"; }, "the title"));
    press("Return");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("overlay", "") == "tut_ask"; }, "the tutorial question"));
    press("Down");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("overlay_i", -1) == 1; }, "NO - JUST FIGHT"));
    press("Return");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("screen", "") == "select" && s.value("mode", "") == "cpu"; },
                      "the select screen"));
    press("Right");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("sel_i", -1) == 1; }, "the cursor on bao"));
    press("Return");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("screen", "") == "intro"; }, "the intro"));
    EXPECT_EQ(state()["sel"], Json::array({"bao"}));
    // Enter skips each intro shot once the warm-up is over.
    const bool fight = eventually(
        [&] {
            const Json s = state();
            if (s.value("screen", "") == "fight") return true;
            if (!s.value("warming", true)) press("Return");
            return false;
        },
        20.0);
    ASSERT_TRUE(fight) << state().dump();
    ASSERT_TRUE(reach([](const Json& s) { return s.value("stepped", false); }, "the fight stepping"));
    press("Escape");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("paused", false); }, "the pause menu"));
    press("Up");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("pause_i", -1) == 4; }, "QUIT TO TITLE"));
    press("Return");
    ASSERT_TRUE(reach([](const Json& s) { return s.value("screen", "") == "title" && !s.value("paused", true); },
                      "back on the title"));

    const std::string helper = std::string(VELMORA_SOURCE_DIR) + "/tests/game/x11_window.py";
    xvfb.x("python3 " + helper + " close " + win);
    EXPECT_EQ(wait_for(game, 15.0), 0) << read_all(dir.file("game.txt"));
}
