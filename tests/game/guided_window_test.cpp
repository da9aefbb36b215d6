// Played as a new player would, in the real window under Xvfb: the tutorial by keys from the title to
// the select screen; a VS CPU fight walked and fought with mouse presses on the touch controls; and a
// training and a trials fight. Each run is followed through the director's state log and leaves its
// pictures in VELMORA_SHOT_DIR when that names a folder. Skipped without Xvfb or xdotool.
#include <gtest/gtest.h>

#include "platform/io/image.h"
#include "platform/io/json.h"
#include "xvfb_fixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

Json last_state(const std::string& path) {
    std::ifstream f(path);
    std::string line, last;
    while (std::getline(f, line))
        if (!line.empty()) last = line;
    Json j = Json::parse(last, nullptr, false);
    return j.is_object() ? j : Json::object();
}

// One game in a window of its own X server, driven by xdotool.
struct WindowGame {
    TempUserDir dir;
    Xvfb xvfb{dir};
    std::string log = dir.file("state.jsonl");
    std::string win;
    pid_t pid = -1;

    explicit WindowGame(const std::vector<std::string>& args) {
        if (!xvfb.ok()) return;
        // Quality pinned at 1: these runs test the flow, and multisampling would halve their frame rate.
        std::vector<std::string> argv = {VELMORA_EXE, "--quality=1"};
        argv.insert(argv.end(), args.begin(), args.end());
        pid = spawn(argv,
                    {"DISPLAY=" + xvfb.display, "SDL_AUDIODRIVER=dummy", "VELMORA_USER_DIR=" + dir.path,
                     "VELMORA_STATE_LOG=" + log, "PATH=/usr/bin:/bin"},
                    dir.file("game.txt"));
        if (pid > 0) win = xvfb.x("timeout 30 xdotool search --sync --name '^VELMORA$' 2>/dev/null | head -1");
        if (!win.empty()) xvfb.x("xdotool windowfocus --sync " + win);
    }
    ~WindowGame() {
        if (pid <= 0) return;
        if (!win.empty()) xvfb.x("python3 " + helper() + " close " + win);
        wait_for(pid, 15.0);
    }
    static std::string helper() { return std::string(VELMORA_SOURCE_DIR) + "/tests/game/x11_window.py"; }
    Json state() const { return last_state(log); }
    void key(const std::string& k) { xvfb.x("xdotool key --window " + win + " " + k); }
    void down(const std::string& k) { xvfb.x("xdotool keydown --window " + win + " " + k); }
    void up(const std::string& k) { xvfb.x("xdotool keyup --window " + win + " " + k); }
    // A press held long enough for a fixed tick to see it ("a+b" presses both together).
    void tap(const std::string& k, int ms = 60) {
        down(k);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        up(k);
    }
    // Presses in a rhythm, timed by one xdotool run so a busy machine does not stretch the gaps.
    void rhythm(const std::vector<std::string>& keys, double hold, double gap) {
        std::string cmd = "xdotool";
        for (const auto& k : keys)
            cmd += " keydown --window " + win + " " + k + " sleep " + std::to_string(hold) + " keyup --window " + win +
                   " " + k + " sleep " + std::to_string(gap);
        xvfb.x(cmd);
    }
    void mouse(const std::string& what) { xvfb.x("xdotool " + what); }
    void at(double x, double y) { mouse("mousemove --window " + win + " " + std::to_string(int(x)) + " " + std::to_string(int(y))); }
    bool reach(const std::function<bool(const Json&)>& want, const std::string& what, double seconds = 20.0) {
        const bool ok = eventually([&] { return want(state()); }, seconds);
        EXPECT_TRUE(ok) << what << "; last state " << state().dump() << "\n" << read_all(dir.file("game.txt"));
        return ok;
    }
    // Enter skips each intro shot once the warm-up is over.
    bool into_fight() {
        return eventually(
            [&] {
                const Json s = state();
                if (s.value("screen", "") == "fight" && s.value("stepped", false)) return true;
                if (s.value("screen", "") == "intro" && !s.value("warming", true)) key("Return");
                return false;
            },
            25.0);
    }
    // Saves the window's picture, checks its size and that it is more than a flat fill.
    void shot(const std::string& name) {
        const char* keep = std::getenv("VELMORA_SHOT_DIR");
        const std::string path = (keep && *keep ? std::string(keep) : dir.path) + "/" + name + ".png";
        const std::string out = xvfb.x("python3 " + helper() + " shot " + win + " " + path);
        int w = 0, h = 0, colours = 0;
        ASSERT_EQ(std::sscanf(out.c_str(), "%dx%d colours=%d", &w, &h, &colours), 3) << out;
        EXPECT_EQ(w, 1280) << name;
        EXPECT_EQ(h, 720) << name;
        EXPECT_GT(colours, 40) << name;
    }
};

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
    ASSERT_FALSE(g.win.empty()) << read_all(g.dir.file("game.txt"));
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
            30.0);
        ASSERT_TRUE(passed) << g.state().dump();
    }
    // READY! stands for 200 ticks, then the select screen opens for a VS CPU fight.
    ASSERT_TRUE(g.reach([](const Json& s) { return is(s, "select", "cpu"); }, "the select screen", 15.0));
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
    ASSERT_FALSE(g.win.empty()) << read_all(g.dir.file("game.txt"));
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
    ASSERT_FALSE(g.win.empty()) << read_all(g.dir.file("game.txt"));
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
        20.0);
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
