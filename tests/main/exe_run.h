// Runs the built game executable for the driver tests: exit status, standard output and error apart.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace velmora::test {

struct ExeRun {
    int status = -1;   // exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// args are passed to the shell as written (quote paths yourself); env is a prefix such as "A=1 ".
inline ExeRun run_velmora(const std::string& args, const std::string& env = "") {
    ExeRun r;
    char err_path[] = "/tmp/velmora_test_err_XXXXXX";
    const int fd = mkstemp(err_path);
    if (fd < 0) return r;
    close(fd);
    const std::string cmd = env + "'" + VELMORA_EXE + "' " + args + " 2>'" + err_path + "'";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::ifstream e(err_path);
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    std::remove(err_path);
    return r;
}

}  // namespace velmora::test
