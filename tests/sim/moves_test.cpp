// Roster, move tables, combo strings and the move-set builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "sim/moves.h"

namespace velmora {

// Readable failures: a record prints as its key and name.
void PrintTo(const MoveRecord& m, std::ostream* os) { *os << "MoveRecord{" << m.id << " \"" << m.name << "\"}"; }

namespace {

// The fighters with a fourth special. The key order, the set size and the list of projectile moves
// are all checked against this one list, so a new s4 row must be added here.
const std::vector<std::string> kS4Holders = {"kapi", "bao", "tai", "ying", "wu", "zhan", "zhan2", "sh_zulu"};

bool has_s4(const std::string& fid) {
    return std::find(kS4Holders.begin(), kS4Holders.end(), fid) != kS4Holders.end();
}

// The exact order in which the builder fills a set. Without s4 there are 14 + 15 = 29 keys; s4,
// where present, sits between s3 and super and makes 30.
std::vector<std::string> expected_keys(bool s4) {
    std::vector<std::string> k = {"L0", "M0", "H0", "L1", "M1", "H1", "cL", "cH", "dfH", "jL", "jH", "s1", "s2", "s3"};
    if (s4) k.push_back("s4");
    for (const char* x : {"super", "evo", "g1", "g2", "rv", "rvg", "rv1", "rvg1", "wL", "wM", "wH", "wLow", "wDF",
                          "wS", "wdraw"})
        k.push_back(x);
    return k;
}

// Compile-time test for std::optional: the general case answers false and the partial
// specialisation true. field() uses it to decide whether a member has to be unwrapped.
template <class T>
struct IsOpt : std::false_type {};
template <class T>
struct IsOpt<std::optional<T>> : std::true_type {};

// Turns a member into the form the expected values use: a limb list becomes comma-joined text such
// as claw,claw, a Named type becomes its text, and anything else is wrapped as it is.
template <class V>
MoveValue to_value(const V& v) {
    if constexpr (std::is_same_v<V, std::vector<Limb>>) {
        std::string s;
        for (Limb x : v) s += (s.empty() ? "" : ",") + std::string(to_text(x));
        return s;
    } else if constexpr (Named<V>) {
        return std::string(to_text(v));
    } else {
        return MoveValue{v};
    }
}

// A record's field by its key name; nullopt for an absent extra or an unknown name.
std::optional<MoveValue> field(const MoveRecord& m, std::string_view name) {
    std::optional<MoveValue> out;
    visit_move_fields(m, [&](const char* n, const auto& v) {
        // This return leaves only the visitor for one member; the visit itself goes on. The
        // comparison is by content, since name is a string_view.
        if (name != n) return;
        using V = std::decay_t<decltype(v)>;
        // The branch has to be settled at compile time, because a plain member such as an int has
        // no *v to compile. An empty optional leaves out unset, which callers see as absent.
        if constexpr (IsOpt<V>::value) {
            if (v) out = to_value(*v);
        } else {
            out = to_value(v);
        }
    });
    return out;
}

// Reals are compared within 1e-9 because scaling leaves rounding error; the other kinds must match
// exactly, stored type included. A failed ASSERT leaves just this helper, so the caller goes on to
// its next row.
void expect_value(const std::optional<MoveValue>& got, const MoveValue& want, const std::string& where) {
    ASSERT_TRUE(got.has_value()) << where << ": field absent";
    if (auto* d = std::get_if<double>(&want)) {
        ASSERT_TRUE(std::holds_alternative<double>(*got)) << where;
        EXPECT_NEAR(std::get<double>(*got), *d, 1e-9) << where;
    } else {
        EXPECT_EQ(*got, want) << where;
    }
}

// Reports a failed lookup but returns an empty static record, so callers can bind a reference and
// read fields without testing for null. The static keeps that fallback valid after the return.
const MoveRecord& move_of(std::string_view fid, std::string_view key) {
    const MoveSet* set = Moves::build(fid);
    EXPECT_NE(set, nullptr) << fid;
    const MoveRecord* m = set ? set->find(key) : nullptr;
    EXPECT_NE(m, nullptr) << fid << " " << key;
    static const MoveRecord none;
    return m ? *m : none;
}

// A fighter's unscaled specials-table row.
const MoveRecord& special_row(const std::string& fid, const std::string& key) {
    // The key is found by walking the rows; at() throws for an id that has no table entry.
    for (const auto& [k, r] : Moves::SPECIALS.at(fid))
        if (k == key) return r;
    ADD_FAILURE() << fid << " has no row " << key;
    static const MoveRecord none;
    return none;
}

// ---------------------------------------------------------------- roster

TEST(Roster, NineteenDistinctIdsInRosterOrder) {
    const auto& all = Moves::all_ids();
    ASSERT_EQ(all.size(), 19u);
    // A set drops duplicates, so an equal size proves that the 19 ids differ. The first 13 are the
    // order() list and the last six follow it.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 19u);
    ASSERT_EQ(Moves::order().size(), 13u);
    EXPECT_TRUE(std::equal(Moves::order().begin(), Moves::order().end(), all.begin()));
    EXPECT_EQ(Moves::order().front(), "kapi");
    EXPECT_EQ(Moves::order().back(), "tai");
    EXPECT_EQ(Moves::FIGHTERS.size(), 19u);
    for (const auto& id : all) EXPECT_NE(Moves::fighter(id), nullptr) << id;
    EXPECT_EQ(std::vector<std::string>(all.begin() + 13, all.end()),
              (std::vector<std::string>{"zhan", "zhan2", "sh_silat", "sh_zulu", "sh_sambo", "sh_lucha"}));
}

TEST(Roster, MarksSitOnlyWhereGiven) {
    for (const auto& id : Moves::all_ids()) {
        const RosterEntry& f = *Moves::fighter(id);
        EXPECT_EQ(f.staff, id == "kapi") << id;
        EXPECT_EQ(f.boss, id == "zhan" || id == "zhan2") << id;
        // rfind with position 0 can match only at the start, so this is a prefix test for sh_.
        EXPECT_EQ(f.shade, id.rfind("sh_", 0) == 0) << id;
        EXPECT_EQ(f.no_weapon, id == "sh_sambo" || id == "sh_lucha") << id;
        EXPECT_TRUE(Moves::ELEMENT_COLOR.count(f.element)) << id << " " << f.element;
        EXPECT_TRUE(f.speed >= -1 && f.speed <= 1) << id;
    }
}

TEST(Roster, SpotEntries) {
    struct Row {
        const char* id;
        const char* name;
        double hp, dmg, reach;
        int64_t speed;
        double weight;
        const char* stance1;
    };
    const Row rows[] = {
        {"long", "NAK", 790.0, 1.0, 0.05, 0, 1.0, "CLINCH"},
        {"ying", "BURGED", 860.0, 1.0, 0.05, 1, 1.35, "SUMO"},
        {"mei", "MEI", 920.0, 1.16, -0.1, -1, 0.9, "STICKY HANDS"},
        {"zhan", "ZHAN", 1000.0, 1.04, 0.15, 1, 1.5, "BORED"},
        {"sh_lucha", "LUCHA SHADE", 840.0, 0.97, 0.05, -1, 0.95, "AEREO"},
    };
    for (const auto& r : rows) {
        const RosterEntry* f = Moves::fighter(r.id);
        ASSERT_NE(f, nullptr) << r.id;
        EXPECT_EQ(f->name, r.name);
        EXPECT_EQ(f->hp, r.hp) << r.id;
        EXPECT_EQ(f->dmg, r.dmg) << r.id;
        EXPECT_EQ(f->reach, r.reach) << r.id;
        EXPECT_EQ(f->speed, r.speed) << r.id;
        EXPECT_EQ(f->weight, r.weight) << r.id;
        EXPECT_EQ(f->stances[1], r.stance1) << r.id;
    }
}

TEST(Roster, ElementColourFallsBackToWhite) {
    EXPECT_EQ(Moves::element_color("fire"), (Rgb{1.0, 0.45, 0.15}));
    EXPECT_EQ(Moves::element_color("earth"), (Rgb{0.85, 0.6, 0.3}));
    // An element name missing from the table gives white instead of failing. No roster entry
    // depends on this, as MarksSitOnlyWhereGiven requires each one's element to be a known key.
    EXPECT_EQ(Moves::element_color("plasma"), (Rgb{1.0, 1.0, 1.0}));
    EXPECT_EQ(Moves::element_color(""), (Rgb{1.0, 1.0, 1.0}));
    EXPECT_EQ(Moves::ELEMENT_COLOR.size(), 6u);
}

TEST(Roster, UnknownIdIsAbsentEverywhere) {
    // Ids are matched whole and by case, so KAPI and the bare prefix sh_ are unknown. build
    // answers with null, while build_fresh and the string lookups answer with something empty.
    for (const char* id : {"", "KAPI", "nobody", "sh_"}) {
        EXPECT_EQ(Moves::fighter(id), nullptr) << id;
        EXPECT_EQ(Moves::build(id), nullptr) << id;
        EXPECT_EQ(Moves::build_fresh(id).size(), 0u) << id;
        EXPECT_TRUE(Moves::strings(id).empty()) << id;
        EXPECT_TRUE(Moves::bare_strings(id).empty()) << id;
    }
}

TEST(Tables, EveryFighterHasARowInEveryPerFighterTable) {
    for (const auto& id : Moves::all_ids()) {
        EXPECT_TRUE(Moves::NAMES.count(id)) << id;
        EXPECT_TRUE(Moves::SPECIALS.count(id)) << id;
        EXPECT_TRUE(Moves::GRAPPLES.count(id)) << id;
        EXPECT_TRUE(Moves::REVERSALS.count(id)) << id;
        EXPECT_TRUE(Moves::WEAPONS.count(id)) << id;
        EXPECT_TRUE(Moves::STRINGS.count(id)) << id;
        const bool shade = Moves::fighter(id)->shade;
        // count is 0 or 1 for a map key. Shades are the only fighters without a weapon string row,
        // though they do have a weapon row.
        EXPECT_EQ(Moves::WEAPON_STRINGS.count(id), shade ? 0u : 1u) << id;
    }
    size_t rows = 0;
    for (const auto& [id, r] : Moves::SPECIALS) rows += r.size();
    // 19 fighters with s1, s2, s3, super and evo make 95 rows, and the eight s4 rows bring that to
    // 103.
    EXPECT_EQ(rows, 103u);
    EXPECT_EQ(Moves::NAMES.at("zhan"), Moves::NAMES.at("zhan2"));
}

TEST(Tables, WeaponSpecialOverridesAreValidFields) {
    for (const auto& [id, w] : Moves::WEAPONS) {
        // patch returns false for an unknown key or a wrong value type, so a misspelt override in
        // the weapon table fails here. An empty list passes.
        MoveRecord m;
        EXPECT_TRUE(Moves::patch(m, w.ws)) << id;
    }
    EXPECT_EQ(Moves::WEAPONS.at("kapi").ws.size(), 0u);
    EXPECT_EQ(Moves::WEAPONS.at("kalari").ws.size(), 7u);
}

// ---------------------------------------------------------------- record helpers

TEST(MoveRecordOps, FrameAdvantage) {
    struct Row {
        const char* what;
        MoveRecord m;
        int64_t total, hit, block;
    };
    const Row rows[] = {
        {"template jab", Moves::NORMALS[0][0].second, 13, 7, 3},
        {"sweep", Moves::COMMON[1].second, 35, -4, -12},
        {"draw", Moves::WEAPON_DRAW_MOVE, 29, -8, -8},
        {"base", MoveRecord{}, 15, 5, 1},
    };
    // Positive means the attacker can act first. The jab is 7 ahead on hit and 3 on block, while
    // the sweep is behind in both cases, by 4 and 12.
    for (const auto& r : rows) {
        EXPECT_EQ(total(r.m), r.total) << r.what;
        EXPECT_EQ(adv_hit(r.m), r.hit) << r.what;
        EXPECT_EQ(adv_block(r.m), r.block) << r.what;
    }
    // Every built L0 keeps the template's frame data: +7 on hit, +3 on block.
    for (const auto& id : Moves::all_ids()) {
        // The roster offset changes startup but not the advantage: bao's L0 starts at 5 instead of
        // 4 and is still +7 and +3.
        EXPECT_EQ(adv_hit(move_of(id, "L0")), 7) << id;
        EXPECT_EQ(adv_block(move_of(id, "L0")), 3) << id;
        EXPECT_EQ(adv_hit(move_of(id, "cH")), -4) << id;
        EXPECT_EQ(adv_block(move_of(id, "wdraw")), -8) << id;
    }
}

TEST(MoveRecordOps, MvAndPatch) {
    EXPECT_EQ(Moves::mv({}), Moves::BASE);
    EXPECT_EQ(Moves::BASE.tier, Tier::light);
    EXPECT_EQ(Moves::BASE.reach, 0.95);
    const MoveRecord m = Moves::mv({{"startup", MoveValue{int64_t{9}}},
                                    {"dmg", MoveValue{12.5}},
                                    {"reach", MoveValue{int64_t{2}}},  // an integer may stand for a real
                                    {"kd", MoveValue{true}},
                                    {"zone", MoveValue{std::string("head")}},
                                    {"escape", MoveValue{std::string("jump")}},
                                    {"fin_at", MoveValue{int64_t{40}}}});
    EXPECT_EQ(m.startup, 9);
    EXPECT_EQ(m.dmg, 12.5);
    EXPECT_EQ(m.reach, 2.0);
    EXPECT_TRUE(m.kd);
    EXPECT_EQ(m.zone, Zone::head);
    EXPECT_EQ(m.escape_or(), "jump");
    EXPECT_EQ(m.fin_at, std::optional<int64_t>(40));
    EXPECT_EQ(m.active, 2);  // untouched keys keep the base

    MoveRecord bad;
    // A refusal has to be free of side effects: after three bad patches, an unknown key, a real
    // for a frame count and a bool for a name, the record still equals a default one.
    EXPECT_FALSE(Moves::patch(bad, {{"no_such_key", MoveValue{int64_t{1}}}}));
    EXPECT_FALSE(Moves::patch(bad, {{"startup", MoveValue{2.5}}}));  // a real never truncates into frames
    EXPECT_FALSE(Moves::patch(bad, {{"name", MoveValue{true}}}));
    EXPECT_EQ(bad, MoveRecord{});
}

TEST(MoveRecordOps, AbsentExtrasReadAsTheirDefaults) {
    const MoveRecord m;
    // The _or readers supply a default without storing it, so the member stays absent. Code that
    // must tell absent from set has to ask has_value instead.
    EXPECT_EQ(m.escape_or(), "duck");
    EXPECT_EQ(m.proj_y_or(), 1.1);
    EXPECT_EQ(m.into_or(), "rvg");
    EXPECT_FALSE(m.is_weapon());
    EXPECT_FALSE(m.is_wdraw());
    EXPECT_FALSE(m.is_tech());
}

// ---------------------------------------------------------------- builder: worked examples

struct Expect {
    const char* fid;
    const char* key;
    const char* field;
    MoveValue want;
};

TEST(Builder, WorkedExamples) {
    using S = std::string;
    // Integers and strings are spelled with their exact types because the variant comparison also
    // checks which alternative is held. To trace mei's factors (speed -1, damage 1.16, reach
    // -0.1): the jab goes from startup 4, damage 30 and reach 0.95 to 3, 34.8 and 0.85, whereas s2
    // keeps its reach of 0.0.
    const Expect rows[] = {
        {"bao", "L0", "startup", int64_t{5}},
        {"bao", "L0", "dmg", 29.7},
        {"bao", "L0", "reach", 0.95},
        {"bao", "L0", "name", S("Tiger Swipe")},
        {"bao", "L0", "limb", S("arm")},
        {"mei", "L0", "startup", int64_t{3}},
        {"mei", "L0", "dmg", 34.8},
        {"mei", "L0", "reach", 0.85},
        {"mei", "L0", "name", S("Yat Ji Kuen (Vertical Fist)")},
        {"mei", "s2", "startup", int64_t{3}},
        {"mei", "s2", "dmg", 127.6},
        {"mei", "s2", "reach", 0.0},
        {"mei", "s2", "tier", S("special")},
        {"mei", "s2", "special", true},
        {"kapi", "s4", "reach", 0.95},
        {"kapi", "s4", "dmg", 46.0},
        {"kapi", "s4", "startup", int64_t{13}},
        {"kapi", "s4", "escape", S("duck")},
        {"kapi", "s4", "proj_y", 1.25},
        {"bao", "g1", "startup", int64_t{6}},
        {"bao", "g1", "reach", 0.85},
        {"bao", "g1", "beat_dmg", 17.82},
        {"bao", "g1", "fin_dmg", 61.38},
        {"bao", "g1", "vfx", S("bao_g1")},
        {"bao", "g1", "tech", true},
        {"bao", "g1", "dmg", 29.7},
        {"bao", "g1", "beats", S("claw,claw")},
        {"kapi", "rv1", "name", S("Monkey Rolls Away")},
        {"kapi", "rv1", "startup", int64_t{2}},
        {"kapi", "rv1", "active", int64_t{9}},
        {"kapi", "rv1", "recovery", int64_t{20}},
        {"kapi", "rv1", "into", S("rvg1")},
        {"kapi", "rv1", "vfx", S("kapi_rv")},
        {"kapi", "rvg1", "beats", S("knee")},
        {"kapi", "rvg1", "fin", S("launch")},
        {"kapi", "rvg1", "beat_dmg", 11.04},
        {"kapi", "rvg1", "fin_dmg", 50.6},
        {"mei", "wS", "startup", int64_t{10}},
        {"mei", "wS", "dmg", 34.8},
        {"mei", "wS", "reach", 1.4},
        {"mei", "wS", "hits", int64_t{4}},
        {"mei", "wS", "hit_gap", int64_t{4}},
        {"mei", "wS", "active", int64_t{16}},
        {"mei", "wS", "dx", 2.2},
        {"mei", "wS", "name", S("Eight Slashing Knives")},
        {"mei", "wS", "vfx", S("weapon_mei")},
        {"mei", "wS", "special", true},
        {"mei", "wS", "weapon", true},
        {"ying", "wS", "reach", 2.35},
        {"ying", "wS", "dx", -1.5},
        {"ying", "wS", "startup", int64_t{14}},
        {"ying", "wS", "dmg", 95.0},
        {"kapi", "wdraw", "name", S("Draw Monkey Staff")},
        {"kapi", "wdraw", "limb", S("staff")},
        {"kapi", "wdraw", "startup", int64_t{20}},
        {"kapi", "wdraw", "dmg", 0.0},
        {"kapi", "wdraw", "wdraw", true},
        // Weapon offset and fighter offset both apply: 6 - 1 - 1.
        {"mei", "wL", "startup", int64_t{4}},
        // A weapon-special startup override replaces the weapon's offset only.
        {"wu", "wS", "startup", int64_t{8}},
        {"kalari", "wS", "startup", int64_t{15}},
        {"kalari", "wS", "reach", 2.8},
        {"kalari", "wS", "dmg", 52.8},
        // Names and limbs come from the fighter's row, frame data from the template.
        {"kapi", "M1", "name", S("Staff Chop")},
        {"kapi", "M1", "limb", S("staff")},
        {"she", "L0", "name", S("Bencao")},
        {"she", "L0", "limb", S("leg")},
        {"she", "L0", "startup", int64_t{3}},
        {"tai", "super", "proj", true},
        {"tai", "super", "reach", 0.95},
        {"tai", "super", "cost", 100.0},
        {"tai", "super", "tier", S("super")},
        {"tai", "super", "escape", S("jump")},
        {"bao", "s4", "prop", S("rings")},
        {"sh_zulu", "s4", "prop", S("induku")},
        {"zhan2", "super", "armor", int64_t{25}},
        {"zhan2", "super", "dx", 9.0},
        {"zhan2", "super", "startup", int64_t{18}},
        {"sh_sambo", "L0", "startup", int64_t{5}},
        {"zhan", "g2", "startup", int64_t{9}},
        {"zhan", "rv", "startup", int64_t{2}},
        {"zhan", "rvg", "startup", int64_t{1}},
        {"zhan", "wdraw", "startup", int64_t{20}},
    };
    for (const auto& r : rows) {
        const std::string where = std::string(r.fid) + " " + r.key + " " + r.field;
        expect_value(field(move_of(r.fid, r.key), r.field), r.want, where);
    }
}

TEST(Builder, HoldTimingAndDamage) {
    // A fighter with multiplier 1.0: g1 two beats of 18 and 62, g2 four of 14 and 72, reversal one of 12 and 55.
    const MoveRecord& g1 = move_of("long", "g1");
    const MoveRecord& g2 = move_of("long", "g2");
    const MoveRecord& rvg = move_of("long", "rvg");
    EXPECT_EQ(g1.beats->size(), 2u);
    EXPECT_EQ(*g1.beat_dmg, 18.0);
    EXPECT_EQ(*g1.fin_dmg, 62.0);
    EXPECT_EQ(*g1.gap, 10);
    EXPECT_EQ(*g1.fin_at, 50);
    // In all three holds the total length is fin_at plus 12: 50 and 62, 66 and 78, 40 and 52.
    EXPECT_EQ(*g1.hold, 62);
    EXPECT_TRUE(g1.is_tech());
    EXPECT_EQ(g2.beats->size(), 4u);
    EXPECT_EQ(*g2.beat_dmg, 14.0);
    EXPECT_EQ(*g2.fin_dmg, 72.0);
    EXPECT_EQ(*g2.gap, 9);
    EXPECT_EQ(*g2.fin_at, 66);
    EXPECT_EQ(*g2.hold, 78);
    EXPECT_FALSE(g2.is_tech());
    EXPECT_EQ(rvg.beats->size(), 1u);
    EXPECT_EQ(*rvg.beat_dmg, 12.0);
    EXPECT_EQ(*rvg.fin_dmg, 55.0);
    EXPECT_EQ(*rvg.gap, 8);
    EXPECT_EQ(*rvg.fin_at, 40);
    EXPECT_EQ(*rvg.hold, 52);
    // Present but false, which is not the same as absent: reversal holds do carry the tech mark.
    EXPECT_EQ(rvg.tech, std::optional<bool>(false));
    // The first g1 beat lands inside the break window.
    EXPECT_LE(*g1.gap, Moves::TECH_FRAMES);
}

TEST(Builder, AdjustmentStepsInIsolation) {
    // Works on hand-made records with round factors: 3 - 1 = 2 is raised back to 3, damage 30 *
    // 2.0 gives 60, and reach 0.95 + 0.5 gives 1.45.
    RosterEntry f;
    f.speed = -1;
    f.dmg = 2.0;
    f.reach = 0.5;
    MoveRecord m;
    m.startup = 3;
    Moves::_adj(m, f, "xK");
    EXPECT_EQ(m.id, "xK");
    EXPECT_EQ(m.name, "xK");  // an unnamed move takes its key
    EXPECT_EQ(m.startup, 3);  // floor
    EXPECT_EQ(m.dmg, 60.0);
    EXPECT_EQ(m.reach, 1.45);

    MoveRecord p;
    // A projectile keeps its own reach, and a name that is already set is not replaced by the key.
    p.proj = true;
    p.name = "Orb";
    Moves::_adj(p, f, "s4");
    EXPECT_EQ(p.name, "Orb");
    EXPECT_EQ(p.reach, 0.95);
    MoveRecord c;
    // A reach of exactly 0.0 is left alone too; adding 0.5 would give a move without reach one it
    // must not have.
    c.reach = 0.0;
    Moves::_adj(c, f, "s2");
    EXPECT_EQ(c.reach, 0.0);

    // One row is enough: L0 takes both name and limb from it, while M0 has no entry and the null
    // table offers none, so that record keeps its values.
    NamesRow nm = {{"L0", {"Jab", Limb::leg}}};
    MoveRecord n;
    n.id = "L0";
    Moves::_named(n, &nm);
    EXPECT_EQ(n.name, "Jab");
    EXPECT_EQ(n.limb, Limb::leg);
    MoveRecord o;
    o.id = "M0";
    o.name = "keep";
    Moves::_named(o, &nm);
    Moves::_named(o, nullptr);
    EXPECT_EQ(o.name, "keep");
    EXPECT_EQ(o.limb, Limb::arm);
}

// ---------------------------------------------------------------- builder: invariants over the roster

class EveryFighter : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryFighter, KeysInBuilderOrder) {
    const std::string& id = GetParam();
    const MoveSet* set = Moves::build(id);
    ASSERT_NE(set, nullptr);
    // Keys are gathered as stored, so the comparison checks order as well as content. Each
    // record's id must also repeat the key it is filed under.
    std::vector<std::string> keys;
    for (const auto& [k, m] : set->entries()) {
        keys.push_back(k);
        EXPECT_EQ(m.id, k) << id;
        EXPECT_FALSE(m.name.empty()) << id << " " << k;
    }
    EXPECT_EQ(keys, expected_keys(has_s4(id))) << id;
    EXPECT_EQ(set->size(), has_s4(id) ? 30u : 29u);
}

TEST_P(EveryFighter, NormalsAreTemplatesScaledByTheRoster) {
    const std::string& id = GetParam();
    const RosterEntry& f = *Moves::fighter(id);
    const NamesRow& nm = Moves::NAMES.at(id);
    // m is the built move and t its template. Startup is offset and then held at 3 or more, damage
    // is multiplied, and reach is added; for bao's jab that is 4 + 1 = 5 and 30 * 0.99 = 29.7.
    auto check = [&](const std::string& key, const MoveRecord& t) {
        const MoveRecord& m = move_of(id, key);
        EXPECT_EQ(m.startup, std::max<int64_t>(3, t.startup + f.speed)) << id << " " << key;
        EXPECT_GE(m.startup, 3);
        EXPECT_DOUBLE_EQ(m.dmg, t.dmg * f.dmg) << id << " " << key;
        EXPECT_DOUBLE_EQ(m.reach, t.reach + f.reach) << id << " " << key;
        // Only startup, damage, reach, name and limb differ from the template.
        MoveRecord rest = m;
        // Puts the template's values back in the six fields that may differ, so one whole-record
        // comparison catches a change in any other.
        rest.startup = t.startup;
        rest.dmg = t.dmg;
        rest.reach = t.reach;
        rest.id = t.id;
        rest.name = t.name;
        rest.limb = t.limb;
        EXPECT_EQ(rest, t) << id << " " << key;
        auto it = std::find_if(nm.begin(), nm.end(), [&](const auto& e) { return e.first == key; });
        ASSERT_NE(it, nm.end());
        EXPECT_EQ(m.name, it->second.name);
        EXPECT_EQ(m.limb, it->second.limb);
    };
    // The two normal tables are keyed without the stance, so the index is appended to form the
    // built key: L in table 1 becomes L1.
    for (size_t s = 0; s < 2; ++s)
        for (const auto& [k, t] : Moves::NORMALS[s]) check(k + std::to_string(s), t);
    for (const auto& [k, t] : Moves::COMMON) check(k, t);
    for (const char* k : {"jL", "jH"}) {
        EXPECT_TRUE(move_of(id, k).air) << id;
        EXPECT_EQ(move_of(id, k).height, Height::high) << id;
    }
}

TEST_P(EveryFighter, SpecialsSuperAndEvo) {
    const std::string& id = GetParam();
    const RosterEntry& f = *Moves::fighter(id);
    // Driven by the table, so s4 is checked just for the fighters that have one. Super and evo
    // share the cost of 100 and the super tier; the numbered specials cost nothing.
    for (const auto& [k, row] : Moves::SPECIALS.at(id)) {
        const MoveRecord& m = move_of(id, k);
        const bool sup = (k == "super" || k == "evo");
        EXPECT_EQ(m.super, sup) << id << " " << k;
        EXPECT_EQ(m.special, !sup) << id << " " << k;
        EXPECT_EQ(m.evo, k == "evo") << id << " " << k;
        EXPECT_EQ(m.tier, sup ? Tier::super : Tier::special) << id << " " << k;
        EXPECT_EQ(m.cost, sup ? 100.0 : 0.0) << id << " " << k;
        EXPECT_EQ(m.startup, std::max<int64_t>(3, row.startup + f.speed)) << id << " " << k;
        EXPECT_DOUBLE_EQ(m.dmg, row.dmg * f.dmg) << id << " " << k;
        // Projectiles and moves with zero reach are exempt from the fighter's reach bonus, the
        // same two exceptions that _adj makes.
        if (row.proj || row.reach == 0.0) {
            EXPECT_EQ(m.reach, row.reach) << id << " " << k;
        } else {
            EXPECT_DOUBLE_EQ(m.reach, row.reach + f.reach) << id << " " << k;
        }
        // Among these moves escape and proj_y exist on projectiles and nowhere else, so the
        // presence of either one means the same as proj.
        EXPECT_EQ(m.proj, m.escape.has_value()) << id << " " << k;
        EXPECT_EQ(m.proj, m.proj_y.has_value()) << id << " " << k;
        if (m.counter) {
            EXPECT_EQ(m.reach, 0.0);
            EXPECT_TRUE(m.kd);
        }
        if (m.grab) {
            EXPECT_TRUE(m.kd) << id << " " << k;
        }
    }
    EXPECT_TRUE(move_of(id, "s2").launch || move_of(id, "s2").counter) << id;
}

TEST_P(EveryFighter, GrapplesAndReversals) {
    const std::string& id = GetParam();
    const RosterEntry& f = *Moves::fighter(id);
    for (const char* gk : {"g1", "g2"}) {
        const MoveRecord& g = move_of(id, gk);
        EXPECT_EQ(g.reach, 0.85) << id << " " << gk;  // whatever the fighter's reach bonus
        EXPECT_TRUE(g.grab && g.grapple) << id;
        EXPECT_EQ(g.tier, Tier::heavy);
        EXPECT_EQ(g.vfx, id + "_" + gk);
        EXPECT_GE(g.startup, 3);
        EXPECT_EQ(g.is_tech(), std::string(gk) == "g1") << id;
        EXPECT_DOUBLE_EQ(g.dmg, 30.0 * f.dmg);
    }
    // Speed lies between -1 and 1, so g1 never drops below 4 and the floor of 3 does not come into
    // play.
    EXPECT_EQ(move_of(id, "g1").startup, 5 + f.speed);
    EXPECT_EQ(move_of(id, "g2").startup, 8 + f.speed);
    // The empty suffix and 1 select the two reversals. Each is a pair: the rv record, which grabs
    // nothing itself, names its rvg hold through into.
    for (const std::string sfx : {"", "1"}) {
        const MoveRecord& c = move_of(id, "rv" + sfx);
        const MoveRecord& h = move_of(id, "rvg" + sfx);
        // Neither passes through the roster adjustment.
        EXPECT_EQ(c.startup, 2) << id;
        EXPECT_EQ(c.reach, 0.0) << id;
        EXPECT_EQ(c.dmg, 30.0) << id;
        EXPECT_TRUE(c.rev);
        EXPECT_FALSE(c.grab);
        EXPECT_EQ(c.into_or(), "rvg" + sfx);
        EXPECT_EQ(h.startup, 1) << id;
        EXPECT_EQ(h.reach, 0.85) << id;
        EXPECT_EQ(h.dmg, 30.0) << id;
        EXPECT_TRUE(h.grab && h.grapple);
        EXPECT_FALSE(h.is_tech());
        // Both reversals use the same effect name, without the suffix, so kapi's rv1 also carries
        // kapi_rv.
        EXPECT_EQ(c.vfx, id + "_rv");
        EXPECT_EQ(h.vfx, id + "_rv");
        EXPECT_EQ(c.name, h.name);
        EXPECT_EQ(c.sub, h.sub);
        // Beat damage is still scaled although dmg stays at 30: for kapi 12 * 0.92 = 11.04.
        EXPECT_DOUBLE_EQ(*h.beat_dmg, 12.0 * f.dmg);
    }
    EXPECT_NE(move_of(id, "rv").name, move_of(id, "rv1").name);
}

TEST_P(EveryFighter, WeaponSet) {
    const std::string& id = GetParam();
    const RosterEntry& f = *Moves::fighter(id);
    const Weapon& w = Moves::WEAPONS.at(id);
    // WEAPON_KEYS, WEAPON_BASE and the weapon's names are read with the same index, so the three
    // must keep the same order.
    for (size_t i = 0; i < 6; ++i) {
        const std::string& wk = Moves::WEAPON_KEYS[i];
        const MoveRecord& m = move_of(id, wk);
        const MoveRecord& base = Moves::WEAPON_BASE[i].second;
        EXPECT_TRUE(m.is_weapon()) << id << " " << wk;
        EXPECT_EQ(m.special, wk == "wS");
        EXPECT_EQ(m.name, w.names[i]);
        EXPECT_EQ(m.limb, w.limb);
        EXPECT_EQ(m.vfx, "weapon_" + id);
        EXPECT_EQ(m.tier, base.tier);
        // A weapon special with overrides can replace these values, so the plain formula is
        // checked for it only when the override list is empty.
        if (wk != "wS" || w.ws.empty()) {
            EXPECT_EQ(m.startup, std::max<int64_t>(3, base.startup + w.speed + f.speed)) << id << " " << wk;
            EXPECT_DOUBLE_EQ(m.reach, base.reach + w.reach + f.reach) << id << " " << wk;
            EXPECT_DOUBLE_EQ(m.dmg, base.dmg * w.dmg * f.dmg) << id << " " << wk;
        }
    }
    const MoveRecord& d = move_of(id, "wdraw");
    EXPECT_EQ(d.name, "Draw " + w.name);
    EXPECT_EQ(d.limb, w.limb);
    EXPECT_TRUE(d.is_wdraw());
    EXPECT_EQ(d.startup, 20);  // the draw is never adjusted
    EXPECT_EQ(d.dmg, 0.0);
    EXPECT_EQ(d.tier, Tier::medium);
    EXPECT_EQ(d.cost, 0.0);
}

TEST_P(EveryFighter, ExtraKeysOnlyOnTheirKinds) {
    const std::string& id = GetParam();
    for (const auto& [k, m] : Moves::build(id)->entries()) {
        // tech is present on all four holds, though true on g1 alone.
        const bool hold = (k == "g1" || k == "g2" || k == "rvg" || k == "rvg1");
        EXPECT_EQ(m.beats.has_value(), hold) << id << " " << k;
        EXPECT_EQ(m.hold.has_value(), hold) << id << " " << k;
        EXPECT_EQ(m.tech.has_value(), hold) << id << " " << k;
        EXPECT_EQ(m.into.has_value(), k == "rv" || k == "rv1") << id << " " << k;
        // The six weapon attacks are the keys that start with w, apart from wdraw, which has a
        // mark of its own.
        EXPECT_EQ(m.weapon.has_value(), k.size() > 1 && k[0] == 'w' && k != "wdraw") << id << " " << k;
        EXPECT_EQ(m.wdraw.has_value(), k == "wdraw") << id << " " << k;
        EXPECT_EQ(m.escape.has_value(), m.proj) << id << " " << k;
        EXPECT_EQ(m.prop.has_value(), (id == "bao" || id == "sh_zulu") && k == "s4") << id << " " << k;
    }
}

TEST_P(EveryFighter, BuildsAreEqualAndTheCacheIsStable) {
    const std::string& id = GetParam();
    // build_fresh makes a new set on each call, so these are compared by value. build must return
    // one address every time, because records are passed around as raw pointers.
    const MoveSet a = Moves::build_fresh(id);
    const MoveSet b = Moves::build_fresh(id);
    EXPECT_EQ(a.entries(), b.entries());
    const MoveSet* c1 = Moves::build(id);
    const MoveSet* c2 = Moves::build(id);
    EXPECT_EQ(c1, c2);
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->entries(), a.entries());
    // Records handed out keep their address for the life of the process.
    EXPECT_EQ(c1->find("L0"), c2->find("L0"));
}

