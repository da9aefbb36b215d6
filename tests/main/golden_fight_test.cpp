// Golden determinism check: fixed CPU-against-CPU fights must end exactly as they always have.
// Any change to a fight rule, a table, the CPU opponent, the checksum or a compiler flag that
// reaches the simulation (fused multiply-add, fast math) moves these numbers. When a rule changes on
// purpose, rerun the command below and paste the new lines in the same commit, saying why.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "main/exe_run.h"

namespace velmora {
namespace {

std::vector<std::string> match_lines(const std::string& out) {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("DUEL match=", 0) == 0) v.push_back(l);
    return v;
}

TEST(GoldenFight, FixedDuelsEndAsRecorded) {
    struct Case { const char* args; std::vector<std::string> lines; };
    const Case cases[] = {
        {"--duel-test --teams=kapi,bao:mei,zui --levels=2:2 --seed=7 --matches=2",
         {"DUEL match=1 teams=kapi,bao:mei,zui winner=0 frames=1885 hp=545.5:0.0 checksum=01aac87a",
          "DUEL match=2 teams=kapi,bao:mei,zui winner=0 frames=2943 hp=916.1:0.0 checksum=98c777a6"}},
        {"--duel-test --random-teams --levels=2:1 --seed=11 --matches=3",
         {"DUEL match=1 teams=she:mei,kalari winner=0 frames=2815 hp=872.9:0.0 checksum=f6ad862e",
          "DUEL match=2 teams=she:bao winner=0 frames=1827 hp=1311.8:0.0 checksum=5c639f2e",
          "DUEL match=3 teams=mei:yong,bao winner=1 frames=2383 hp=0.0:713.6 checksum=0ea925e0"}},
    };
    for (const auto& c : cases) {
        const auto r = test::run_velmora(c.args);
        ASSERT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_EQ(match_lines(r.out), c.lines) << c.args;
    }
}

}  // namespace
}  // namespace velmora
