// The window game under Xvfb: a 1280x720 window shows the title backdrop and the program ends
// cleanly when the window is asked to close; without a display it says so and fails. Skipped when
// Xvfb, xdotool or python3 are missing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "director_fixture.h"

extern char** environ;

namespace {

bool on_path(const char* tool) {
    const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

std::string shell(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out_file) {
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, a.data(), e.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// The exit status of pid within the time, or -1 (then it is killed).
int wait_for(pid_t pid, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::string read_all(const std::string& path) {
    std::ifstream f(path);
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return s;
}

}  // namespace

TEST(DirectorWindow, TitleWindowOpensAtItsSizeAndClosesCleanly) {
    if (!on_path("Xvfb") || !on_path("xdotool") || !on_path("python3"))
        GTEST_SKIP() << "needs Xvfb, xdotool and python3";
    velmora::test::TempUserDir dir;
    int n = 90;
    while (n < 140 && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    const std::string display = ":" + std::to_string(n);
    const pid_t xvfb = spawn({shell("command -v Xvfb"), display, "-screen", "0", "1400x900x24", "-nolisten", "tcp"},
                             {}, dir.file("xvfb.txt"));
    ASSERT_GT(xvfb, 0);
    for (int i = 0; i < 100 && !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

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
    kill(xvfb, SIGTERM);
    wait_for(xvfb, 5.0);
}

TEST(DirectorWindow, WithoutADisplayItSaysSoInOneLine) {
    velmora::test::TempUserDir dir;
    const pid_t game = spawn({VELMORA_EXE}, {"SDL_AUDIODRIVER=dummy", "VELMORA_USER_DIR=" + dir.path}, dir.file("out.txt"));
    ASSERT_GT(game, 0);
    const int rc = wait_for(game, 15.0);
    EXPECT_GT(rc, 0);
    const std::string out = read_all(dir.file("out.txt"));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
}
