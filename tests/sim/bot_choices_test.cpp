// The CPU opponent's neutral game, corner escape, follow-up choice and projectile answers: which
// word goes out, what stays planned, and exactly which draws are made on the way.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sim/bot.h"
#include "sim/match.h"

#include "bot_fixture.h"

namespace velmora {
namespace {

using B = Match;

using bot_test::seed_where;

std::vector<int64_t> plan_of(const Bot& b) { return {b.plan.begin(), b.plan.end()}; }

struct BotChoices : bot_test::Staged {
    void SetUp() override {
        Staged::SetUp();
        place(-0.25, 0.25);
    }
};

// The neutral choice draws the hold time first, then r, then the throw draw when close enough.
TEST_F(BotChoices, NeutralThrowDrawFallsThroughToTheBands) {
    const double pref = b._reach(f()) - 0.05;
    ASSERT_LT(0.5, pref - 0.35);   // dist 0.5: throw range and too close

    struct Case {
        int64_t level;
        bool blocking;
        std::function<bool(double r, double t)> want;
        int64_t word;
        int draws_after;   // randf draws after the throw draw
    };
    const Case cases[] = {
        // Throw missed: the too-close band's walk back.
        {2, false, [](double r, double t) { return r < 0.35 && t >= 0.06; }, B::LEFT, 0},
        // Throw made, then the back-throw draw.
        {2, false, [](double r, double t) { return r < 0.35 && t < 0.06; }, -1, 1},
        // A blocking foe is thrown more often.
        {1, true, [](double r, double t) { return r >= 0.9 && t >= 0.06 && t < 0.2; }, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const uint64_t seed = seed_where([&](Rng& g) {
            g.range(-2, 3);
            const double r = g.randf();
            const double t = g.randf();
            return c.want(r, t);
        });
        Rng twin(seed);
        const int64_t k = twin.range(-2, 3);
        twin.randf();
        twin.randf();
        int64_t word = c.word;
        if (word < 0) word = twin.randf() < 0.4 ? (B::LP | B::MP | B::LEFT) : (B::LP | B::MP);
        b = Bot();
        b.setup(seed, c.level);
        o().blocking = c.blocking;
        EXPECT_EQ(b.think(m, 0), word);
        EXPECT_EQ(b.intent_t, Bot::DECIDE[c.level] + k);
        EXPECT_EQ(b.rng, twin);
        EXPECT_TRUE(b.plan.empty());
    }
    o().blocking = false;

    // A held choice is repeated without a draw until its ticks run out.
    b = Bot();
    b.setup(seed_where([](Rng& g) { g.range(-2, 3); return g.randf() < 0.35 && g.randf() >= 0.06; }), 2);
    ASSERT_EQ(b.think(m, 0), B::LEFT);
    const Rng held = b.rng;
    const int64_t ticks = b.intent_t;
    for (int64_t i = 1; i < ticks; ++i) EXPECT_EQ(b.think(m, 0), B::LEFT) << "tick " << i;
    EXPECT_EQ(b.rng, held);
    b.think(m, 0);   // the next choice
    EXPECT_NE(b.rng, held);
}

TEST_F(BotChoices, TooCloseBackStepAndPressure) {
    const auto seed_for = [](double lo, double hi, const std::function<bool(Rng&)>& after = {}) {
        return seed_where([=](Rng& g) {
            g.range(-2, 3);
            const double r = g.randf();
            if (!(r >= lo && r < hi && g.randf() >= 0.06)) return false;
            return !after || after(g);
        });
    };

    // NORMAL back-step: back goes out now and the plan still starts with it.
    b.setup(seed_for(0.35, 0.45), 1);
    EXPECT_EQ(b.think(m, 0), B::LEFT);
    EXPECT_EQ(b.intent, 0);
    EXPECT_EQ(plan_of(b), (std::vector<int64_t>{B::LEFT, 0, B::LEFT}));
    EXPECT_EQ(b.think(m, 0), B::LEFT);
    EXPECT_EQ(b.think(m, 0), 0);
    EXPECT_EQ(b.think(m, 0), B::LEFT);

    // EASY has no back-step: the same band is pressure. Pick 1 on EASY is the low-low string, and
    // pressure sends (removes) its first word.
    b = Bot();
    b.setup(seed_for(0.35, 0.45, [](Rng& g) { return g.next_u32() % 7 == 1; }), 0);
    EXPECT_EQ(b.think(m, 0), B::DOWN | B::LP);
    EXPECT_EQ(b.intent, 0);
    EXPECT_EQ(plan_of(b),
              (std::vector<int64_t>{B::DOWN, B::DOWN, B::DOWN, B::DOWN, B::DOWN, B::DOWN | B::HP}));

    // HARD picks modulo 8: pick 7 is the launcher.
    b = Bot();
    b.setup(seed_for(0.45, 0.71, [](Rng& g) { const uint32_t u = g.next_u32(); return u % 8 == 7 && u % 7 == 2; }),
            2);
    EXPECT_EQ(b.think(m, 0), B::DOWN | B::RIGHT | B::HP);
    EXPECT_TRUE(b.plan.empty());
}

TEST_F(BotChoices, InRangeSidestepPlansAndSendsDown) {
    const double pref = b._reach(f()) - 0.05;
    place(-pref / 2, pref / 2);   // dist pref: in range
    MoveRecord attack;
    attack.startup = 10;
    attack.active = 3;
    attack.recovery = 20;
    o().state = FighterState::attack;
    o().move = &attack;
    o().move_frame = 2;
    b.setup(1, 2);   // seeded again below
    const bool throw_draw = pref <= 0.95;
    const uint64_t seed = seed_where([&](Rng& g) {
        g.range(-2, 3);
        const double r = g.randf();
        if (throw_draw && g.randf() < 0.06) return false;
        return r >= 4 * Bot::POKE[2] && r < 4 * Bot::POKE[2] + Bot::GUESS[2] && g.randf() < Bot::SIDESTEP[2];
    });
    b = Bot();
    b.setup(seed, 2);
    // Tracked long enough that this is no reaction frame, short of the move's recovery.
    b.seen_t = m.frame - 100;
    b.last_move_frame = 2;
    EXPECT_EQ(b.think(m, 0), B::DOWN);
    EXPECT_EQ(b.intent, 0);
    EXPECT_EQ(plan_of(b), (std::vector<int64_t>{B::DOWN, 0, B::DOWN}));
}

TEST_F(BotChoices, CornerEscapeJumpsThenWallJumps) {
    place(-6.2, -5.0);   // cornered at the left wall, the foe on the centre side
    const uint64_t seed = seed_where([](Rng& g) { return g.randf() < Bot::WALL_ESC[2] * 0.05; });
    b.setup(seed, 2);
    EXPECT_EQ(b.think(m, 0), B::UP);
    EXPECT_TRUE(b.esc);
    EXPECT_EQ(plan_of(b), (std::vector<int64_t>{B::UP, 0}));
    Rng twin(seed);
    twin.randf();
    EXPECT_EQ(b.rng, twin);

    EXPECT_EQ(b.think(m, 0), B::UP);
    EXPECT_EQ(b.think(m, 0), 0);
    // Up in the air by the wall: the wall jump, once.
    f().state = FighterState::jump;
    f().y = Match::WALL_MIN_Y + 0.15;
    f().vy = 1.0;
    EXPECT_EQ(b.think(m, 0), B::UP);
    EXPECT_FALSE(b.esc);
    EXPECT_EQ(b.think(m, 0), 0);
    EXPECT_EQ(b.rng, twin);
}

TEST_F(BotChoices, FollowUpByTierWhenNoStringGoesOn) {
    Fighter& k = f();
    k.state = FighterState::attack;
    k.move = k.find_move("M0");
    ASSERT_EQ(k.move->tier, Tier::medium);
    k.chain = {"L0", "M0"};

    // A drawn weapon leaves only weapon strings, none of which goes on from L0 M0: the tier
    // decides, without a draw on NORMAL.
    k.weapon = WeaponState::drawn;
    b.setup(3, 1);
    EXPECT_EQ(b._next_in_string(k, 0.0), B::HP);
    EXPECT_EQ(b.rng, Rng(3));
    // HARD draws for the launcher.
    const uint64_t seed = seed_where([](Rng& g) { return g.randf() < Bot::LAUNCH_CONFIRM; });
    b.setup(seed, 2);
    EXPECT_EQ(b._next_in_string(k, 0.0), B::DOWN | B::RIGHT | B::HP);
    // EASY never looks at the strings, even where plain ones would go on.
    k.weapon = WeaponState::sheathed;
    b.setup(3, 0);
    EXPECT_EQ(b._next_in_string(k, 0.0), B::HP);
    EXPECT_EQ(b.rng, Rng(3));

    // Heavy on HARD with chi: the super draw, then the special draw.
    k.move = k.find_move("H0");
    ASSERT_EQ(k.move->tier, Tier::heavy);
    k.chain.clear();
    const uint64_t heavy = seed_where([](Rng& g) { return g.randf() >= 0.4 && g.randf() < 0.5; });
    b.setup(heavy, 2);
    EXPECT_EQ(b._next_in_string(k, 100.0), B::SP);
    Rng twin(heavy);
    twin.randf();
    twin.randf();
    EXPECT_EQ(b.rng, twin);
    // Without the chi only the special draw is made.
    b.setup(heavy, 2);
    const int64_t w = b._next_in_string(k, 99.0);
    Rng one(heavy);
    EXPECT_EQ(w, one.randf() < 0.5 ? B::SP : 0);
    EXPECT_EQ(b.rng, one);
}

TEST_F(BotChoices, ProjectileGoingAwayIsNotEscapedButStillGuarded) {
    MoveRecord proj;
    proj.proj = true;
    place(-1.0, 2.0);
    Entity e;
    e.kind = EntKind::proj;
    e.side = 1;
    e.x = -0.5;
    e.dir = 1;   // past the bot, flying away
    e.t = 20;
    e.m = &proj;
    m.ents.push_back(e);
    b.intent_t = 1000000;
    const uint64_t seed = seed_where([](Rng& g) { return g.randf() < Bot::ESCAPE[1] && g.randf() < Bot::BLOCK[1] * 0.15; });
    b.setup(seed, 1);
    EXPECT_EQ(b.think(m, 0), B::LEFT | B::DOWN);   // the duck guard, not the duck escape
    EXPECT_EQ(b.plan.size(), 11u);
    ASSERT_TRUE(m.ents[0].esc0.has_value());
    EXPECT_TRUE(*m.ents[0].esc0);
}

TEST_F(BotChoices, AntiAirOnTheReactFrameOfTheJump) {
    place(-0.8, 0.8);
    o().state = FighterState::jump;
    o().y = 0.5;
    const uint64_t seed = seed_where([](Rng& g) { return g.randf() < Bot::ANTI_AIR[1]; });
    b.setup(seed, 1);
    b.intent_t = 1000000;
    o().st_t = Bot::REACT[1] - 1;
    b.think(m, 0);
    EXPECT_EQ(b.rng, Rng(seed));
    o().st_t = Bot::REACT[1];
    EXPECT_EQ(b.think(m, 0), B::SP | B::DOWN);
}

TEST_F(BotChoices, JuggleHeightReachAndCadenceByLevel) {
    struct Case {
        int64_t level;
        double oy, dist;
        int64_t frame;
        int64_t combo;
        bool screwed;
        bool draws;
        int64_t word;   // when the draw hits
    };
    const Case cases[] = {
        {1, 0.8, 1.0, 1001, 1, false, false, 0},        // NORMAL looks every third frame only
        {1, 0.8, 1.0, 1002, 1, false, true, B::HP},     // in a combo, not yet screwed: the heavy
        {1, 1.2, 1.0, 1002, 1, false, false, 0},        // above NORMAL's 0.95
        {2, 1.2, 1.0, 1001, 1, false, true, B::HP},     // HARD: up to 1.35, every frame
        {2, 1.4, 1.0, 1001, 1, false, false, 0},
        {2, 0.8, 0.3, 1001, 1, true, true, B::LP},      // screwed: the light when close
        {2, 0.8, 0.3, 1001, 0, false, true, B::LP},     // first hit of no combo: the same
        {1, 0.8, 1.3, 1002, 1, false, false, 0},        // beyond NORMAL's 1.25
    };
    const uint64_t seed = seed_where([](Rng& g) { return g.randf() < Bot::CONFIRM[1]; });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " y " << c.oy << " dist " << c.dist);
        place(-c.dist / 2, c.dist / 2);
        o().state = FighterState::hitstun;
        o().y = c.oy;
        o().combo = c.combo;
        o().screwed = c.screwed;
        m.frame = c.frame;
        b = Bot();
        b.setup(seed, c.level);
        b.intent_t = 1000000;
        EXPECT_EQ(b.think(m, 0), c.draws ? c.word : 0);
        Rng twin(seed);
        if (c.draws) twin.randf();
        EXPECT_EQ(b.rng, twin);
    }
}

TEST_F(BotChoices, OwnJumpFallsWithAHeavyOnlyNearTheFoe) {
    f().state = FighterState::jump;
    f().y = 1.0;
    f().vy = -1.0;
    b.setup(2, 1);
    place(-0.75, 0.75);
    EXPECT_EQ(b.think(m, 0), B::HP);
    place(-0.95, 0.95);
    EXPECT_EQ(b.think(m, 0), 0);
    place(-0.75, 0.75);
    f().vy = 1.0;   // still rising
    EXPECT_EQ(b.think(m, 0), 0);
    EXPECT_EQ(b.rng, Rng(2));
}

}  // namespace
}  // namespace velmora
