// The test/moves data driver, run as the real executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "main/exe_run.h"

namespace {

using velmora::test::ExeRun;

ExeRun run_exe(const std::string& args) { return velmora::test::run_velmora(args); }

TEST(MovesDriver, PrintsTheBuiltSetAsOneJsonObject) {
    const ExeRun r = run_exe("--run=test/moves bao");
    ASSERT_EQ(r.status, 0);
    const auto j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out.substr(0, 200);
    ASSERT_TRUE(j.is_object());

    const auto& order = j.at("order");
    ASSERT_EQ(order.size(), 30u);
    EXPECT_EQ(order.front(), "L0");
    EXPECT_EQ(order[14], "s4");
    EXPECT_EQ(order.back(), "wdraw");
    EXPECT_EQ(j.size(), 31u);  // every move key plus "order"
    for (const auto& k : order) EXPECT_TRUE(j.contains(k.get<std::string>())) << k;

    const auto& l0 = j.at("L0");
    EXPECT_EQ(l0.at("startup"), 5);
    EXPECT_NEAR(l0.at("dmg").get<double>(), 29.7, 1e-9);
    EXPECT_EQ(l0.at("name"), "Tiger Swipe");
    EXPECT_EQ(l0.at("adv_hit"), 7);
    EXPECT_EQ(l0.at("adv_block"), 3);
    EXPECT_EQ(l0.size(), 40u);  // the 38 base keys and the two advantages; no absent extras
    EXPECT_FALSE(l0.contains("beats"));
    EXPECT_FALSE(l0.contains("weapon"));

    const auto& g1 = j.at("g1");
    EXPECT_EQ(g1.at("beats"), (nlohmann::json{"claw", "claw"}));
    EXPECT_NEAR(g1.at("beat_dmg").get<double>(), 17.82, 1e-9);
    EXPECT_EQ(g1.at("tech"), true);
    EXPECT_EQ(j.at("s4").at("prop"), "rings");
    EXPECT_EQ(j.at("rv").at("into"), "rvg");
    EXPECT_EQ(j.at("wdraw").at("wdraw"), true);

    // Keys are written in alphabetical order.
    const auto first = r.out.find("\"H0\"");
    const auto later = r.out.find("\"L0\"");
    EXPECT_LT(first, later);
}

TEST(MovesDriver, BadArgumentsGiveOneLineAndStatusTwo) {
    const ExeRun unknown = run_exe("--run=test/moves nobody");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "moves: unknown fighter id nobody\n");
    EXPECT_EQ(unknown.out, "");

    const ExeRun missing = run_exe("--run=test/moves");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err.find("moves: missing fighter id"), 0u) << missing.err;
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
}

}  // namespace
