// The JSON dump and patch of match state (field names, references, errors, atomic writes), and the
// field tables proved complete: every field of every record survives snapshot, checksum and patch.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "main/state_json.h"
#include "net/state.h"
#include "sim/match.h"
#include "sim/moves.h"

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

// Gives field number k of a record a value of its own, unlike its default and unlike the other
// fields' values, within what the rules accept (facing and direction +-1, stance 0 or 1, the
// fighter's own side, references and moves that exist).
struct Distinct {
    const Match& m;
    const MoveSet* home;   // the record's move set
    int64_t side;          // the record's side

    template <class T>
    void set(std::string_view name, T& v, int64_t k) {
        const double r = static_cast<double>(k) + 0.25;
        if constexpr (std::is_same_v<T, bool>) {
            v = !v;
        } else if constexpr (Named<T>) {
            v = static_cast<T>((static_cast<size_t>(v) + 1) % count_of<T>());
        } else if constexpr (std::is_same_v<T, int64_t>) {
            if (name == "side") v = side;
            else if (name == "facing" || name == "dir") v = -1;
            else if (name == "stance") v = 1;
            else v = 100 + k;
        } else if constexpr (std::is_same_v<T, double>) {
            v = r;
        } else if constexpr (std::is_same_v<T, std::string>) {
            v = "s" + std::to_string(k);
        } else if constexpr (std::is_same_v<T, Wear>) {
            v = Wear{r, r + 0.1, r + 0.2, r + 0.3};
        } else if constexpr (std::is_same_v<T, const MoveRecord*>) {
            v = &home->entries()[static_cast<size_t>(k) % home->size()].second;
        } else if constexpr (std::is_same_v<T, FighterRef>) {
            v = FighterRef{1, 0};
        } else if constexpr (std::is_same_v<T, std::optional<FighterRef>>) {
            v = FighterRef{0, 1};
        } else if constexpr (std::is_same_v<T, std::optional<bool>>) {
            v = k % 2 == 0;
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            v = {"c" + std::to_string(k), "d" + std::to_string(k)};
        } else if constexpr (std::is_same_v<T, Fighter::History>) {
            v = Fighter::History{k, k + 1, k + 2};
        } else if constexpr (std::is_same_v<T, std::array<int64_t, 2>>) {
            v = name == "active" ? std::array<int64_t, 2>{1, 1} : std::array<int64_t, 2>{k, k + 1};
        } else if constexpr (std::is_same_v<T, std::array<double, 2>>) {
            v = {r, r + 1.0};
        } else if constexpr (std::is_same_v<T, std::vector<Entity>>) {
            v = {every_field_set<Entity>(m, m.teams[1][0].moves, 1)};
        } else if constexpr (std::is_same_v<T, std::vector<FightEvent>>) {
            v = {FightEvent::seal()};   // the frame's events, which no snapshot or checksum carries
        }
        // The teams, the roster entry and the move set stay as set up.
    }

    template <class R>
    static R every_field_set(const Match& m, const MoveSet* home, int64_t side, R r = R{}) {
        Distinct d{m, home, side};
        int64_t k = 0;
        for_each_field<R>([&](const auto& f) { d.set(f.name, f.of(r), k++); });
        return r;
    }
};

// The match of the proof: a 2v2 (so both active indexes can be 1) with every field of the match,
// of one fighter and of one entity set.
Match every_field_set() {
    Match m;
    EXPECT_TRUE(m.setup({"kapi", "mei"}, {"bao", "zui"}));
    m = Distinct::every_field_set<Match>(m, nullptr, 0, m);
    Fighter& f = m.teams[1][0];
    f = Distinct::every_field_set<Fighter>(m, f.moves, 1, f);
    return m;
}

