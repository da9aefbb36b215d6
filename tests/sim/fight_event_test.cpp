// Fight events: the schema of the 45 types, typed values and the lossless text form.
#include <gtest/gtest.h>

#include <set>

#include "sim/fight_event.h"

namespace velmora {
namespace {

// One event of every type, built through its constructor.
std::vector<FightEvent> one_of_each() {
    // Listed in the numeric order of EventType, because the schema test compares an event's
    // position with its type's value; a new type has to be inserted at its own place, not
    // appended. The arguments also feed the round trip, so they include negative coordinates,
    // empty strings, a name with embedded quotes and a winner of -1.
    return {
        FightEvent::seal(), FightEvent::over(), FightEvent::guard_counter(1, "Sticky Hands Counter", "mei_s1", 0.5, 1.1),
        FightEvent::tech_roll(0, -1.0), FightEvent::weapon_pickup(0, "kapi", 2.0), FightEvent::stance(1, 1),
        FightEvent::sidestep(0, 0.25), FightEvent::step(1, -1, 3.0), FightEvent::wall_jump(0, -6.8, 1.9),
        FightEvent::weapon_sheathe(0, "wu", 1.0), FightEvent::disarm(1, "wu", 6.2), FightEvent::weapon_drop(1, "wu", 6.2),
        FightEvent::swing(0, Tier::light, Limb::arm, false, false), FightEvent::super(0, "Big One", "kapi_super", true),
        FightEvent::special(1, "Fireball", "bao_s1"), FightEvent::devolve(0),
        FightEvent::weapon_draw(0, "kapi", "Staff", -2.0, 1.2), FightEvent::land(0, -2.0, 5), FightEvent::floor(1, 3.0),
        FightEvent::parry(0.0, 1.2), FightEvent::reversal(1, "Turn", 0.1, 1.2), FightEvent::counter(0, 1.0, 1.1),
        FightEvent::armor(1, 2.0, 1.2, 24.0), FightEvent::just_guard(0, 1.0, 1.1, Tier::heavy),
        FightEvent::block(0, 1.0, 1.1, Tier::medium), FightEvent::string(0, "Tiger Claw", "", 1.0, 2.0),
        FightEvent::punish(0, 1.0, 1.3), FightEvent::counter_hit(1, 1.0, 1.3),
        FightEvent::hit(1, 1.85, 2.6, Tier::heavy, Zone::head, 61.25, "fire", 3, "Palm \"Strike\"", "", "H0", true, 2),
        FightEvent::wall_splat(1, 6.5, 1.0), FightEvent::tornado(0, 3.0, 2.0), FightEvent::wall(1, 6.5, 1.0),
        FightEvent::ground_hit(0, 1.0, 0.3), FightEvent::grab(0, "Clinch", "knees", "g1", "long_g1", 0.0, 1.2),
        FightEvent::slam(1, 0.5, 0.1, "earth"), FightEvent::throw_break(1, 0.0, 1.2), FightEvent::proj(0, -1.4, "metal"),
        FightEvent::assist(0, "mei"), FightEvent::proj_fizzle(0, 7.6, 1.1, "metal"), FightEvent::clash(0.2, 1.1),
        FightEvent::proj_escape(1, 1.0, 1.1, -1, "water"), FightEvent::tag(0, "mei", true),
        FightEvent::evolve(1, "bao", 2.0), FightEvent::ko(1, "bao", true, 2.5), FightEvent::timeout(-1),
    };
}

TEST(FightEventSchema, FortyFiveTypesEachMadeByItsConstructor) {
    const auto evs = one_of_each();
    // Checked first and fatally: together with the position check in the loop, the right count
    // means no type is missing or built twice.
    ASSERT_EQ(evs.size(), EVENT_TYPE_COUNT);
    std::set<std::string_view> names;
    for (size_t i = 0; i < evs.size(); ++i) {
        const FightEvent& e = evs[i];
        // The enum value doubles as the index, so seal must be 0, over 1, and so on. Two
        // constructors swapped in the list, or one that sets the wrong type, fail here with the
        // type's name.
        EXPECT_EQ(static_cast<size_t>(e.type()), i) << e.type_name();
        EXPECT_TRUE(e.well_formed()) << e.type_name();
        EXPECT_EQ(parse_event_type(e.type_name()), e.type());
        names.insert(e.type_name());
    }
    // The set drops duplicates, so two types sharing a name would leave it short of the full
    // count.
    EXPECT_EQ(names.size(), EVENT_TYPE_COUNT);
    EXPECT_FALSE(parse_event_type("nothing"));
}

TEST(FightEventSchema, KeyOrderAndKinds) {
    // The order matters as well as the names, since the text form writes keys in this order and
    // the parser refuses another one.
    EXPECT_EQ(schema_of(EventType::hit).keys,
              (std::vector<std::string_view>{"side", "x", "y", "tier", "zone", "dmg", "element", "combo", "name", "vfx",
                                             "id", "stage_up", "stage"}));
    EXPECT_TRUE(schema_of(EventType::seal).keys.empty());
    EXPECT_EQ(schema_of(EventType::parry).keys, (std::vector<std::string_view>{"x", "y"}));
    EXPECT_EQ(schema_of(EventType::timeout).keys, (std::vector<std::string_view>{"winner"}));
    // The kind is looked up by key alone, without an event type, so a key such as x cannot be real
    // in one type and integer in another.
    EXPECT_EQ(key_kind("rec"), ValueKind::integer);
    EXPECT_EQ(key_kind("dmg"), ValueKind::real);
    EXPECT_EQ(key_kind("final"), ValueKind::boolean);
    EXPECT_EQ(key_kind("element"), ValueKind::text);

    const FightEvent h = FightEvent::hit(1, 1.85, 2.6, Tier::heavy, Zone::head, 61.25, "fire", 3, "Palm", "", "H0", true, 2);
    EXPECT_EQ(h.integer("side"), 1);
    // 61.25 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(h.real("dmg"), 61.25);
    EXPECT_TRUE(h.flag("stage_up"));
    EXPECT_EQ(h.text("id"), "H0");
    // Keys the type lacks read as empty values.
    EXPECT_FALSE(h.has("fid"));
    EXPECT_EQ(h.text("fid"), "");
    // A missing integer reads as 0, which is also a valid side, so has() is what tells an absent
    // key from a real zero.
    EXPECT_EQ(h.integer("winner"), 0);
}

TEST(FightEventText, TypeFirstThenKeysInSchemaOrder) {
    EXPECT_EQ(FightEvent::seal().to_text(), "seal");
    // A whole real drops its fraction, so -2.0 is written as -2 and looks like an integer; the
    // key's kind, not the spelling, tells them apart.
    EXPECT_EQ(FightEvent::land(0, -2.0, 5).to_text(), "land side=0 x=-2 rec=5");
    EXPECT_EQ(FightEvent::swing(1, Tier::light, Limb::leg, false, true).to_text(),
              "swing side=1 tier=\"light\" limb=\"leg\" grab=false special=true");
    EXPECT_EQ(FightEvent::parry(0.1, 1.2).to_text(), "parry x=0.1 y=1.2");
    // -0.0 and 0.0 are one value.
    EXPECT_EQ(FightEvent::parry(-0.0, 0.0).to_text(), "parry x=0 y=0");
    EXPECT_EQ(FightEvent::parry(-0.0, 0.0), FightEvent::parry(0.0, 0.0));
    // Unescaped, the name is a "b" \c: a backslash goes before quotes and backslashes alike. The
    // empty kind is still written, as a pair of quotes, because the parser expects the complete
    // key list.
    EXPECT_EQ(FightEvent::string(0, "a \"b\" \\c", "", 1.0, 2.0).to_text(),
              "string side=0 name=\"a \\\"b\\\" \\\\c\" kind=\"\" x=1 y=2");
}

TEST(FightEventText, RoundTripsEveryTypeExactly) {
    for (const FightEvent& e : one_of_each()) {
        auto back = FightEvent::from_text(e.to_text());
        // Fatal, because the next lines dereference the result.
        ASSERT_TRUE(back) << e.to_text();
        EXPECT_EQ(*back, e) << e.to_text();
        EXPECT_EQ(back->to_text(), e.to_text());
    }
    // Reals keep every bit.
    const double awkward[] = {0.1 + 0.2, 1.0 / 3.0, -6.149999999999999, 5e-324, 1.7976931348623157e308};
    // 0.1 + 0.2 needs 17 significant digits (0.30000000000000004), while the last two values are
    // the smallest subnormal and the largest finite double.
    for (double d : awkward) {
        auto back = FightEvent::from_text(FightEvent::tech_roll(0, d).to_text());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->real("x"), d);
    }
}

TEST(FightEventText, RejectsMalformedText) {
    // The land entries vary the valid "land side=0 x=-2 rec=5": keys missing, swapped or surplus,
    // a value that is no number, and a doubled space. The swing entries cover text without proper
    // quotes.
    const char* bad[] = {
        "", "nothing", "land", "land side=0 x=-2", "land side=0 rec=5 x=-2", "land side=0 x=-2 rec=5 extra=1",
        "land side=a x=-2 rec=5", "land side=0 x=abc rec=5", "swing side=1 tier=light limb=\"leg\" grab=false special=true",
        "swing side=1 tier=\"light limb=\"leg\" grab=no special=true", "seal x=1", "land  side=0 x=-2 rec=5",
    };
    for (const char* t : bad) EXPECT_FALSE(FightEvent::from_text(t)) << t;
}

TEST(FightEventEquality, ComparesTypeAndEveryValue) {
    EXPECT_EQ(FightEvent::land(0, 1.0, 0), FightEvent::land(0, 1.0, 0));
    EXPECT_NE(FightEvent::land(0, 1.0, 0), FightEvent::land(0, 1.0, 5));
    EXPECT_NE(FightEvent::land(0, 1.0, 0), FightEvent::land(1, 1.0, 0));
    // Both are built from the same side and position, so only the type can make them differ.
    EXPECT_NE(FightEvent::floor(0, 1.0), FightEvent::tech_roll(0, 1.0));
}

}  // namespace
}  // namespace velmora