// The fighter id becomes part of the test name. gtest accepts only letters, digits and underscores
// there, and each name must be unique, so a new id has to keep to that.
INSTANTIATE_TEST_SUITE_P(Roster, EveryFighter, ::testing::ValuesIn(Moves::all_ids()),
                         [](const auto& info) { return info.param; });

TEST(Builder, LightStartupFollowsTheRosterOffset) {
    for (const auto& id : Moves::all_ids()) {
        // The light template starts at 4 frames; the first list is one frame quicker and the
        // second one slower.
        int64_t want = 4;
        for (const char* q : {"mei", "she", "sh_lucha"})
            if (id == q) want = 3;
        for (const char* s : {"bao", "ying", "tai", "zhan", "sh_sambo"})
            if (id == s) want = 5;
        EXPECT_EQ(move_of(id, "L0").startup, want) << id;
    }
}

// The specials table's slot conventions, each a set of (fighter, key) that must carry a mark.
TEST(Builder, SpecialsCarryTheirMarksExactlyWhereListed) {
    using Pairs = std::set<std::pair<std::string, std::string>>;
    // Gathers the marked moves from all built sets. Just keys starting with s, which takes in
    // super, and evo count, so the grab flag on g1 or rvg does not appear. Comparing whole sets
    // finds both a missing mark and an unlisted one.
    auto collect = [](auto pred) {
        Pairs out;
        for (const auto& id : Moves::all_ids())
            for (const auto& [k, m] : Moves::build(id)->entries())
                if ((k[0] == 's' || k == "evo") && pred(m)) out.insert({id, k});
        return out;
    };
    Pairs grabs = {{"bao", "s3"}, {"mei", "s3"}, {"ying", "s3"}, {"wu", "s3"}, {"zhan", "s3"}, {"zhan2", "s3"},
                   {"sh_silat", "s3"}, {"sh_lucha", "s3"}, {"sh_sambo", "s1"}};
    EXPECT_EQ(collect([](const MoveRecord& m) { return m.grab; }), grabs);
    Pairs projs = {{"zui", "s1"}, {"tai", "super"}};
    for (const auto& id : kS4Holders) projs.insert({id, "s4"});
    EXPECT_EQ(collect([](const MoveRecord& m) { return m.proj; }), projs);
    Pairs armour = {{"ying", "s1"}, {"ying", "evo"}, {"wu", "evo"},
                    {"zhan2", "super"}, {"sh_sambo", "super"}, {"sh_lucha", "super"}};
    EXPECT_EQ(collect([](const MoveRecord& m) { return m.armor > 0; }), armour);
    Pairs low = {{"she", "s3"}, {"ba", "s3"}, {"kalari", "s3"}, {"zhan2", "s1"}, {"sh_silat", "s1"}, {"sh_zulu", "s3"}};
    EXPECT_EQ(collect([](const MoveRecord& m) { return m.height == Height::low; }), low);
    Pairs high = {{"lin", "s3"}, {"yong", "s3"}};
    EXPECT_EQ(collect([](const MoveRecord& m) { return m.height == Height::high; }), high);
    Pairs track = {{"she", "s1"}, {"zhan2", "s1"}};
    EXPECT_EQ(collect([](const MoveRecord& m) { return m.track; }), track);
    Pairs counters = {{"mei", "s2"}, {"tai", "s2"}, {"wu", "s2"}};
    EXPECT_EQ(collect([](const MoveRecord& m) { return m.counter; }), counters);
    // Grab damage 115 to 165 before scaling; counters answer in 18 to 26 frames.
    for (const auto& [id, k] : grabs) {
        const MoveRecord& row = special_row(id, k);
        EXPECT_GE(row.dmg, 115.0) << id;
        EXPECT_LE(row.dmg, 165.0) << id;
    }
    for (const auto& [id, k] : counters) {
        EXPECT_GE(move_of(id, k).active, 18) << id;
        EXPECT_LE(move_of(id, k).active, 26) << id;
    }
    EXPECT_EQ(move_of("long", "s2").hits, 2);
    EXPECT_EQ(move_of("long", "s2").hit_gap, 4);
    EXPECT_EQ(move_of("tai", "super").speed, 3.5);
    EXPECT_EQ(move_of("tai", "super").life, 180);
    EXPECT_EQ(move_of("tai", "super").inv, 14);
}

