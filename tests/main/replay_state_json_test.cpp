// The JSON dump and patch of match state: field names, references, errors and atomic writes.
#include <gtest/gtest.h>

#include <set>

#include "main/state_json.h"
#include "sim/match.h"

namespace velmora {
namespace {

using nlohmann::json;

Match busy_match() {
    Match m;
    EXPECT_TRUE(m.setup({"kapi", "mei"}, {"bao"}));
    m.chi = {200.0, 200.0};
    uint64_t s = 7;
    for (int k = 0; k < 400; ++k) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        const int64_t r = static_cast<int64_t>(s >> 33);
        m.step((r & 0x7F) | ((r >> 8) & 0x400), (r >> 12) & 0x7F);
    }
    return m;
}

TEST(StateJson, DumpsEveryFieldUnderItsName) {
    Match m;
    ASSERT_TRUE(m.setup({"kapi", "mei"}, {"bao"}));
    const json st = StateJson::state(m);
    ASSERT_EQ(st["fighters"].size(), 3u);
    const json& f = st["fighters"][0];
    std::set<std::string> want;
    for_each_field<Fighter>([&](const auto& fl) { want.insert(std::string(fl.name)); });
    want.erase("data");
    want.erase("moves");
    std::set<std::string> got;
    for (const auto& [k, v] : f.items()) got.insert(k);
    EXPECT_EQ(got, want);
    EXPECT_EQ(f["state"], "idle");
    EXPECT_EQ(f["weapon"], "sheathed");
    EXPECT_EQ(f["move"], nullptr);
    EXPECT_EQ(f["wear"], json::parse(R"({"head": 0.0, "torso": 0.0, "arms": 0.0, "legs": 0.0})"));
    EXPECT_EQ(st["match"]["teams"], json::parse("[[0, 1], [2]]"));
    EXPECT_EQ(st["match"]["phase"], "fight");
    EXPECT_EQ(st["match"].size(), 14u);
}

TEST(StateJson, PatchSetsFieldsByNameAndResolvesKeysAndReferences) {
    Match m;
    ASSERT_TRUE(m.setup({"kapi", "mei"}, {"bao"}));
    ASSERT_EQ(StateJson::patch_fighter(m, 2, json::parse(R"({
        "x": -0.5, "hp": 50.0, "state": "kd", "move": "H0", "grip": "g1", "hist": [5, 6],
        "wear": {"legs": 0.5}, "grip_src": 0, "punished": true, "chain": ["L0", "M0"]})")), "");
    const Fighter& f = m.cur(1);
    EXPECT_EQ(f.x, -0.5);
    EXPECT_EQ(f.hp, 50.0);
    EXPECT_EQ(f.state, FighterState::kd);
    EXPECT_EQ(f.move, f.find_move("H0"));
    EXPECT_EQ(f.grip, f.find_move("g1"));
    EXPECT_EQ(f.hist, (Fighter::History{5, 6}));
    EXPECT_EQ(f.wear.legs, 0.5);
    EXPECT_EQ(f.wear.head, 0.0);
    EXPECT_EQ(f.grip_src, (FighterRef{0, 0}));
    EXPECT_TRUE(f.punished);

    ASSERT_EQ(StateJson::patch_match(m, json::parse(R"({
        "timer": 1, "phase": "ko", "chi": [10.0, 20.5],
        "ents": [{"kind": "proj", "side": 1, "x": 1.0, "y": 1.1, "dir": -1, "m": "s1", "t": 3, "owner": 2, "esc": true}]})")), "");
    EXPECT_EQ(m.timer, 1);
    EXPECT_EQ(m.phase, Phase::ko);
    EXPECT_EQ(m.chi[1], 20.5);
    ASSERT_EQ(m.ents.size(), 1u);
    EXPECT_EQ(m.ents[0].m, m.cur(1).find_move("s1"));
    EXPECT_EQ(m.ents[0].owner, (FighterRef{1, 0}));
    EXPECT_EQ(m.ents[0].esc, true);
    EXPECT_FALSE(m.ents[0].esc0);
    const json dumped = StateJson::match(m)["ents"][0];
    EXPECT_EQ(dumped["m"], "s1");
    EXPECT_EQ(dumped["owner"], 2);
    EXPECT_EQ(dumped["esc0"], nullptr);
}

TEST(StateJson, ErrorsNameTheProblemAndChangeNothing) {
    Match m;
    ASSERT_TRUE(m.setup({"kapi"}, {"bao"}));
    const Match before = m;
    struct Case {
        bool match;
        const char* fields;
        const char* names;
    };
    const Case cases[] = {
        {false, R"({"x": 1.0, "nope": 1})", "unknown field \"nope\""},
        {false, R"({"x": 1.0, "hp": "full"})", "hp"},
        {false, R"({"stun": 1.5})", "stun"},
        {false, R"({"state": "dizzy"})", "dizzy"},
        {false, R"({"move": "zz"})", "unknown move key"},
        {false, R"({"wear": {"tail": 1.0}})", "tail"},
        {false, R"({"grip_src": 9})", "grip_src"},
        {false, R"({"facing": 0})", "facing"},
        {false, R"({"side": 1})", "side"},
        {false, R"({"data": null})", "read-only"},
        {false, R"({"stance": 18446744073709551615})", "stance"},
        {true, R"({"timer": 5, "events": []})", "read-only"},
        {true, R"({"teams": []})", "read-only"},
        {true, R"({"active": [1, 0]})", "active"},
        {true, R"({"chi": [1.0]})", "chi"},
        {true, R"({"ents": [{"kind": "rock"}]})", "rock"},
        {true, R"({"ents": [{"owner": 0, "m": "nothing"}]})", "unknown move key"},
        {true, R"([1])", "object"},
    };
    for (const auto& c : cases) {
        const json j = json::parse(c.fields);
        const std::string err = c.match ? StateJson::patch_match(m, j) : StateJson::patch_fighter(m, 0, j);
        EXPECT_NE(err.find(c.names), std::string::npos) << c.fields << " -> " << err;
        EXPECT_TRUE(m == before) << c.fields;
    }
    EXPECT_NE(StateJson::patch_fighter(m, 2, json::object()), "");
}

TEST(StateJson, ADumpPatchedIntoAFreshMatchDumpsTheSame) {
    const Match m = busy_match();
    Match n;
    ASSERT_TRUE(n.setup({"kapi", "mei"}, {"bao"}));
    json st = StateJson::state(m);
    json mj = st["match"];
    mj.erase("teams");
    mj.erase("events");
    ASSERT_EQ(StateJson::patch_match(n, mj), "");
    for (size_t i = 0; i < m.fighter_count(); ++i) ASSERT_EQ(StateJson::patch_fighter(n, i, st["fighters"][i]), "");
    EXPECT_EQ(StateJson::state(n).dump(), st.dump());
}

TEST(StateJson, EventsCarryTheirTypeAndKeys) {
    const json e = StateJson::event(FightEvent::hit(1, -0.0, 2.6, Tier::heavy, Zone::head, 61.25, "fire", 3, "Palm", "", "H0", true, 2));
    EXPECT_EQ(e, json::parse(R"({"type": "hit", "side": 1, "x": 0.0, "y": 2.6, "tier": "heavy", "zone": "head",
        "dmg": 61.25, "element": "fire", "combo": 3, "name": "Palm", "vfx": "", "id": "H0", "stage_up": true, "stage": 2})"));
    EXPECT_EQ(e["x"].dump(), "0.0");   // never -0.0
}

}  // namespace
}  // namespace velmora
