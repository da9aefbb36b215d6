// The test/view driver run as the real executable: each view scenario's expectations on the printed
// view lines, and one clear error line with status 2 for every kind of bad input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "main/exe_run.h"
#include "main/json_match.h"

namespace {

using nlohmann::json;
using velmora::test::ExeRun;

const std::string DIR = std::string(VELMORA_TEST_DATA) + "/view_scenarios";

// The argument is passed on unchanged, so callers quote their own paths. That is what lets the
// bad-input test pass an empty string and run the driver with no file at all.
ExeRun view(const std::string& file_arg) { return velmora::test::run_velmora("--run=test/view " + file_arg); }

// With exceptions turned off, json::parse returns a discarded value for a line that is not JSON.
// It is kept in the list, so the caller can check for it and print the whole output instead of
// dying on an exception.
std::vector<json> lines_of(const std::string& out) {
    std::vector<json> v;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) v.push_back(json::parse(line, nullptr, false));
    return v;
}

std::vector<std::string> scenario_files() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(DIR))
        if (e.path().extension() == ".json") out.push_back(e.path().filename().string());
    // Directory iteration has no fixed order; sorting gives the tests the same order on every
    // machine.
    std::sort(out.begin(), out.end());
    return out;
}

class ViewScenario : public testing::TestWithParam<std::string> {};

TEST_P(ViewScenario, MeetsItsExpectations) {
    const std::string path = DIR + "/" + GetParam();
    std::ifstream in(path);
    const json file = json::parse(in, nullptr, false);
    ASSERT_FALSE(file.is_discarded());
    // The contains check has to come first, since operator[] on a const json object requires the
    // key to exist. An empty list is refused because the loop below would then pass without
    // checking anything.
    ASSERT_TRUE(file.contains("view_expect") && !file["view_expect"].empty()) << "scenario without expectations";
    const ExeRun r = view("'" + path + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<json> lines = lines_of(r.out);
    // This has to pass before the search below, which indexes every line as an object.
    for (const json& l : lines) ASSERT_FALSE(l.is_discarded()) << r.out;
    for (size_t i = 0; i < file["view_expect"].size(); ++i) {
        const json& e = file["view_expect"][i];
        // Each expectation may set its own tolerance; without one, numbers must agree to within
        // 1e-9.
        const double tol = e.value("tol", 1e-9);
        // Lines are found by tick and view instead of by position, so a scenario may list its
        // expectations in any order and leave out lines it does not care about.
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [&](const json& l) { return l["tick"] == e["tick"] && l["view"] == e["view"]; });
        if (it == lines.end()) {
            ADD_FAILURE() << "view_expect[" << i << "]: no line for tick " << e["tick"] << " view " << e["view"];
            // Only this entry is given up, so one run reports every expectation that fails.
            continue;
        }
        if (!velmora::json_matches(e["fields"], *it, tol)) {
            json got = json::object();
            // Copies just the expected keys, with null for a key the line lacks, so the message
            // shows the two sides in the same shape without the rest of the line.
            for (const auto& [k, v] : e["fields"].items()) got[k] = it->value(k, json());
            ADD_FAILURE() << "view_expect[" << i << "] got " << got.dump() << ", expected " << e["fields"].dump();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Data, ViewScenario, testing::ValuesIn(scenario_files()),
                         [](const testing::TestParamInfo<std::string>& i) {
                             // Cuts the five characters of ".json", which scenario_files
                             // guarantees are there. GoogleTest accepts only letters, digits and
                             // underscores in these names, so "a-b.json" becomes "a_b". Two files
                             // that differ only in such characters would clash, as the names must
                             // be unique.
                             std::string n = i.param.substr(0, i.param.size() - 5);
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// The process id keeps test runs going on at the same time from overwriting each other's files.
// Within one run, a repeated name replaces the earlier file. The path comes back already in single
// quotes, ready for view().
std::string write_temp(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + "velmora_" + std::to_string(getpid()) + "_" + name;
    std::ofstream(path) << text;
    return "'" + path + "'";
}

TEST(ViewDriver, PrintsOneLinePerViewForEachAskedTick) {
    const ExeRun r = view(write_temp("view_ok.json", R"({"teams": [["kapi", "bao"], ["mei"]], "frames": 3, "dump_at": [0, 3]})"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 6u) << r.out;
    const char* ids[] = {"kapi", "bao", "mei"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(lines[i]["view"], i % 3);
        EXPECT_EQ(lines[i]["id"], ids[i % 3]);
        EXPECT_EQ(lines[i]["tick"], i < 3 ? 0 : 3);
        EXPECT_EQ(lines[i]["joints"].size(), 16u);
        EXPECT_EQ(lines[i]["zones"].size(), 4u);
    }
    // Views count through the first team and then the second: bao at index 1 still belongs to side
    // 0, and mei at index 2 opens side 1.
    EXPECT_EQ(lines[1]["side"], 0);
    EXPECT_EQ(lines[2]["side"], 1);
    EXPECT_EQ(lines[0]["frames"], 0);
    EXPECT_EQ(lines[0]["joints"]["sh_l"], 0.0);   // a zero step moves no spring
    EXPECT_NE(lines[3]["joints"]["sh_l"], 0.0);
    // nlohmann::json keeps object keys sorted, so the text is the same from run to run. The eight
    // characters run from the opening brace to the colon after "face".
    EXPECT_EQ(r.out.substr(0, 8), "{\"face\":");   // keys in alphabetical order
}

TEST(ViewDriver, BadInputIsOneLineAndStatusTwo) {
    // Building this table also writes the temporary files, so all of them exist before the first
    // run. The second string of each pair is only a part of the expected message, which leaves the
    // wording around it free to change.
    const std::pair<std::string, std::string> cases[] = {
        {"'/nonexistent/view.json'", "cannot read scenario file"},
        {"", "no scenario file given"},
        {write_temp("view_bad_json.json", "{\"teams\": [[\"kapi\"]"), "not valid JSON"},
        {write_temp("view_bad_id.json", R"({"teams": [["kapi"], ["nobody"]]})"), "unknown fighter id"},
        {write_temp("view_bad_rate.json", R"({"teams": [["kapi"], ["bao"]], "render_per_tick": 0})"), "render_per_tick"},
        {write_temp("view_bad_rate2.json", R"({"teams": [["kapi"], ["bao"]], "render_per_tick": 17})"), "render_per_tick"},
        {write_temp("view_bad_palette.json", R"({"teams": [["kapi"], ["bao"]], "palette": [0]})"), "palette"},
        {write_temp("view_bad_palette2.json", R"({"teams": [["kapi"], ["bao"]], "palette": [0, 2]})"), "palette"},
        {write_temp("view_bad_smooth.json", R"({"teams": [["kapi"], ["bao"]], "smooth": 1})"), "smooth"},
        {write_temp("view_bad_key.json", R"({"teams": [["kapi"], ["bao"]], "colour": 1})"), "unknown scenario key"},
        {write_temp("view_bad_set.json", R"({"teams": [["kapi"], ["bao"]], "frames": 2,
            "set": [{"before": 2, "fighter": 0, "fields": {"stance": "high"}}]})"), "set[0]"},
        {write_temp("view_not_object.json", "[1, 2]"), "JSON object"},
    };
    for (const auto& [arg, want] : cases) {
        SCOPED_TRACE(arg);
        const ExeRun r = view(arg);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Exactly one newline together with the prefix at position 0 means the error is a single
        // line with nothing printed before it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("VIEW ERROR: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(want), std::string::npos) << r.err;
    }
}

}  // namespace
