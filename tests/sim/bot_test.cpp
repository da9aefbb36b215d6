// The CPU opponent's deterministic branches, driven by hand against a staged match. Draws are
// checked against a twin generator advanced by hand, so a missing or extra draw shows at once.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "sim/bot.h"
#include "sim/match.h"
#include "sim/moves.h"

#include "bot_fixture.h"

namespace velmora {
namespace {

using B = Match;

using bot_test::seed_where;

// A generator advanced by n draws of [0, 1).
Rng after(uint64_t seed, int n) {
    Rng r(seed);
    for (int i = 0; i < n; ++i) r.randf();
    return r;
}

struct BotTest : bot_test::Staged {
    MoveRecord attack;   // a foe's move staged by hand

    void SetUp() override {
        Staged::SetUp();
        attack.tier = Tier::medium;
        attack.startup = 10;
        attack.active = 3;
        attack.recovery = 40;
        attack.reach = 1.0;
    }
    // No neutral choice is due: a tick makes only the draws of the step under test.
    void quiet() {
        b.intent = 0;
        b.intent_t = 1000000;
    }
    // The foe in `attack` at move frame mf, tracked as seen for `seen` frames.
    void foe_in_move(int64_t mf, int64_t seen) {
        o().state = FighterState::attack;
        o().move = &attack;
        o().move_frame = mf;
        b.seen_t = m.frame - seen;
        b.last_move_frame = mf;
    }
};

TEST_F(BotTest, SetupClampsTheLevelAndAnUnsetMatchGivesZero) {
    b.setup(5, 7);
    EXPECT_EQ(b.level, 2);
    b.setup(5, -3);
    EXPECT_EQ(b.level, 0);
    Match empty;
    EXPECT_EQ(b.think(empty, 0), 0);
    EXPECT_EQ(b.think(m, 2), 0);
    EXPECT_EQ(b.rng, Rng(5));
}

TEST_F(BotTest, IdleReturnsZeroAndDrawsNothing) {
    b.setup(3, 2);
    b.idle = true;
    const Rng before = b.rng;
    // States that would otherwise draw: a breakable hold, a fresh knockdown, the neutral game.
    f().state = FighterState::held;
    o().state = FighterState::grapple;
    o().grip = o().find_move("g1");
    EXPECT_EQ(b.think(m, 0), 0);
    f().state = FighterState::kd;
    f().st_t = 1;
    EXPECT_EQ(b.think(m, 0), 0);
    f().state = FighterState::idle;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(b.think(m, 0), 0);
    EXPECT_EQ(b.rng, before);
    EXPECT_FALSE(b.rolled);
}

TEST_F(BotTest, BreaksABreakableHoldOnItsLevelFrame) {
    const Fighter& bao = o();
    ASSERT_TRUE(bao.find_move("g1") && bao.find_move("g1")->is_tech());
    const int64_t frame_of[3] = {7, 5, 3};
    for (int64_t lvl = 0; lvl < 3; ++lvl) {
        SCOPED_TRACE(lvl);
        const uint64_t seed = seed_where([&](Rng& r) { return r.randf() < Bot::TECH[lvl]; });
        b = Bot();
        b.setup(seed, lvl);
        b.plan = {B::MP, B::HP};
        f().state = FighterState::held;
        o().state = FighterState::grapple;
        o().grip = o().find_move("g1");
        for (int64_t t = 0; t <= 12; ++t) {
            f().hold_t = t;
            const bool press = t >= frame_of[lvl] && t <= 10;
            EXPECT_EQ(b.think(m, 0), press ? (B::LP | B::MP) : 0) << "hold_t " << t;
        }
        EXPECT_TRUE(b.plan.empty());
        EXPECT_EQ(b.rng, after(seed, 1));   // one decision per hold

        // A hold that cannot be broken is never answered, whatever the draw.
        b = Bot();
        b.setup(seed, lvl);
        o().grip = o().find_move("g2");
        ASSERT_FALSE(o().grip->is_tech());
        for (int64_t t = 0; t <= 12; ++t) {
            f().hold_t = t;
            EXPECT_EQ(b.think(m, 0), 0);
        }
    }
}

TEST_F(BotTest, LeavingTheHoldAllowsAFreshDecision) {
    const uint64_t seed = seed_where([](Rng& r) { return r.randf() >= Bot::TECH[1] && r.randf() < Bot::TECH[1]; });
    b.setup(seed, 1);
    quiet();
    o().state = FighterState::grapple;
    o().grip = o().find_move("g1");
    f().state = FighterState::held;
    f().hold_t = 6;
    EXPECT_EQ(b.think(m, 0), 0);   // first hold: no break
    f().state = FighterState::idle;
    o().state = FighterState::idle;
    b.think(m, 0);
    EXPECT_FALSE(b.rolled);
    f().state = FighterState::held;
    o().state = FighterState::grapple;
    EXPECT_EQ(b.think(m, 0), B::LP | B::MP);   // second hold: its own draw breaks it
    EXPECT_EQ(b.rng, after(seed, 2));
}

TEST_F(BotTest, TechRollsAKnockdownOnItsLevelFrame) {
    const int64_t frame_of[3] = {7, 5, 3};
    for (int64_t lvl = 0; lvl < 3; ++lvl) {
        SCOPED_TRACE(lvl);
        const uint64_t seed = seed_where([&](Rng& r) { return r.randf() < Bot::ROLL[lvl]; });
        b = Bot();
        b.setup(seed, lvl);
        f().state = FighterState::kd;
        f().y = 0.0;
        for (int64_t t = 1; t <= 12; ++t) {
            f().st_t = t;
            EXPECT_EQ(b.think(m, 0), t == frame_of[lvl] ? B::LP : 0) << "st_t " << t;
        }
        EXPECT_EQ(b.rng, after(seed, 1));

        // Still in the air on that frame: no press, and the roll stays planned.
        b = Bot();
        b.setup(seed, lvl);
        f().st_t = 1;
        b.think(m, 0);
        f().st_t = frame_of[lvl];
        f().y = 0.4;
        EXPECT_EQ(b.think(m, 0), 0);
        EXPECT_TRUE(b.roll);
        f().y = 0.0;
    }
}

TEST_F(BotTest, BlockstunHoldsBackAndKeepsThePlan) {
    b.setup(1, 1);
    place(-1.0, 0.5);
    b.plan = {B::MP, B::HP};
    f().state = FighterState::blockstun;
    o().state = FighterState::attack;
    o().move = &attack;
    EXPECT_EQ(b.think(m, 0), B::LEFT);
    MoveRecord low = attack;
    low.height = Height::low;
    o().move = &low;
    EXPECT_EQ(b.think(m, 0), B::LEFT | B::DOWN);
    // Facing left, back is RIGHT.
    f().facing = -1;
    EXPECT_EQ(b.think(m, 0), B::RIGHT | B::DOWN);
    f().facing = 1;
    EXPECT_EQ(b.plan.size(), 2u);
    f().state = FighterState::idle;
    EXPECT_EQ(b.think(m, 0), B::MP);   // the plan resumes
    EXPECT_EQ(b.think(m, 0), B::HP);
}

TEST_F(BotTest, HelplessAndHeldStatesClearThePlan) {
    const FighterState states[] = {FighterState::hitstun, FighterState::kd, FighterState::exhausted,
                                   FighterState::tagin, FighterState::grapple, FighterState::held};
    for (FighterState st : states) {
        SCOPED_TRACE(std::string(to_text(st)));
        b = Bot();
        b.setup(1, 1);
        b.plan = {B::MP, B::HP, B::LP};
        b.intent = B::RIGHT;
        b.intent_t = 5;
        f().state = st;
        f().st_t = 4;
        EXPECT_EQ(b.think(m, 0), 0);
        EXPECT_TRUE(b.plan.empty());
        if (st != FighterState::held) {
            EXPECT_EQ(b.intent, 0);
            EXPECT_EQ(b.intent_t, 5);
        }
    }
}

TEST_F(BotTest, ReactionFiresOnlyOnTheReactFrame) {
    place(-0.6, 0.6);   // dist 1.2, within the move's reach + 1
    const int64_t lvl = 2;
    const int64_t react = Bot::REACT[lvl];
    // Sidestep, reversal and block draws all miss: the three draws are spent on the react frame only.
    const uint64_t seed = seed_where([&](Rng& r) {
        return r.randf() >= Bot::SIDESTEP[lvl] && r.randf() >= Bot::REVERSE[lvl] && r.randf() >= Bot::BLOCK[lvl];
    });
    b.setup(seed, lvl);
    quiet();
    o().state = FighterState::attack;
    o().move = &attack;
    o().move_frame = 2;   // held at frame 2: hitstop frames count on the match clock only
    const int64_t start = m.frame;
    for (int64_t k = 0; k <= 30; ++k) {
        m.frame = start + k;
        EXPECT_EQ(b.think(m, 0), 0);
        EXPECT_EQ(b.rng, after(seed, k >= react - 2 ? 3 : 0)) << "k " << k;
    }
    EXPECT_EQ(b.seen_t, start - 2);

    // A hit on the sidestep draw plans the sidestep and its counter.
    const uint64_t side_seed = seed_where([&](Rng& r) { return r.randf() < Bot::SIDESTEP[lvl]; });
    b = Bot();
    b.setup(side_seed, lvl);
    quiet();
    b.seen_t = -1;
    m.frame = start;
    o().move_frame = 2;
    b.think(m, 0);
    m.frame = start + react - 2;
    EXPECT_EQ(b.think(m, 0), B::DOWN);
    std::vector<int64_t> rest(b.plan.begin(), b.plan.end());
    std::vector<int64_t> want = {0, B::DOWN, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, B::MP};
    EXPECT_EQ(rest, want);

    // Unable to act on the react frame: that move draws no reaction at all.
    b = Bot();
    b.setup(side_seed, lvl);
    quiet();
    m.frame = start;
    b.think(m, 0);
    for (int64_t k = 1; k <= 30; ++k) {
        m.frame = start + k;
        f().state = k == react - 2 ? FighterState::step : FighterState::idle;
        EXPECT_EQ(b.think(m, 0), 0);
    }
    EXPECT_EQ(b.rng, Rng(side_seed));
}

TEST_F(BotTest, BlockReactionHoldsTheGuardAndHardReleasesIt) {
    place(-0.6, 0.6);
    const int64_t lvl = 2;
    const uint64_t seed = seed_where([&](Rng& r) {
        return r.randf() >= Bot::SIDESTEP[lvl] && r.randf() >= Bot::REVERSE[lvl] && r.randf() < Bot::BLOCK[lvl];
    });
    b.setup(seed, lvl);
    quiet();
    foe_in_move(2, Bot::REACT[lvl]);
    EXPECT_EQ(b.think(m, 0), B::LEFT);
    EXPECT_TRUE(b.guard_hold);
    EXPECT_EQ(b.plan.size(), 13u);
    EXPECT_EQ(b.think(m, 0), B::LEFT);
    // Past the active frames the HARD bot lets go at once (punished already, so nothing new is planned).
    o().punished = true;
    o().move_frame = attack.startup + attack.active + 1;
    b.think(m, 0);
    EXPECT_TRUE(b.plan.empty());
    EXPECT_FALSE(b.guard_hold);
}

TEST_F(BotTest, PunishMarksTheFoeOncePerMove) {
    place(-0.5, 0.5);   // dist 1.0, inside the punish reach
    const int64_t lvl = 1;
    const uint64_t seed = seed_where([&](Rng& r) { return r.randf() < Bot::PUNISH[lvl] && r.randf() >= 0.4; });
    b.setup(seed, lvl);
    quiet();
    foe_in_move(attack.startup + attack.active + 1, 100);   // in recovery, long seen
    EXPECT_EQ(b.think(m, 0), B::HP);
    EXPECT_TRUE(o().punished);
    EXPECT_EQ(b.rng, after(seed, 2));   // punish and launcher draws
    // The same move is not punished again.
    o().move_frame += 1;
    EXPECT_EQ(b.think(m, 0), 0);
    EXPECT_EQ(b.rng, after(seed, 2));
    // Out of moves: the mark goes.
    o().move = nullptr;
    o().state = FighterState::idle;
    b.think(m, 0);
    EXPECT_FALSE(o().punished);
    EXPECT_EQ(b.seen_t, -1);
    EXPECT_EQ(b.last_move_frame, 0);
}

TEST_F(BotTest, ZeroChancesStillTakeTheirDraws) {
    place(-0.5, 0.5);
    const int64_t lvl = 0;
    // EASY launcher punish: the chance is 0, the draw is made and the punish is a plain heavy.
    {
        const uint64_t seed = seed_where([&](Rng& r) { return r.randf() < Bot::PUNISH[lvl]; });
        b = Bot();
        b.setup(seed, lvl);
        quiet();
        foe_in_move(attack.startup + attack.active + 1, 100);
        ASSERT_GT(Bot::_total(attack) - o().move_frame, f().find_move("dfH")->startup + 2);
        EXPECT_EQ(b.think(m, 0), B::HP);
        EXPECT_EQ(b.rng, after(seed, 2));
    }
    // EASY reversal: drawn between the (failed) sidestep and the block.
    {
        const uint64_t seed = seed_where([&](Rng& r) {
            return r.randf() >= Bot::SIDESTEP[lvl] && r.randf() >= 0.0 && r.randf() >= Bot::BLOCK[lvl];
        });
        b = Bot();
        b.setup(seed, lvl);
        quiet();
        o().punished = false;
        foe_in_move(3, Bot::REACT[lvl]);   // to_hit 7
        EXPECT_EQ(b.think(m, 0), 0);
        EXPECT_EQ(b.rng, after(seed, 3));
    }
}

TEST_F(BotTest, HardWalksUpToPunishWithTheLauncher) {
    const double dfh_reach = f().find_move("dfH")->reach;
    place(-0.8, -0.8 + dfh_reach + 0.35);   // gap 0.45: out of plain punish reach
    b.setup(9, 2);
    quiet();
    foe_in_move(attack.startup + attack.active + 1, 100);
    const auto walk_f = static_cast<size_t>(std::ceil(0.45 / std::max(0.5, f().data->walk) * 60.0));
    EXPECT_EQ(b.think(m, 0), B::RIGHT);
    EXPECT_TRUE(o().punished);
    ASSERT_EQ(b.plan.size(), walk_f);
    EXPECT_EQ(b.plan.back(), B::DOWN | B::RIGHT | B::HP);
    EXPECT_EQ(b.rng, after(9, 1));
}

TEST_F(BotTest, ProjectileEscapeIsDrawnOncePerProjectile) {
    MoveRecord proj = attack;
    proj.proj = true;
    place(-1.0, 2.0);
    Entity e;
    e.kind = EntKind::proj;
    e.side = 1;
    e.x = 0.0;
    e.dir = -1;
    e.t = 20;
    e.m = &proj;
    m.ents.push_back(e);

    const int64_t lvl = 1;
    // No escape, no guard: the escape draw, then the guard draw.
    const uint64_t seed = seed_where([&](Rng& r) {
        return r.randf() >= Bot::ESCAPE[lvl] && r.randf() >= Bot::BLOCK[lvl] * 0.15 && r.randf() >= Bot::BLOCK[lvl] * 0.15;
    });
    b.setup(seed, lvl);
    quiet();
    EXPECT_EQ(b.think(m, 0), 0);
    ASSERT_TRUE(m.ents[0].esc0.has_value());
    EXPECT_FALSE(*m.ents[0].esc0);
    EXPECT_FALSE(m.ents[0].esc1.has_value());
    EXPECT_EQ(b.rng, after(seed, 2));
    // Out of range and back: the decision is kept and only the guard draw is made.
    m.ents[0].x = 2.0;
    b.think(m, 0);
    EXPECT_EQ(b.rng, after(seed, 2));
    m.ents[0].x = 0.0;
    EXPECT_EQ(b.think(m, 0), 0);
    EXPECT_EQ(b.rng, after(seed, 3));

    // The other side's bot keeps its own decision under its own key; ducking holds DOWN.
    const uint64_t duck_seed = seed_where([&](Rng& r) { return r.randf() < Bot::ESCAPE[lvl]; });
    Bot b1;
    b1.setup(duck_seed, lvl);
    b1.intent_t = 1000000;
    m.ents[0].side = 0;
    m.ents[0].x = 1.0;
    m.ents[0].dir = 1;   // flying toward side 1 at x 2
    EXPECT_EQ(b1.think(m, 1), B::DOWN);
    EXPECT_EQ(b1.plan.size(), 21u);
    ASSERT_TRUE(m.ents[0].esc1.has_value());
    EXPECT_TRUE(*m.ents[0].esc1);
    EXPECT_FALSE(*m.ents[0].esc0);

    // A projectile that is jumped: UP only once it is within 0.95.
    MoveRecord low = proj;
    low.escape = "jump";
    Entity j = e;
    j.m = &low;
    j.x = 0.2;
    m.ents = {j};
    const uint64_t jump_seed = seed_where([&](Rng& r) {
        return r.randf() < Bot::ESCAPE[lvl] && r.randf() >= Bot::BLOCK[lvl] * 0.15;
    });
    b = Bot();
    b.setup(jump_seed, lvl);
    quiet();
    EXPECT_NE(b.think(m, 0), B::UP);   // 1.2 away
    m.ents[0].x = -0.3;
    EXPECT_EQ(b.think(m, 0), B::UP);
}

TEST_F(BotTest, ProjectilesAreHeededFromHalfTheReactionAge) {
    MoveRecord proj = attack;
    proj.proj = true;
    place(-1.0, 2.0);
    const int64_t want[3] = {12, 9, 6};
    for (int64_t lvl = 0; lvl < 3; ++lvl) {
        const int64_t heed = Bot::REACT[static_cast<size_t>(lvl)] / 2;
        EXPECT_EQ(heed, want[lvl]);
        for (int64_t age : {heed - 1, heed, heed + 1}) {
            Entity e;
            e.kind = EntKind::proj;
            e.side = 1;
            e.x = 0.0;
            e.dir = -1;
            e.t = age;
            e.m = &proj;
            m.ents = {e};
            b = Bot();
            b.setup(5, lvl);
            quiet();
            b.think(m, 0);
            // A younger projectile is not looked at: no escape decision, no draw at all.
            EXPECT_EQ(m.ents[0].esc0.has_value(), age >= heed) << "level " << lvl << " age " << age;
            EXPECT_EQ(b.rng == after(5, 0), age < heed) << "level " << lvl << " age " << age;
        }
    }
}

TEST_F(BotTest, TagAndAssistDrawOnlyWithAMate) {
    place(-1.0, 1.0);   // dist 2: assist range
    f().hp = f().max_hp * 0.1;
    b.setup(4, 1);
    quiet();
    EXPECT_EQ(b.think(m, 0), 0);
    EXPECT_EQ(b.rng, Rng(4));

    Match tm;
    ASSERT_TRUE(tm.setup({"kapi", "mei"}, {"bao"}));
    tm.cur(0).x = -1.0;
    tm.cur(1).x = 1.0;
    tm.cur(0).hp = tm.cur(0).max_hp * 0.1;
    const uint64_t seed = seed_where([](Rng& r) { return r.randf() >= 0.02 && r.randf() >= 0.01; });
    Bot tb;
    tb.setup(seed, 1);
    tb.intent_t = 1000000;
    EXPECT_EQ(tb.think(tm, 0), 0);
    EXPECT_EQ(tb.rng, after(seed, 2));
}

TEST_F(BotTest, ConfirmQueuesTheStringFollowUp) {
    place(-0.5, 0.5);
    f().state = FighterState::attack;
    f().move = f().find_move("M0");
    f().contact = true;
    f().chain = {"L0", "M0"};
    o().state = FighterState::hitstun;
    // NORMAL: kapi's plain strings going on from L0 M0 are the basic (H0) and the special (s3).
    const uint64_t seed = seed_where([](Rng& r) { return r.randf() < Bot::CONFIRM[1]; });
    Rng twin(seed);
    twin.randf();
    const uint32_t pick = twin.next_u32() % 2;
    const int64_t w = pick == 0 ? B::HP : (B::LEFT | B::SP);
    b.setup(seed, 1);
    EXPECT_EQ(b.think(m, 0), 0);
    ASSERT_GE(b.plan.size(), 3u);
    EXPECT_EQ(b.plan[2], w);
    EXPECT_EQ(b.plan.size(), pick == 0 ? 3u : 11u);
    if (pick == 1) {
        EXPECT_EQ(b.plan.back(), B::LEFT);
    }
    EXPECT_TRUE(b.prev_contact);
    EXPECT_EQ(b.rng, twin);
    // The same contact next tick is not confirmed again.
    b.plan.clear();
    quiet();
    b.think(m, 0);
    EXPECT_EQ(b.rng, twin);

    // An airborne foe turns the follow-up into a heavy, after the string's own draws.
    b = Bot();
    b.setup(seed, 1);
    o().y = 0.5;
    b.think(m, 0);
    ASSERT_EQ(b.plan.size(), 3u);
    EXPECT_EQ(b.plan[2], B::HP);
    EXPECT_EQ(b.rng, twin);
}

}  // namespace
}  // namespace velmora
