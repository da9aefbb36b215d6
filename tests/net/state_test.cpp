// Match snapshots and checksums.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/state.h"
#include "net_fixture.h"
#include "sim/fields.h"
#include "sim/moves.h"

using namespace velmora;
using velmora::test::fresh_match;
using velmora::test::play;

namespace {

const MoveRecord* some_move() { return Moves::build("kapi")->find("H0"); }

// Changes a value to a different valid one, whatever its type (a list gains an entry).
template <class T>
void bump(T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        v = !v;
    } else if constexpr (Named<T>) {
        v = static_cast<T>((static_cast<size_t>(v) + 1) % count_of<T>());
    } else if constexpr (std::is_integral_v<T>) {
        v += 1;
    } else if constexpr (std::is_floating_point_v<T>) {
        v += 0.5;
    } else if constexpr (std::is_same_v<T, std::string>) {
        v += "x";
    } else if constexpr (std::is_same_v<T, Wear>) {
        v.legs += 0.25;
    } else if constexpr (std::is_same_v<T, const MoveRecord*>) {
        v = v == some_move() ? Moves::build("kapi")->find("L0") : some_move();
    } else if constexpr (std::is_same_v<T, FighterRef>) {
        v.index = v.index == 0 ? 1 : 0;
    } else if constexpr (requires { v.has_value(); v.reset(); }) {
        if (v) v.reset();
        else v.emplace();
    } else if constexpr (requires { v.full(); }) {
        if (v.full()) bump(v[0]);
        else v.push_back({});
    } else if constexpr (std::is_same_v<T, std::vector<Entity>>) {
        v.push_back(v.empty() ? Entity{} : v.back());
    } else if constexpr (std::is_same_v<T, std::vector<FightEvent>>) {
        v.push_back(FightEvent::seal());
    } else if constexpr (requires { v.push_back({}); }) {
        v.push_back({});
    } else if constexpr (requires { v[0]; v.size(); }) {
        bump(v[0]);   // fixed-size arrays
    } else {
        static_assert(sizeof(T) == 0, "bump: no change for this type");
    }
}

// The fields a checksum leaves out: the fighter's metadata and the CPU opponent's marks in an
// entity, which two machines in step need not share.
bool kept_out(std::string_view name) {
    return name == "grip_src" || name == "punished" || name == "esc0" || name == "esc1" || name == "events";
}

// For each entry of R's table: a copy of the match with that one field of record(copy) changed, and
// whether the checksum must see the change.
template <class R, class Get, class Check>
void each_field_changed(const Match& base, Get&& record, Check&& check) {
    for_each_field<R>([&](const auto& f) {
        using F = std::remove_cvref_t<decltype(f)>;
        using T = typename F::Type;
        if constexpr (!std::is_same_v<T, const RosterEntry*> && !std::is_same_v<T, const MoveSet*> &&
                      !std::is_same_v<T, std::array<std::vector<Fighter>, 2>>) {
            Match m = base;
            bump(f.of(record(m)));
            EXPECT_EQ(F::has(HASH), !kept_out(f.name)) << f.name;
            check(f.name, m, !kept_out(f.name));
        }
    });
}

Match mid_fight() {
    Match m = fresh_match();
    play(m, 400);
    Entity e;
    e.side = 1;
    e.x = 1.0;
    e.y = 1.1;
    e.m = some_move();
    e.owner = {1, 0};
    m.ents.push_back(e);
    return m;
}

}  // namespace

TEST(State, RestoredMatchStepsLikeTheOriginal) {
    Match m = mid_fight();
    const Snapshot snap = State::save(m);
    const Match at_snap = m;

    std::vector<std::array<int, 2>> ins = play(m, 120, 99);
    const Match after = m;

    ASSERT_TRUE(State::load(m, snap));
    Match cleared = at_snap;
    cleared.events.clear();
    m.events.clear();
    EXPECT_TRUE(m == cleared);

    for (auto [a, b] : ins) m.step(a, b);
    EXPECT_TRUE(m == after);
    EXPECT_EQ(State::checksum(m), State::checksum(after));

    // Restoring one snapshot twice gives equal states, and into a second match of the same fight.
    Match other = fresh_match();
    ASSERT_TRUE(State::load(other, snap));
    ASSERT_TRUE(State::load(m, snap));
    other.events = m.events;
    EXPECT_TRUE(other == m);
}

TEST(State, SnapshotSharesNothingWithTheMatch) {
    Match m = mid_fight();
    const Snapshot snap = State::save(m);
    const uint32_t before = State::checksum_snap(snap);
    m.cur(0).chain.push_back("L0");
    m.ents[0].x += 1.0;
    m.cur(1).hist.push_back(5);
    EXPECT_EQ(State::checksum_snap(snap), before);
    EXPECT_NE(State::checksum(m), before);
}

TEST(State, RestoreSetsAndRemovesMetadata) {
    Match m = mid_fight();
    m.cur(0).punished = true;
    const Snapshot snap = State::save(m);
    m.cur(0).punished = false;
    m.cur(1).grip_src = FighterRef{0, 0};
    ASSERT_TRUE(State::load(m, snap));
    EXPECT_TRUE(m.cur(0).punished);
    EXPECT_FALSE(m.cur(1).grip_src.has_value());
    // The owner still names the very record of this match.
    EXPECT_EQ(m.at(m.ents[0].owner), &m.teams[1][0]);
}

TEST(State, FighterCountChangeLeavesTheMatchUntouched) {
    Match m = mid_fight();
    const Snapshot snap = State::save(m);
    Match solo = fresh_match(false);
    const Match before = solo;
    EXPECT_FALSE(State::load(solo, snap));
    EXPECT_TRUE(solo == before);
}

TEST(State, ChecksumCoversEveryHashedFieldAndNothingElse) {
    const Match base = mid_fight();
    const uint32_t cs = State::checksum(base);
    {
        Match copy = base;
        EXPECT_EQ(State::checksum(copy), cs);
    }
    auto check = [&](const char* what) {
        return [&cs, what](std::string_view name, const Match& m, bool hashed) {
            if (hashed) EXPECT_NE(State::checksum(m), cs) << what << "." << name;
            else EXPECT_EQ(State::checksum(m), cs) << what << "." << name;
        };
    };
    each_field_changed<Match>(base, [](Match& m) -> Match& { return m; }, check("match"));
    each_field_changed<Fighter>(base, [](Match& m) -> Fighter& { return m.cur(0); }, check("fighter"));
    each_field_changed<Fighter>(base, [](Match& m) -> Fighter& { return m.teams[1][1]; }, check("benched fighter"));
    each_field_changed<Entity>(base, [](Match& m) -> Entity& { return m.ents[0]; }, check("entity"));

    // The roster entry and the move set are bound at set-up: nothing of them is state. (A move is
    // named by its key, so the same key in another fighter's set is another move.)
    Match m = base;
    m.cur(0).data = Moves::fighter("tai");
    m.teams[1][1].moves = Moves::build("tai");
    EXPECT_EQ(State::checksum(m), cs);
}

TEST(State, Murmur3KnownValues) {
    struct Case { const char* s; uint32_t seed, want; };
    for (Case c : {Case{"", 0, 0u}, Case{"", 1, 0x514E28B7u}, Case{"hello", 0, 0x248BFA47u},
                   Case{"The quick brown fox jumps over the lazy dog", 0, 0x2E4FF723u}}) {
        EXPECT_EQ(State::murmur3_32(reinterpret_cast<const uint8_t*>(c.s), std::strlen(c.s), c.seed), c.want) << c.s;
    }
}