TEST(FieldTable, ARecordWithEveryFieldSetRoundTripsThroughSnapshotChecksumAndPatch) {
    const Match m = every_field_set();
    ASSERT_EQ(m.ents.size(), 1u);
    Match without_events = m;
    without_events.events.clear();

    // Snapshot: a fresh match of the same teams takes back every field.
    Match n;
    ASSERT_TRUE(n.setup({"kapi", "mei"}, {"bao", "zui"}));
    ASSERT_TRUE(State::load(n, State::save(m)));
    EXPECT_TRUE(n == without_events);
    const uint32_t cs = State::checksum(m);
    EXPECT_EQ(State::checksum(n), cs);

    // Checksum: putting any one field back to its default changes it, but for the fighter's
    // metadata and the CPU opponent's marks in an entity, which two machines in step may not share.
    // (The teams are hashed as the fighter list beside the match's fields, checked by the fighter.)
    const std::set<std::string_view> kept_out = {"grip_src", "punished", "esc0", "esc1"};
    auto each_back_to_default = [&](auto record, const char* what) {
        using R = std::remove_cvref_t<decltype(record(std::declval<Match&>()))>;
        Match set = m;
        for_each_field<R, SNAP>([&](const auto& f) {
            using T = typename std::remove_cvref_t<decltype(f)>::Type;
            if constexpr (!std::is_same_v<T, std::array<std::vector<Fighter>, 2>>) {
                Match p = m;
                f.of(record(p)) = f.of(R{});
                ASSERT_FALSE(f.of(record(p)) == f.of(record(set))) << what << "." << f.name << " was left at its default";
                if (!kept_out.count(f.name)) EXPECT_NE(State::checksum(p), cs) << what << "." << f.name;
                else EXPECT_EQ(State::checksum(p), cs) << what << "." << f.name;
            }
        });
    };
    each_back_to_default([](Match& x) -> Match& { return x; }, "match");
    each_back_to_default([](Match& x) -> Fighter& { return x.teams[1][0]; }, "fighter");
    each_back_to_default([](Match& x) -> Entity& { return x.ents[0]; }, "entity");

    // Patch: the dump patched into a fresh match sets every field the dump holds.
    Match q;
    ASSERT_TRUE(q.setup({"kapi", "mei"}, {"bao", "zui"}));
    const json st = StateJson::state(m);
    json mj = st["match"];
    mj.erase("teams");
    mj.erase("events");
    ASSERT_EQ(StateJson::patch_match(q, mj), "");
    for (size_t i = 0; i < m.fighter_count(); ++i) ASSERT_EQ(StateJson::patch_fighter(q, i, st["fighters"][i]), "");
    q.events = m.events;
    EXPECT_TRUE(q == m);
    EXPECT_EQ(StateJson::state(q).dump(), st.dump());
}

TEST(StateJson, AGuardCounterAndAnotherFightersMoveDumpByTheirKeys) {
    Match m;
    ASSERT_TRUE(m.setup({"mei"}, {"bao"}));
    Fighter& f = m.cur(0);
    f.stance = 1;
    f.move = m.guard_counter(f);
    ASSERT_NE(f.move, nullptr);
    EXPECT_EQ(f.move->id, "H1");   // the counter keeps the heavy's id for chains and hit events
    m._spawn_proj(1, 0.0, -1, Moves::build("kapi")->find("s4"), {1, 0});
    const json st = StateJson::state(m);
    EXPECT_EQ(st["fighters"][0]["move"], "gc1");
    EXPECT_EQ(st["match"]["ents"][0]["m"], "kapi:s4");
    EXPECT_EQ(st["match"]["ents"][0]["id"], 1);
    EXPECT_EQ(st["match"]["next_ent_id"], 2);

    Match n;
    ASSERT_TRUE(n.setup({"mei"}, {"bao"}));
    json mj = st["match"];
    mj.erase("teams");
    mj.erase("events");
    ASSERT_EQ(StateJson::patch_match(n, mj), "");
    ASSERT_EQ(StateJson::patch_fighter(n, 0, st["fighters"][0]), "");
    EXPECT_EQ(n.cur(0).move, n.guard_counter(n.cur(0)));
    EXPECT_EQ(n.ents[0].m, Moves::build("kapi")->find("s4"));
    EXPECT_EQ(State::checksum(n), State::checksum(m));
}

}  // namespace
}  // namespace velmora
