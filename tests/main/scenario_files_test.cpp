// Every scenario file under tests/data (*.json): set-up, motion and control, strikes, whole fights.
// Each runs through the same code as the replay driver and is checked against the hand-computed
// expectations it carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "main/scenario.h"

namespace velmora {
namespace {

std::vector<std::string> scenario_files() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(VELMORA_TEST_DATA))
        if (e.path().extension() == ".json") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class ReplayScenario : public testing::TestWithParam<std::string> {};

TEST_P(ReplayScenario, MeetsItsExpectations) {
    std::string err;
    auto sc = Scenario::load(std::string(VELMORA_TEST_DATA) + "/" + GetParam(), err);
    ASSERT_TRUE(sc) << err;
    ASSERT_TRUE(sc->expect.is_array() && !sc->expect.empty()) << "scenario without expectations";
    for (const auto& f : sc->check()) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Data, ReplayScenario, testing::ValuesIn(scenario_files()),
                         [](const testing::TestParamInfo<std::string>& i) {
                             std::string n = i.param.substr(0, i.param.size() - 5);
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// The checker itself must notice a wrong expectation, or every scenario above passes vacuously.
TEST(ReplayScenarioCheck, ReportsUnmetExpectations) {
    std::string err;
    auto sc = Scenario::parse(nlohmann::json::parse(R"({
        "teams": [["kapi"], ["bao"]], "inputs": [[4, 0]], "frames": 44,
        "expect": [
            {"frame": 43, "event": {"type": "land"}},
            {"frame": 44, "no_event": "land"},
            {"frame": 44, "types": []},
            {"frame": 44, "fighter": 0, "fields": {"state": "jump"}},
            {"frame": 44, "match": {"timer": 1}},
            {"frame": 44, "fighter": 0, "fields": {"state": "idle", "y": 0.0}}
        ]})"), err);
    ASSERT_TRUE(sc) << err;
    auto fails = sc->check();
    EXPECT_EQ(fails.size(), 5u);
    for (const auto& f : fails) EXPECT_EQ(f.find("expect[5]"), std::string::npos) << f;
}

}  // namespace
}  // namespace velmora
