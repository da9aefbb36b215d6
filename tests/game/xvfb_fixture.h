// The real window under Xvfb for the menu and capture tests: a private X display, the game started
// in it with its own user folder, xdotool to send keys, and the state log the director keeps when
// VELMORA_STATE_LOG names a file.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace velmora::test
