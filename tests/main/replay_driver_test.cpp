// The test/replay driver run as the real executable: its output lines and its refusals of bad files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "main/exe_run.h"

namespace {

using ReplayRun = velmora::test::ExeRun;

// Per-process names: ctest runs the tests of this file in parallel processes.
std::string temp_path(const std::string& name) {
    return testing::TempDir() + "velmora_" + std::to_string(getpid()) + "_" + name;
}

ReplayRun replay(const std::string& file_arg) { return velmora::test::run_velmora("--run=test/replay " + file_arg); }

std::string write_temp(const std::string& name, const std::string& text) {
    const std::string path = temp_path(name);
    std::ofstream(path) << text;
    return "'" + path + "'";
}

std::vector<nlohmann::json> lines_of(const std::string& out) {
    std::vector<nlohmann::json> v;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) v.push_back(nlohmann::json::parse(line, nullptr, false));
    return v;
}

TEST(ReplayDriver, PrintsEventLinesAndDumpedStates) {
    const ReplayRun r = replay(write_temp("replay_ok.json", R"({
        "teams": [["kapi"], ["bao"]], "inputs": [[4, 0]], "frames": 44, "dump_at": [0, 44],
        "set": [{"before": 1, "match": {"timer": 100}}]})"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0]["frame"], 0);
    EXPECT_EQ(lines[0]["state"]["match"]["timer"], 5940);
    EXPECT_EQ(lines[0]["state"]["fighters"].size(), 2u);
    EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"frame": 44, "events": [{"type": "land", "side": 0, "x": -2.0, "rec": 0}]})"));
    EXPECT_EQ(lines[2]["frame"], 44);
    EXPECT_EQ(lines[2]["state"]["match"]["timer"], 56);
    EXPECT_EQ(lines[2]["state"]["fighters"][0]["state"], "idle");
    // Keys are written in alphabetical order.
    EXPECT_EQ(r.out.substr(0, 10), "{\"frame\":0");
}

TEST(ReplayDriver, AnyInputWordIsAccepted) {
    std::string inputs;
    for (int i = 0; i < 300; ++i) inputs += std::string(i ? "," : "") + "[" + std::to_string(i * 2221 % 65536) + "," + std::to_string(65535 - i) + "]";
    const ReplayRun r = replay(write_temp("replay_words.json", R"({"teams": [["kapi", "mei"], ["bao"]], "inputs": [)" + inputs + "]}"));
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(ReplayDriver, RefusesBadScenariosWithOneLineAndNoSteps) {
    struct Case {
        const char* text;
        const char* names;   // part of the error line
    };
    const Case cases[] = {
        {R"({"teams": [["kapi"], ["nobody"]]})", "unknown fighter id"},
        {R"({"teams": [["kapi"], ["bao"]], "set": [{"before": 1, "fighter": 0, "fields": {"xx": 1.0}}]})", "unknown field"},
        {R"({"teams": [["kapi"], ["bao"]], "set": [{"before": 1, "match": {"timerr": 1}}]})", "unknown field"},
        {R"({"teams": [["kapi"], ["bao"]], "set": [{"before": 1, "fighter": 0, "fields": {"x": "left"}}]})", "x"},
        {R"({"teams": [["kapi"], ["bao"]], "set": [{"before": 1, "fighter": 0, "fields": {"move": "Q9"}}]})", "unknown move key"},
        {R"({"teams": [["kapi"], ["bao"]], "set": [{"before": 1, "fighter": 5, "fields": {}}]})", "fighter"},
        {R"({"teams": [["kapi"], ["bao"]], "set": [{"before": 1, "fighter": 0, "fields": {"hist": [1,2,3,4,5,6,7,8,9,1,2,3,4,5,6,7,8,9,1,2,3,4,5,6,7,8,9,1,2,3,4,5,6,7,8,9,1,2,3,4,5]}}]})", "hist"},
        {R"({"teams": [["kapi"], ["bao"]], "set": [{"before": 1, "match": {"active": [3, 0]}}]})", "active"},
        {R"({"teams": [["kapi"], ["bao"]], "inputs": [[65536, 0]]})", "inputs[0]"},
        {R"({"teams": [["kapi"], ["bao"]], "inputs": [[1]]})", "inputs[0]"},
        {R"({"teams": [["kapi"], ["bao"]], "frames": -1})", "frames"},
        {R"({"teams": [["kapi"], ["bao"]], "frames": 5, "dump_at": [6]})", "dump_at"},
        {R"({"teams": [["kapi"]]})", "teams"},
        {R"({"teams": [[], ["bao"]]})", "team 0"},
        {R"({"teams": [["kapi"], ["bao"]], "speed": 2})", "unknown scenario key"},
        {R"([1, 2])", "object"},
        {R"({"teams": [["kapi"], ["bao"]], )", "not valid JSON"},
    };
    for (const auto& c : cases) {
        const ReplayRun r = replay(write_temp("replay_bad.json", c.text));
        EXPECT_EQ(r.status, 2) << c.text;
        EXPECT_EQ(r.out, "") << c.text;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << c.text << " -> " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// A value nested far deeper than any scenario needs overflowed the stack when the scenario was read
// (copying a nested value recurses once per level).
TEST(ReplayDriver, RefusesDeepNestingWithOneLine) {
    const size_t depth = 120000;
    const auto nested = [&](bool arrays) {
        std::string v;
        for (size_t i = 0; i < depth; ++i) v += arrays ? "[" : "{\"a\":";
        return v + "1" + std::string(depth, arrays ? ']' : '}');
    };
    const std::string teams = R"({"teams": [["kapi"], ["bao"]], )";
    for (bool arrays : {true, false}) {
        for (const std::string& text : {teams + R"("expect": )" + nested(arrays) + "}",
                                        teams + R"("set": [{"before": 1, "fighter": 0, "fields": {"x": )" + nested(arrays) + "}}]}"}) {
            const ReplayRun r = replay(write_temp("replay_deep.json", text));
            EXPECT_EQ(r.status, 2) << text.substr(0, 80);
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find("REPLAY ERROR: scenario file nests deeper than 64 levels"), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    // Nesting up to the limit is still read.
    const std::string ok = teams + R"("note": )" + std::string(63, '[') + std::string(63, ']') + "}";
    const ReplayRun r = replay(write_temp("replay_deep_ok.json", ok));
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(ReplayDriver, RefusesAMissingFileOrArgument) {
    ReplayRun r = replay("'" + testing::TempDir() + "no_such_scenario.json'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
    r = replay("");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no scenario file"), std::string::npos) << r.err;
}

}  // namespace
