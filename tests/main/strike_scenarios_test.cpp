// Strike timelines as scenario files (tests/data/strike_*.json): hits, guards, parries, counter hits,
// punishes, combos, cancels, supers, weapons, knockdowns, walls and juggles, run through the same code
// as the replay driver and checked against the hand-computed expectations they carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "main/scenario.h"

namespace velmora {
namespace {

std::vector<std::string> strike_files() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(VELMORA_TEST_DATA)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".json" && name.rfind("strike_", 0) == 0) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class StrikeScenario : public testing::TestWithParam<std::string> {};

TEST_P(StrikeScenario, MeetsItsExpectations) {
    std::string err;
    auto sc = Scenario::load(std::string(VELMORA_TEST_DATA) + "/" + GetParam(), err);
    ASSERT_TRUE(sc) << err;
    ASSERT_TRUE(sc->expect.is_array() && !sc->expect.empty()) << "scenario without expectations";
    for (const auto& f : sc->check()) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Data, StrikeScenario, testing::ValuesIn(strike_files()),
                         [](const testing::TestParamInfo<std::string>& i) {
                             std::string n = i.param.substr(0, i.param.size() - 5);
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
}  // namespace velmora
