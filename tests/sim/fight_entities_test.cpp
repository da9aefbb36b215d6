// Entities: clashes (several at once, in any list order, also with a projectile gone earlier in the
// pass), the removal mark,
// escapes, who a projectile passes through, and what an assist releases or strikes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fight_fixture.h"
#include "sim/moves.h"

namespace velmora {
namespace {

using fight_test::B;
using fight_test::Fight;

const MoveRecord* peach() { return Moves::build("kapi")->find("s4"); }   // duck, 5.5 m/s
const double STEP = 5.5 * Match::DT;

// A kapi pair far apart, so that nothing but the projectiles placed by the test meets anything.
struct Lanes {
    Match m;
    Lanes() {
        m.setup({"kapi"}, {"kapi"});
        m.cur(0).x = -6.0;
        m.cur(1).x = 6.0;
    }
    void put(int64_t s, double x, int64_t t) {
        m._spawn_proj(s, x, s == 0 ? 1 : -1, peach(), {s, 0});
        m.ents.back().t = t;
    }
};

int64_t count(const std::vector<FightEvent>& evs, EventType t) {
    int64_t n = 0;
    for (const auto& e : evs) n += e.type() == t;
    return n;
}

TEST(FightEntities, OneProjectileMeetingTwoCancelsBoth) {
    Lanes l;
    l.put(0, -0.3, 5);
    l.put(1, 0.0, 5);
    l.put(1, 0.1, 5);
    const auto evs = l.m.step(0, 0);
    ASSERT_EQ(evs.size(), 2u);
    for (const auto& e : evs) {
        EXPECT_EQ(e.type(), EventType::clash);
        EXPECT_NEAR(e.real("x"), -0.3 + STEP, 1e-12);
        EXPECT_NEAR(e.real("y"), 1.25, 1e-12);
    }
    // Both met ones come later in the list: dropped silently in the same pass.
    EXPECT_TRUE(l.m.ents.empty());
}

TEST(FightEntities, OneMeetingTwoCancelsAllThreeInAnyListOrder) {
    // a (side 0) is within 0.5 of both b and c (side 1), which are too far apart to matter to each other.
    struct P { int64_t side; double x; };
    const std::array<P, 3> ps = {P{0, 0.0}, P{1, 0.2}, P{1, 0.4}};
    std::array<int, 3> order = {0, 1, 2};
    do {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        Lanes l;
        Match& m = l.m;
        for (int k : order) l.put(ps[k].side, ps[k].x, 5);
        const auto evs = m.step(0, 0);
        ASSERT_EQ(evs.size(), 2u);
        for (const auto& e : evs) EXPECT_EQ(e.type(), EventType::clash);
        // Whatever is left is marked and leaves silently on the next pass.
        for (const Entity& e : m.ents) EXPECT_EQ(e.t, Entity::GONE);
        EXPECT_TRUE(m.step(0, 0).empty());
        EXPECT_TRUE(m.ents.empty());
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(FightEntities, IdsStayWithTheirEntityAndAreNeverReused) {
    Lanes l;
    l.put(0, -0.3, 5);   // meets the next one: both go
    l.put(1, 0.0, 5);
    l.put(0, -3.0, 5);   // flies on
    ASSERT_EQ(l.m.ents.size(), 3u);
    l.m.step(0, 0);
    ASSERT_EQ(l.m.ents.size(), 1u);
    EXPECT_EQ(l.m.ents[0].id, 3);   // the list closed up; the survivor kept its id
    l.put(1, 3.0, 5);
    EXPECT_EQ(l.m.ents.back().id, 4);
}

TEST(FightEntities, ProjectileGoneEarlierInThePassStillMeetsLaterOnes) {
    Lanes l;
    l.put(0, -0.3, 5);   // meets the first side-1 projectile and dies with it
    l.put(1, 0.0, 5);
    l.put(1, 0.3, 5);    // then arrives within 0.5 of where the dead one flew: it is still in the list
    const auto evs = l.m.step(0, 0);
    ASSERT_EQ(count(evs, EventType::clash), 2);
    EXPECT_NEAR(evs[0].real("x"), -0.3 + STEP, 1e-12);
    EXPECT_NEAR(evs[1].real("x"), 0.3 - STEP, 1e-12);
    EXPECT_TRUE(l.m.ents.empty());
}

TEST(FightEntities, MarkedProjectileLeavesSilentlyYetIsStillMet) {
    Lanes l;
    l.put(0, -0.1, Entity::GONE);   // flies on its last visit, to -0.1 + STEP
    l.put(1, 0.1, 5);
    const auto evs = l.m.step(0, 0);
    ASSERT_EQ(evs.size(), 1u);
    EXPECT_EQ(evs[0].type(), EventType::clash);
    EXPECT_NEAR(evs[0].real("x"), 0.1 - STEP, 1e-12);
    EXPECT_TRUE(l.m.ents.empty());
    // Out of anyone's reach it goes without a fizzle.
    Lanes alone;
    alone.put(0, -0.1, Entity::GONE);
    EXPECT_TRUE(alone.m.step(0, 0).empty());
    EXPECT_TRUE(alone.m.ents.empty());
}

TEST(FightEntities, NoEntityMovesDuringHitstop) {
    Lanes l;
    l.put(0, 0.0, 5);
    l.m.hitstop = 3;
    for (int i = 0; i < 3; ++i) l.m.step(0, 0);
    EXPECT_DOUBLE_EQ(l.m.ents[0].x, 0.0);
    EXPECT_EQ(l.m.ents[0].t, 5);
    l.m.step(0, 0);
    EXPECT_NEAR(l.m.ents[0].x, STEP, 1e-12);
}

TEST(FightEntities, EscapeByKind) {
    Match m;
    m.setup({"kapi"}, {"bao"});
    Entity duck;
    duck.m = peach();
    Entity jump;
    jump.m = Moves::build("bao")->find("s4");
    ASSERT_EQ(jump.m->escape_or(), "jump");
    const MoveSet& ms = *Moves::build("bao");
    struct Case { const char* what; FighterState st; const char* move; double y; bool ducks; bool jumps; };
    const Case cases[] = {
        {"standing", FighterState::idle, nullptr, 0.0, false, false},
        {"crouching", FighterState::crouch, nullptr, 0.0, true, false},
        {"crouching light", FighterState::attack, "cL", 0.0, true, false},
        {"sweep", FighterState::attack, "cH", 0.0, true, false},
        {"standing light", FighterState::attack, "L0", 0.0, false, false},
        {"jumping", FighterState::jump, nullptr, 1.0, false, true},
        {"just off the floor", FighterState::jump, nullptr, 0.45, false, false},
        {"clear of it", FighterState::jump, nullptr, 0.46, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fighter o;
        o.state = c.st;
        o.move = c.move ? ms.find(c.move) : nullptr;
        o.y = c.y;
        EXPECT_EQ(m.proj_escaped(duck, o), c.ducks);
        EXPECT_EQ(m.proj_escaped(jump, o), c.jumps);
    }
}

TEST(FightEntities, ProjectilePassesThroughWhoCannotBeStruck) {
    struct Case { const char* what; FighterState st; int64_t stun; int64_t inv; bool exhausted; };
    const Case cases[] = {
        {"knocked down", FighterState::kd, 40, 0, false},
        {"tagging in", FighterState::tagin, 20, 0, false},
        {"knocked out", FighterState::exhausted, 0, 0, true},
        {"invulnerable", FighterState::idle, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Match m;
        m.setup({"kapi"}, {"kapi"});
        Fighter& o = m.cur(1);
        o.set_state(c.st);
        o.stun = c.stun;
        o.inv = c.inv;
        o.exhausted = c.exhausted;
        if (c.exhausted) o.hp = 0.0;
        m._spawn_proj(0, o.x - 0.3, 1, peach(), {0, 0});
        m.ents.back().t = 5;
        const auto evs = m.step(0, 0);
        EXPECT_EQ(count(evs, EventType::hit), 0);
        EXPECT_EQ(count(evs, EventType::proj_escape), 0);
        ASSERT_EQ(m.ents.size(), 1u);
        EXPECT_FALSE(m.ents[0].esc.has_value());
    }
}

TEST(FightEntities, AssistProjectileFliesOnItsFrameOfRelease) {
    Fight fi({"kapi", "zui"}, {"long"});
    fi.press(0, 1, B::AS);
    const MoveRecord& spray = *fi.m.teams[0][1].find_move("s1");
    ASSERT_TRUE(spray.proj);
    fi.run_to(spray.startup);
    const auto& evs = fi.log[spray.startup];
    ASSERT_EQ(evs.size(), 1u);
    EXPECT_EQ(evs[0].type(), EventType::proj);
    EXPECT_NEAR(evs[0].real("x"), -2.7 + 0.6, 1e-12);
    EXPECT_EQ(evs[0].text("element"), "water");   // the mate's, not the caller's
    ASSERT_EQ(fi.m.ents.size(), 2u);
    const Entity& p = fi.m.ents[1];
    // Ids follow creation: the assist, then what it released, then whatever comes next.
    EXPECT_EQ(fi.m.ents[0].id, 1);
    EXPECT_EQ(p.id, 2);
    EXPECT_EQ(fi.m.next_ent_id, 3);
    EXPECT_EQ(p.kind, EntKind::proj);
    EXPECT_EQ(p.t, 1);
    EXPECT_EQ(p.owner, (FighterRef{0, 1}));
    EXPECT_NEAR(p.x, -2.7 + 0.6 + spray.speed * Match::DT, 1e-12);
    EXPECT_NEAR(p.y, 1.2, 1e-12);
}

TEST(FightEntities, MultiHitAssistStrikesOnce) {
    Fight fi({"kapi", "mei"}, {"long"});
    fi.f(0).x = -3.0;
    fi.f(1).x = -2.2;
    fi.press(0, 1, B::AS);
    fi.run_to(80);
    const auto hits = fi.all_of(EventType::hit);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].text("id"), "s1");
    EXPECT_NEAR(hits[0].real("dmg"), 16.0 * 1.16 * Match::EASY_SCALE, 1e-9);
    EXPECT_EQ(fi.frames_of(EventType::hit), std::vector<int64_t>{12});
    EXPECT_TRUE(fi.m.ents.empty());
    // The mate never left the bench and never connected with anything of its own.
    EXPECT_TRUE(fi.m.teams[0][1].benched);
    EXPECT_EQ(fi.m.teams[0][1].hits_done, 0);
}

}  // namespace
}  // namespace velmora
