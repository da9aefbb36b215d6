// The network driver (--net-test), run as the real executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "main/exe_run.h"

namespace {

using velmora::test::ExeRun;

ExeRun run_exe(const std::string& args) { return velmora::test::run_velmora(args); }

// The key=value fields of every output line that starts with `head` (its own ones included).
std::vector<std::map<std::string, std::string>> lines(const std::string& out, const std::string& head) {
    std::vector<std::map<std::string, std::string>> got;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) != 0) continue;
        std::map<std::string, std::string> kv;
        std::istringstream words(line);
        for (std::string w; words >> w;)
            if (auto eq = w.find('='); eq != std::string::npos) kv[w.substr(0, eq)] = w.substr(eq + 1);
        got.push_back(kv);
    }
    return got;
}

}  // namespace

TEST(NetDriver, TagTeamRoundsAgreeAt100msWithJitterAndLoss) {
    const ExeRun r = run_exe("--net-test --latency=100 --jitter=30 --loss=0.1 --teams=kapi,bao:mei,zui --rounds=3 --seed=2");
    EXPECT_EQ(r.status, 0) << r.out;
    const auto rounds = lines(r.out, "NETTEST round=");
    ASSERT_EQ(rounds.size(), 3u) << r.out;
    int64_t rollbacks = 0;
    for (const auto& kv : rounds) {
        SCOPED_TRACE(testing::Message() << "round " << kv.at("round"));
        EXPECT_EQ(kv.at("desyncs"), "0");
        EXPECT_EQ(kv.at("checksum0"), kv.at("checksum1"));
        EXPECT_LE(std::stoll(kv.at("max_depth")), 8);
        EXPECT_GT(std::stoll(kv.at("frames")), 0);
        rollbacks += std::stoll(kv.at("rollbacks"));
    }
    EXPECT_GT(rollbacks, 0);   // the latency was felt
    const auto summary = lines(r.out, "NETTEST SUMMARY ");
    ASSERT_EQ(summary.size(), 1u) << r.out;
    EXPECT_EQ(summary[0].at("rounds"), "3");
    EXPECT_EQ(summary[0].at("desyncs"), "0");
    EXPECT_EQ(summary[0].at("equal"), "true");
}

TEST(NetDriver, BadOptionIsOneLineAndExitCode2) {
    const ExeRun r = run_exe("--net-test --loss=1.5");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "NETTEST error: bad --loss (a fraction 0..1): --loss=1.5\n");
}

TEST(NetDriver, RealSocketsRefuseTheSimulatedLinksOptions) {
    for (const char* args : {"--link=enet --latency=50", "--loss=0.1 --link=enet", "--link=enet --seed=4 --jitter=3"}) {
        const ExeRun r = run_exe(std::string("--net-test ") + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(r.out.rfind("NETTEST error: --link=enet plays over real sockets; ", 0), 0u) << r.out;
    }
    EXPECT_NE(run_exe("--net-test --link=enet --jitter=3 --seed=4").out.find(": --jitter=3\n"), std::string::npos);
    // The loopback takes them as before.
    EXPECT_EQ(run_exe("--net-test --link=loopback --latency=0 --rounds=1 --frames=60").status, 0);
}
