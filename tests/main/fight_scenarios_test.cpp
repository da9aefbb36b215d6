// Whole-fight scenario files (grapples, projectiles, assists, tags, knockouts, time-outs), run through
// the same code as the replay driver and checked against the expectations they carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "main/scenario.h"

namespace velmora {
namespace {

// Makes one test out of each fight_*.json in the test data folder, so a new scenario needs no code
// here. The names are listed when the tests are registered; each test then loads its file and
// reports every text that check() returns as a failure.
std::vector<std::string> fight_files() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(VELMORA_TEST_DATA)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".json" && name.rfind("fight_", 0) == 0) out.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the test order stable.
    std::sort(out.begin(), out.end());
    return out;
}

class FightScenario : public testing::TestWithParam<std::string> {};

TEST_P(FightScenario, MeetsItsExpectations) {
    std::string err;
    auto sc = Scenario::load(std::string(VELMORA_TEST_DATA) + "/" + GetParam(), err);
    ASSERT_TRUE(sc) << err;
    ASSERT_TRUE(sc->expect.is_array() && !sc->expect.empty()) << "scenario without expectations";
    for (const auto& f : sc->check()) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Data, FightScenario, testing::ValuesIn(fight_files()),
                         [](const testing::TestParamInfo<std::string>& i) {
                             // Cuts the five characters of ".json", which fight_files()
                             // guarantees. Test names allow only letters, digits and underscores,
                             // so "fight_a-b.json" becomes "fight_a_b".
                             std::string n = i.param.substr(0, i.param.size() - 5);
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
}  // namespace velmora
