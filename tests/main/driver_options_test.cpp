// The drivers' shared option parsing: numbers at their bounds, teams and levels, and which
// arguments are a driver's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/driver_options.h"

namespace velmora {
namespace {

// Calls the parser's functions directly with literal text, so no process is started. Single values
// go through whole(), real(), teams() and levels(), where a refusal is an empty result; the last
// test gives a full argument list to of() and positional(). teams() can also fill an error object,
// whose fields tell which rule the text broke and where.
TEST(DriverOptions, WholeNumbersArePlainDigitsInRange) {
    struct Case { const char* text; int64_t lo, hi; std::optional<int64_t> want; };
    // Both bounds are inclusive: in 0 to 2, "2" passes and "3" does not. Leading zeros stay
    // decimal, so "007" is 7, but a plus sign or a leading space is refused. One past INT64_MAX
    // must come back empty, not wrapped or clamped.
    const Case cases[] = {
        {"0", 0, 2, 0}, {"2", 0, 2, 2}, {"3", 0, 2, std::nullopt}, {"007", 0, 10, 7},
        {"", 0, 2, std::nullopt}, {"-1", 0, 2, std::nullopt}, {"+1", 0, 2, std::nullopt}, {" 1", 0, 2, std::nullopt},
        {"1x", 0, 2, std::nullopt}, {"9223372036854775807", 0, INT64_MAX, INT64_MAX},
        {"9223372036854775808", 0, INT64_MAX, std::nullopt}, {"99999999999999999999999", 0, INT64_MAX, std::nullopt},
        {"-5", -10, 10, -5}, {"-9223372036854775808", INT64_MIN, 0, INT64_MIN}, {"-", -10, 10, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DriverOptions::whole(c.text, c.lo, c.hi), c.want) << "'" << c.text << "'";
}

TEST(DriverOptions, RealsAreWholeTextsInRangeAndNeverNaN) {
    struct Case { const char* text; std::optional<double> want; };
    const Case cases[] = {
        {"0", 0.0}, {"0.25", 0.25}, {"1", 1.0}, {"1e-1", 0.1}, {"1.5", std::nullopt}, {"-0.1", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"", std::nullopt}, {" 0.5", std::nullopt}, {"0.5s", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DriverOptions::real(c.text, 0.0, 1.0), c.want) << "'" << c.text << "'";
}

TEST(DriverOptions, TeamsNameKnownFightersUpToTheLimit) {
    const auto ok = DriverOptions::teams("kapi,mei:bao", 2);
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)[0], (std::vector<std::string>{"kapi", "mei"}));
    EXPECT_EQ((*ok)[1], (std::vector<std::string>{"bao"}));

    // The id after the comma in "kapi,:bao" is empty, and that counts as an unknown id, not as a
    // bad shape.
    struct Case { const char* text; DriverOptions::TeamsFault fault; };
    const Case bad[] = {
        {"kapi", DriverOptions::TeamsFault::shape}, {"kapi:bao:mei", DriverOptions::TeamsFault::shape},
        {"kapi:nobody", DriverOptions::TeamsFault::unknown_id}, {"kapi,:bao", DriverOptions::TeamsFault::unknown_id},
        {"kapi:bao,mei,zui", DriverOptions::TeamsFault::too_many},
    };
    for (const auto& c : bad) {
        DriverOptions::TeamsError e;
        EXPECT_FALSE(DriverOptions::teams(c.text, 2, &e)) << c.text;
        EXPECT_EQ(e.fault, c.fault) << c.text;
    }
    // Sides count from 0, so the three names after the colon belong to side 1. The same object is
    // passed to the next call, after which only its id is read.
    DriverOptions::TeamsError e;
    DriverOptions::teams("kapi:bao,mei,zui", 2, &e);
    EXPECT_EQ(e.side, 1);
    EXPECT_EQ(e.count, 3u);
    DriverOptions::teams("kapi:nobody", 2, &e);
    EXPECT_EQ(e.id, "nobody");
}

TEST(DriverOptions, LevelsAreTwoCpuLevels) {
    EXPECT_EQ(DriverOptions::levels("2:0"), (std::array<int64_t, 2>{2, 0}));
    for (const char* bad : {"3:1", "1", "1:1:1", "a:1", ":1", "-1:0"}) EXPECT_FALSE(DriverOptions::levels(bad)) << bad;
}

TEST(DriverOptions, TheArgumentsThatChooseADriverAreMains) {
    const std::vector<std::string> args = {"--seed=3", "--duel-test", "--run=test/moves", "--net-test", "--random-teams", "kapi"};
    const auto opts = DriverOptions::of(args);
    // Six arguments leave three: --duel-test, --run= and --net-test are dropped, and --seed=3,
    // --random-teams and kapi keep their order.
    ASSERT_EQ(opts.size(), 3u);
    EXPECT_EQ(opts[0].value_of("--seed"), "3");
    // A key must match whole; "--se" is only the start of "--seed" and finds nothing.
    EXPECT_FALSE(opts[0].value_of("--se"));
    EXPECT_FALSE(opts[1].has_value);
    EXPECT_EQ(opts[1].key, "--random-teams");
    EXPECT_FALSE(opts[1].value_of("--random-teams"));
    EXPECT_EQ(opts[2].text, "kapi");
    EXPECT_EQ(DriverOptions::positional(args), "kapi");
    EXPECT_FALSE(DriverOptions::positional({"--run=test/replay", "--x"}));
}

}  // namespace
}  // namespace velmora