TEST(Builder, BossesShareNamesButNothingElse) {
    const MoveSet* a = Moves::build("zhan");
    const MoveSet* b = Moves::build("zhan2");
    for (const char* k : {"L0", "M1", "jH"}) EXPECT_EQ(a->find(k)->name, b->find(k)->name);
    // g1, rv and wL would differ through vfx alone, since it contains the fighter id; the reach
    // check further down shows that the weapon scaling differs as well.
    for (const char* k : {"s1", "super", "g1", "rv", "wL"}) EXPECT_NE(*a->find(k), *b->find(k)) << k;
    EXPECT_EQ(a->find("wdraw")->name, b->find("wdraw")->name);  // same chains, other scaling
    EXPECT_NE(a->find("wL")->reach, b->find("wL")->reach);
}

TEST(Builder, NoWeaponFightersStillGetAWeaponSet) {
    for (const char* id : {"sh_sambo", "sh_lucha"}) {
        // The no_weapon mark does not make the builder drop any keys: wdraw and the weapon attacks
        // are there as for everyone else.
        EXPECT_TRUE(Moves::fighter(id)->no_weapon);
        EXPECT_EQ(move_of(id, "wdraw").name, "Draw Bare Hands");
        EXPECT_TRUE(move_of(id, "wS").special);
    }
}

