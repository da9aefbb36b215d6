// The real window under Xvfb for the menu and capture tests: a private X display, the game started
// in it with its own user folder, xdotool to send keys, and the state log the director keeps when
// VELMORA_STATE_LOG names a file.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "director_fixture.h"
#include "platform/io/config_file.h"
#include "platform/io/json.h"

extern char** environ;

namespace velmora::test {

inline bool on_path(const char* tool) {
    const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

inline std::string shell(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out_file) {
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
inline int wait_for(pid_t pid, double seconds) {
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

inline std::string read_all(const std::string& path) {
    std::ifstream f(path);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A private X server for one test; stopped with the object. The server picks a free display itself
// and reports it (-displayfd), so tests running side by side never share one.
struct Xvfb {
    std::string display;
    pid_t pid = -1;
    explicit Xvfb(const TempUserDir& dir) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        const std::string exe = shell("command -v Xvfb");
        std::vector<std::string> argv = {exe, "-displayfd", "3", "-screen", "0", "1400x900x24", "-nolisten", "tcp"};
        std::vector<char*> a;
        for (auto& s : argv) a.push_back(s.data());
        a.push_back(nullptr);
        char* env[] = {nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, dir.file("xvfb.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
        if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, a.data(), env) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        std::string number;
        char c = 0;
        // The number arrives once the server listens; a server that fails closes the pipe.
        while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            wait_for(pid, 5.0);
        }
    }
    bool ok() const { return pid > 0 && !display.empty(); }
    std::string x(const std::string& cmd) const { return shell("DISPLAY=" + display + " " + cmd); }
};

inline bool window_tools() { return on_path("Xvfb") && on_path("xdotool") && on_path("python3"); }

// Polls until pred holds or the time runs out.
inline bool eventually(const std::function<bool()>& pred, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return pred();
}

// The last state line the director logged (VELMORA_STATE_LOG).
inline Json last_state(const std::string& path) {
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
    ~WindowGame() { close(); }
    // Whether the X server and the game's window came up; a failure carries the log that says why.
    ::testing::AssertionResult up() const {
        if (!xvfb.ok()) return ::testing::AssertionFailure() << read_all(dir.file("xvfb.txt"));
        if (win.empty()) return ::testing::AssertionFailure() << read_all(dir.file("game.txt"));
        return ::testing::AssertionSuccess();
    }
    // Asks the window to close; the game's exit status (-1 when it had to be killed).
    int close() {
        if (pid <= 0) return -1;
        if (!win.empty()) xvfb.x("python3 " + helper() + " close " + win);
        const int rc = wait_for(pid, 15.0);
        pid = -1;
        return rc;
    }
    static std::string helper() { return std::string(VELMORA_SOURCE_DIR) + "/tests/game/x11_window.py"; }
    Json state() const { return last_state(log); }
    // The settings file as the game last saved it.
    ConfigFile saved_settings() const {
        ConfigFile c;
        c.load(dir.file("settings.cfg"));
        return c;
    }
    void key(const std::string& k) { xvfb.x("xdotool key --window " + win + " " + k); }
    // Presses to whatever window has the focus, the way a keyboard sends them (key() sends to the game's
    // window itself).
    void press(const std::string& k, int times = 1) {
        for (int i = 0; i < times; ++i) xvfb.x("xdotool key " + k);
    }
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
    bool reach(const std::function<bool(const Json&)>& want, const std::string& what, double seconds = 60.0) {
        const bool ok = eventually([&] { return want(state()); }, seconds);
        EXPECT_TRUE(ok) << what << "; last state " << state().dump() << "\n" << read_all(dir.file("game.txt"));
        return ok;
    }
    // Enter on the title (pressed as by press()) brings the tutorial question; false once either fails to come.
    bool title_to_tutorial_question() {
        if (!reach([](const Json& s) { return s.value("screen", "") == "title"; }, "the title")) return false;
        press("Return");
        return reach([](const Json& s) { return s.value("overlay", "") == "tut_ask"; }, "the tutorial question");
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

}  // namespace velmora::test
