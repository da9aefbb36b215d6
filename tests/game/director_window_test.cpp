// The window game under Xvfb: a 1280x720 window shows the title backdrop and the program ends
// cleanly when the window is asked to close; without a display it says so and fails. Skipped when
// Xvfb, xdotool or python3 are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "xvfb_fixture.h"

using namespace velmora::test;

TEST(DirectorWindow, TitleWindowOpensAtItsSizeAndClosesCleanly) {
    if (!window_tools()) GTEST_SKIP() << "needs Xvfb, xdotool and python3";
    TempUserDir dir;
    Xvfb xvfb(dir);
    ASSERT_TRUE(xvfb.ok()) << read_all(dir.file("xvfb.txt"));
    const std::string display = xvfb.display;
    const std::vector<std::string> env = {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
                                          "VELMORA_USER_DIR=" + dir.path, "PATH=/usr/bin:/bin"};
    const pid_t game = spawn({VELMORA_EXE}, env, dir.file("game.txt"));
    ASSERT_GT(game, 0);
    const std::string x = "DISPLAY=" + display + " ";
    const std::string win = shell(x + "timeout 30 xdotool search --sync --name '^VELMORA$' 2>/dev/null | head -1");
    ASSERT_FALSE(win.empty()) << read_all(dir.file("game.txt"));
    EXPECT_NE(shell(x + "xdotool getwindowgeometry " + win).find("Geometry: 1280x720"), std::string::npos);
    // The first frames wait for the arena and the sounds to load, which takes a while on a busy machine.
    const std::string helper = std::string(VELMORA_SOURCE_DIR) + "/tests/game/x11_window.py";
    std::string shot;
    int w = 0, h = 0, colours = 0;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (colours <= 40 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        shot = shell(x + "python3 " + helper + " shot " + win + " " + dir.file("title.png"));
        ASSERT_EQ(std::sscanf(shot.c_str(), "%dx%d colours=%d", &w, &h, &colours), 3) << shot;
    }
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_GT(colours, 40) << "a painted backdrop and title, not an empty window";
    shell(x + "python3 " + helper + " close " + win);
    EXPECT_EQ(wait_for(game, 15.0), 0) << read_all(dir.file("game.txt"));
}

TEST(DirectorWindow, WithoutADisplayItSaysSoInOneLine) {
    TempUserDir dir;
    const pid_t game = spawn({VELMORA_EXE}, {"SDL_AUDIODRIVER=dummy", "VELMORA_USER_DIR=" + dir.path}, dir.file("out.txt"));
    ASSERT_GT(game, 0);
    const int rc = wait_for(game, 15.0);
    EXPECT_GT(rc, 0);
    const std::string out = read_all(dir.file("out.txt"));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
}