// ---------------------------------------------------------------- combo strings

TEST(ComboStrings, ListsPerFighter) {
    EXPECT_EQ(Moves::strings("kapi").size(), 9u);
    EXPECT_EQ(Moves::bare_strings("kapi").size(), 6u);
    EXPECT_EQ(Moves::strings("sh_silat").size(), 3u);
    const auto all = Moves::strings("kapi");
    // begin and end come from two separate calls, which works only if bare_strings hands back the
    // same list each time. The weapon strings come after the bare ones, at 6 to 8.
    EXPECT_TRUE(std::equal(Moves::bare_strings("kapi").begin(), Moves::bare_strings("kapi").end(), all.begin()));
    EXPECT_EQ(all[6].name, "Staff Whirlwind");
    EXPECT_EQ(all[8].kind, "weapon_launch");
    EXPECT_EQ(Moves::bare_strings("she").front().name, "Ginga, Meia Lua, Armada");  // order is data
}

TEST(ComboStrings, EveryStringIsPerformableFromTheBuiltSet) {
    for (const auto& id : Moves::all_ids()) {
        const MoveSet* set = Moves::build(id);
        const auto list = Moves::strings(id);
        const bool shade = Moves::fighter(id)->shade;
        EXPECT_EQ(list.size(), shade ? 3u : 9u) << id;
        // insert reports false for a key list already seen, so two strings of one fighter cannot
        // share the same keys.
        std::set<std::vector<std::string>> seen;
        for (const auto& st : list) {
            EXPECT_TRUE(st.keys.size() == 3 || st.keys.size() == 4) << id << " " << st.name;
            EXPECT_TRUE(seen.insert(st.keys).second) << id << " duplicate keys in " << st.name;
            for (const auto& k : st.keys) EXPECT_TRUE(set->has(k)) << id << " " << st.name << " " << k;
            const MoveRecord* last = set->find(st.keys.back());
            ASSERT_NE(last, nullptr);
            EXPECT_FALSE(last->proj) << id << " " << st.name;
            EXPECT_FALSE(last->grapple) << id << " " << st.name;
            EXPECT_EQ(Moves::is_weapon_string(st), st.kind.rfind("weapon", 0) == 0) << id << " " << st.name;
        }
        if (!shade) {
            EXPECT_EQ(list[6].keys, (std::vector<std::string>{"wL", "wM", "wH"}));
            EXPECT_EQ(list[7].keys, (std::vector<std::string>{"wL", "wM", "wS"}));
            EXPECT_EQ(list[8].keys, (std::vector<std::string>{"wL", "wM", "wDF"}));
        }
    }
}

