// The root entry: which driver the user arguments start, and one clear line when there is none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/driver_registry.h"
#include "main/exe_run.h"

namespace velmora {
namespace {

TEST(Entry, UserArgumentsAreWhatFollowsTheSeparator) {
    char a0[] = "velmora", a1[] = "--verbose", a2[] = "--", a3[] = "--duel-test", a4[] = "--seed=3";
    char* with_sep[] = {a0, a1, a2, a3, a4};
    EXPECT_EQ(user_args(5, with_sep), (std::vector<std::string>{"--duel-test", "--seed=3"}));
    char* without[] = {a0, a3, a4};
    EXPECT_EQ(user_args(3, without), (std::vector<std::string>{"--duel-test", "--seed=3"}));
}

TEST(Entry, EveryDriverTheDocsNameIsCompiledIn) {
    const auto names = DriverRegistry::names();
    for (const char* n : {"test/duel_test", "test/net_test", "test/replay", "test/moves", "test/render", "test/sound"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

TEST(Entry, UnknownDriversAndTheMissingGameFailWithOneLine) {
    struct Case { const char* args; int status; const char* line; };
    const Case cases[] = {
        {"--run=test/nothing_here", 2, "velmora: no driver named test/nothing_here\n"},
        {"--run=../../etc/passwd", 2, "velmora: no driver named ../../etc/passwd\n"},
        {"", 3, "velmora: no display here, so no window can open; the headless drivers run: --duel-test, --net-test, --run=test/...\n"},
    };
    for (const auto& c : cases) {
        const auto r = test::run_velmora(c.args, "env -u DISPLAY -u WAYLAND_DISPLAY ");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.line) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

}  // namespace
}  // namespace velmora
