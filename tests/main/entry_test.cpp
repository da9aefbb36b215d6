// The root entry: which driver the user arguments start, and one clear line when there is none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/driver_registry.h"
#include "main/exe_run.h"

namespace velmora {
namespace {

// Follows the arguments from the raw argv to a driver, the usage text or a one-line refusal.
// user_args() and the registry are called in process; the other tests run the executable and
// compare its status and streams. The expected lists of drivers are built from this test program's
// own registry, so it must hold the same drivers as the executable.
TEST(Entry, UserArgumentsAreWhatFollowsTheSeparator) {
    char a0[] = "velmora", a1[] = "--verbose", a2[] = "--", a3[] = "--duel-test", a4[] = "--seed=3";
    char* with_sep[] = {a0, a1, a2, a3, a4};
    // With a separator, --verbose before it is dropped along with the program name; without one,
    // everything after the program name counts.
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
    // The known drivers close the line, in name order, so a misspelt name can be put right.
    std::string known;
    for (const auto& n : DriverRegistry::names()) known += (known.empty() ? "" : ", ") + n;
    struct Case { const char* args; int status; std::string line; };
    const Case cases[] = {
        {"--run=test/nothing_here", 2, "velmora: no driver named test/nothing_here (known: " + known + ")\n"},
        {"--run=../../etc/passwd", 2, "velmora: no driver named ../../etc/passwd (known: " + known + ")\n"},
        {"", 3, "velmora: no display here, so no window can open; the headless drivers run: --duel-test, --net-test, --run=test/...\n"},
    };
    for (const auto& c : cases) {
        if (std::string(c.args).empty() && DriverRegistry::find("game")) continue;   // the window game is built
        // Both display variables are removed so that the result is the same on a desktop as on a
        // machine without a screen.
        const auto r = test::run_velmora(c.args, "env -u DISPLAY -u WAYLAND_DISPLAY ");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.line) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // The expected lines come from the registry itself, so an empty list could match an equally
    // empty one; this fixed name rules that out. The comma after it also shows that another driver
    // follows.
    EXPECT_NE(known.find("test/duel_test, "), std::string::npos) << known;
}

TEST(Entry, HelpPrintsTheUsageAndEveryDriver) {
    for (const char* args : {"--help", "-- --help", "-h"}) {
        const auto r = test::run_velmora(args);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.err, "") << args;
        EXPECT_EQ(r.out.rfind("usage: velmora ", 0), 0u) << r.out;
        for (const char* flag : {"--duel-test", "--net-test", "--run=NAME"})
            EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
        std::string last = "drivers:";
        for (const auto& n : DriverRegistry::names()) last += (last == "drivers:" ? " " : ", ") + n;
        // The newlines on both sides make the list a whole line, so a driver missing from its end
        // or an extra one fails.
        EXPECT_NE(r.out.find("\n" + last + "\n"), std::string::npos) << r.out;
    }
    // A driver's own --help is the driver's.
    const auto net = test::run_velmora("--net-test --help");
    EXPECT_EQ(net.out.rfind("usage: velmora --net-test", 0), 0u) << net.out;
    const auto duel = test::run_velmora("--duel-test --help");
    EXPECT_EQ(duel.status, 0);
    EXPECT_EQ(duel.out.rfind("usage: velmora --duel-test", 0), 0u) << duel.out;
}

}  // namespace
}  // namespace velmora