TEST(ComboStrings, StanceOfKeys) {
    using K = std::vector<std::string>;
    // The stance is read from the normals: cL carries none, so M1 decides. The 1 in s1 or rv1 is
    // not a stance, and with no stance key at all the answer is 0.
    EXPECT_EQ(Moves::string_stance(K{"cL", "M1", "H1"}), 1);
    EXPECT_EQ(Moves::string_stance(K{"L1", "M1", "s1"}), 1);
    EXPECT_EQ(Moves::string_stance(K{"L0", "M0", "H0"}), 0);
    EXPECT_EQ(Moves::string_stance(K{"rv1", "s1", "cH"}), 0);
    EXPECT_EQ(Moves::string_stance(K{}), 0);
    for (const auto& id : Moves::all_ids())
        for (const auto& st : Moves::bare_strings(id)) {
            if (st.kind == "stance" || st.kind == "stance2") {
                EXPECT_EQ(Moves::string_stance(st.keys), 1) << st.name;
            }
            // A basic string may open with something other than L0, so only those that do are held
            // to stance 0.
            if (st.kind == "basic" && st.keys.front() == "L0") {
                EXPECT_EQ(Moves::string_stance(st.keys), 0) << st.name;
            }
        }
    // "lin"'s second basic string needs stance 1.
    EXPECT_EQ(Moves::string_stance(Moves::bare_strings("lin")[1].keys), 1);
}

