// The fighter record: set-up, queries and the field list.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sim/fighter.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {
namespace {

// Checks the fighter record by itself, without stepping a match: its defaults, its binding to a
// roster entry, and the small queries built on its fields. The field-table tests then walk the
// records through for_each_field and compare each entry's address with the one before.
// Whole-record equality is used as a check too, both to show that a failed call changed nothing
// and to show that a single differing field is noticed.
TEST(Fighter, FreshRecordDefaults) {
    Fighter f;
    EXPECT_EQ(f.facing, 1);
    EXPECT_EQ(f.x, 0.0);
    EXPECT_EQ(f.state, FighterState::idle);
    EXPECT_EQ(f.beat, -1);
    EXPECT_EQ(f.side_dir, -1);
    EXPECT_EQ(f.weapon, WeaponState::sheathed);
    EXPECT_TRUE(f.easy);
    EXPECT_EQ(f.max_hp, 800.0);
    EXPECT_FALSE(f.in_move());
}

TEST(Fighter, SetupBindsTheRosterEntryAndMoveSet) {
    Fighter f;
    ASSERT_TRUE(f.setup("mei", 1));
    EXPECT_EQ(f.id, "mei");
    EXPECT_EQ(f.side, 1);
    EXPECT_EQ(f.data, Moves::fighter("mei"));
    EXPECT_EQ(f.moves, Moves::build("mei"));
    EXPECT_EQ(f.max_hp, 920.0);
    EXPECT_EQ(f.hp, 920.0);
    EXPECT_NE(f.find_move("L0"), nullptr);
    EXPECT_EQ(f.find_move("nope"), nullptr);
    // Everything else keeps its initial value.
    EXPECT_EQ(f.x, 0.0);
    EXPECT_EQ(f.facing, 1);

    Fighter g;
    EXPECT_FALSE(g.setup("nobody", 0));
    // An unknown id has to be refused before a field is written, or this record would no longer
    // equal a fresh one.
    EXPECT_EQ(g, Fighter{});
}

TEST(Fighter, WearStage) {
    struct Case {
        double wear;
        int64_t stage;
    };
    // A stage is a quarter of full wear, reached slightly early to absorb rounding. 0.999975 is
    // 0.000025 short of 1.0 and already counts as stage 4, while 0.74997 is 0.00003 short of 0.75
    // and stays at 2. Wear above 1.0 stays at stage 4.
    const Case cases[] = {{0.0, 0}, {0.2499, 0}, {0.24998, 1}, {0.5, 2}, {0.74997, 2}, {0.74998, 3}, {0.99997, 3},
                          {0.999975, 4}, {1.0, 4}, {3.0, 4}};
    for (const auto& c : cases) {
        Fighter f;
        f.wear.set("legs", c.wear);
        EXPECT_EQ(f.stage("legs"), c.stage) << c.wear;
        EXPECT_EQ(f.stage("head"), 0);
    }
    Fighter f;
    EXPECT_EQ(f.stage("tail"), 0);
    f.wear.set("tail", 1.0);   // an unknown zone writes nowhere
    EXPECT_EQ(f.wear, Wear{});
}

TEST(Fighter, HealthFractionIsClamped) {
    Fighter f;
    // The default max_hp is 800, so 400 gives 0.5, and 900 would give 1.125 without the upper
    // clamp.
    f.hp = 400.0;
    EXPECT_EQ(f.hp_frac(), 0.5);
    f.hp = -35.0;
    EXPECT_EQ(f.hp_frac(), 0.0);
    f.hp = 900.0;
    EXPECT_EQ(f.hp_frac(), 1.0);
}

TEST(Fighter, StateQueries) {
    Fighter f;
    f.set_state(FighterState::crouch);
    f.st_t = 9;
    f.set_state(FighterState::crouch);
    EXPECT_EQ(f.st_t, 0);   // restarts also for the same state
    const std::set<FighterState> able = {FighterState::idle, FighterState::walk, FighterState::crouch};
    for (size_t i = 0; i < count_of<FighterState>(); ++i) {
        auto s = static_cast<FighterState>(i);
        // Assigned directly, since can_act is expected to depend on the state here and not on how
        // it was entered.
        f.state = s;
        EXPECT_EQ(f.can_act(), able.count(s) == 1) << to_text(s);
        EXPECT_EQ(from_text<FighterState>(to_text(s)), s);
    }
    EXPECT_FALSE(from_text<FighterState>("dizzy"));
    f.y = 0.0001;
    // The ground tolerance includes its limit: 0.0001 is grounded, 0.00011 is not.
    EXPECT_TRUE(f.grounded());
    f.y = 0.00011;
    EXPECT_FALSE(f.grounded());
}

TEST(Fighter, ResetComboClearsOnlyTheComboCounters) {
    Fighter f;
    f.combo = 4;
    f.combo_dmg = 120.0;
    f.air_hits = 3;
    f.screwed = f.splatted = true;
    f.splat = 12;
    // otg and stun get non-default values so that a reset reaching too far would show.
    f.otg = true;
    f.stun = 9;
    f.reset_combo();
    EXPECT_EQ(f.combo, 0);
    EXPECT_EQ(f.combo_dmg, 0.0);
    EXPECT_EQ(f.air_hits, 0);
    EXPECT_FALSE(f.screwed || f.splatted);
    EXPECT_EQ(f.splat, 0);
    EXPECT_TRUE(f.otg);
    EXPECT_EQ(f.stun, 9);
}

// The compile-time check proves each table names every member once; this adds the order: the
// entries follow the declaration, so snapshots and checksums walk fields in declaration order.
template <class R>
std::vector<std::string> table_in_declaration_order() {
    R r{};
    const char* base = reinterpret_cast<const char*>(&r);
    std::vector<std::string> names;
    // Starts below zero because the first member may sit at offset 0 and the comparison is strict.
    std::ptrdiff_t last = -1;
    for_each_field<R>([&](const auto& f) {
        // of(r) refers to the member inside r, so the distance from base is that member's byte
        // offset. An entry that names the same member twice in a row repeats the offset and fails
        // as well.
        const std::ptrdiff_t at = reinterpret_cast<const char*>(&f.of(r)) - base;
        EXPECT_GT(at, last) << f.name << " is out of declaration order";
        last = at;
        names.emplace_back(f.name);
    });
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    return names;
}

TEST(FieldTable, EachRecordListsItsMembersInDeclarationOrder) {
    const std::vector<std::string> f = table_in_declaration_order<Fighter>();
    // A member added to Fighter changes this count, and one placed before weapon_x also shifts the
    // indexes checked below.
    ASSERT_EQ(f.size(), 60u);
    EXPECT_EQ(f.front(), "id");
    EXPECT_EQ(f[2], "data");
    EXPECT_EQ(f[3], "moves");
    EXPECT_EQ(f[57], "weapon_x");
    EXPECT_EQ(f.back(), "punished");
    const std::vector<std::string> e = table_in_declaration_order<Entity>();
    EXPECT_EQ(e.front(), "id");
    EXPECT_EQ(e.back(), "esc1");
    const std::vector<std::string> m = table_in_declaration_order<Match>();
    EXPECT_EQ(m.front(), "teams");
    EXPECT_EQ(m.back(), "next_ent_id");
}

TEST(FieldTable, EqualityCountsTheMetadata) {
    Fighter f;
    Fighter g = f;
    g.punished = true;
    EXPECT_NE(f, g);
    // Restores equality first, so that grip_src alone accounts for the second difference.
    g = f;
    g.grip_src = FighterRef{1, 0};
    EXPECT_NE(f, g);
}

TEST(Fighter, HistoryKeepsTheNewestForty) {
    Fighter f;
    for (int64_t i = 0; i < 45; ++i) f.hist.push_drop_oldest(i);
    ASSERT_EQ(f.hist.size(), Fighter::HIST_MAX);
    // Pushing 0 to 44 drops the five oldest values, 0 to 4, and leaves 5 to 44, which is forty
    // entries.
    EXPECT_EQ(f.hist[0], 5);
    EXPECT_EQ(f.hist.back(), 44);
}

}  // namespace
}  // namespace velmora