TEST(ComboStrings, WeaponStringTest) {
    // The first key alone decides and the kind is ignored: wL counts even under basic, while
    // weapon with no keys, an empty key or L0 in front does not.
    EXPECT_FALSE(Moves::is_weapon_string(ComboString{"x", "weapon", {}}));
    EXPECT_FALSE(Moves::is_weapon_string(ComboString{"x", "weapon", {""}}));
    EXPECT_TRUE(Moves::is_weapon_string(ComboString{"x", "basic", {"wL"}}));
    EXPECT_FALSE(Moves::is_weapon_string(ComboString{"x", "weapon", {"L0", "wM"}}));
}

TEST(ComboStrings, EasySchemeWords) {
    struct Row {
        const char* key;
        bool right;
        int64_t word;
    };
    // The word is a sum of bits. wDF is 64 + 8 + 2 = 74 with right set and 64 + 8 + 1 = 73
    // without. s3 and s4 use those side bits in opposite ways: 129 and 130 with right set, 130 and
    // 129 without. The stance digit does not show in the word, as H0 and H1 both give 64, and so
    // does an empty key.
    const Row rows[] = {
        {"wDF", true, 74}, {"wDF", false, 73}, {"s3", true, 129}, {"s3", false, 130}, {"H0", false, 64},
        {"s4", true, 130}, {"s4", false, 129}, {"s1", true, 128}, {"s2", false, 136}, {"dfH", true, 74},
        {"dfH", false, 73}, {"cL", true, 24}, {"cH", false, 72}, {"wLow", true, 24}, {"wL", true, 16},
        {"wM", false, 32}, {"wH", true, 64}, {"wS", false, 128}, {"L1", true, 16}, {"M0", false, 32},
        {"H1", true, 64}, {"jH", true, 64}, {"", true, 64},
    };
    for (const auto& r : rows) EXPECT_EQ(Moves::string_bits(r.key, r.right), r.word) << r.key << " " << r.right;
}

}  // namespace
}  // namespace velmora
