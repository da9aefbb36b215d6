// Frame counts that follow from the strike rules as a whole: when each fighter may act again after a
// standing normal lands or is blocked, and the exact frames at which a hit counts as a punish or a
// counter hit, with the reaction each of those gives.
#include "strike_fixture.h"

namespace velmora::strike_test {
namespace {

using FS = FighterState;

// The first frame in which fighter s could start something: the one after the step that freed it
// (its control comes before its motion step, so a fighter freed in frame n acts from frame n + 1).
int64_t acts_from(const std::map<int64_t, std::array<bool, 2>>& free, int64_t s) {
    int64_t last_busy = 0;
    for (const auto& [fr, f] : free)
        if (!f[static_cast<size_t>(s)]) last_busy = fr;
    return last_busy + 2;
}

// The training read-out's advantage, hitstun − (active − 1 + recovery), is a display figure. Played
// out, a hit gives two frames less and a block one frame less:
//  - a move of total T holds its fighter through its T-th frame, one frame past startup − 1 + active
//    + recovery, since the start frame already counts as move frame 1;
//  - plain hitstun is the move's hitstun less the combo count, which already includes this hit, so a
//    first hit stuns one frame short (blockstun takes no such cut).
// Hitstop freezes both fighters alike and shifts nothing. So a standing jab is +5 on hit, not +7.
TEST(StrikeFrames, AdvantageOfStandingNormalsOnHitAndBlock) {
    struct Case {
        const char* key;
        int64_t bits;   // side 0's press on frame 1
        bool blocked;
        int64_t att_from, def_from;   // hand-counted from the frame data (frame 1 = the press)
        int64_t adv;
    };
    // L0 4/2/7 hitstun 15 blockstun 11; M0 7/3/12 19/14; H0 11/3/19 22/15. Hitstop: light 5,
    // medium 7, heavy 10, any block 5. Attacker: total + hitstop + 1. Defender on hit:
    // startup + hitstop + hitstun (stun hitstun − 1 runs out in the frame before); on block
    // startup + hitstop + blockstun + 1.
    const Case cases[] = {
        {"L0", B::LP, false, 19, 24, 5},  {"L0", B::LP, true, 19, 21, 2},
        {"M0", B::MP, false, 30, 33, 3},  {"M0", B::MP, true, 28, 27, -1},
        {"H0", B::HP, false, 44, 43, -1}, {"H0", B::HP, true, 39, 32, -7},
    };
    for (const auto& c : cases) {
        Duel d("long", "long", -0.5, 0.5);
        d.press(0, 1, c.bits);
        if (c.blocked) {
            d.f1().back_t = 10;                 // long past the just-guard window
            d.hold(1, 1, 60, B::RIGHT);         // back, for a fighter facing left
        }
        std::map<int64_t, std::array<bool, 2>> free;
        for (int64_t fr = 1; fr <= 60; ++fr) {
            d.run_to(fr);
            free[fr] = {d.f0().can_act(), d.f1().can_act()};
        }
        bool blocked = false, hit = false;
        for (const auto& [fr, evs] : d.log)
            for (const auto& e : evs) {
                blocked |= e.type() == EventType::block;
                hit |= e.type() == EventType::hit;
            }
        ASSERT_EQ(blocked, c.blocked) << c.key;
        ASSERT_EQ(hit, !c.blocked) << c.key;
        const MoveRecord& m = *d.f0().find_move(c.key);
        const int64_t att = acts_from(free, 0);
        const int64_t def = acts_from(free, 1);
        EXPECT_EQ(att, c.att_from) << c.key << (c.blocked ? " blocked" : " hit");
        EXPECT_EQ(def, c.def_from) << c.key << (c.blocked ? " blocked" : " hit");
        EXPECT_EQ(def - att, c.adv) << c.key;
        EXPECT_EQ(def - att, c.blocked ? adv_block(m) - 1 : adv_hit(m) - 2) << c.key;
    }
}

// A hit is a counter hit up to and including the defender's first active frame, and a punish only
// from the frame after its first recovery frame; between the two it is neither.
TEST(StrikeFrames, PunishAndCounterHitBoundariesAndTheirReactions) {
    struct Case {
        const char* what;
        const char* def_key;   // the defender's move, or "" for none
        int64_t def_frame;
        const char* att_key;
        bool punish, counter;
        const char* react;
        int64_t stun;
    };
    // Defender's L0 is 4/2/7: active on move frames 4 and 5, recovery from 6; the g1 grab starts 5.
    const Case cases[] = {
        {"light into the defender's first active frame", "L0", 4, "L0", false, true, "gut", 14 + 6},
        {"light into its last active frame", "L0", 5, "L0", false, false, "gut", 14},
        {"light into its first recovery frame", "L0", 6, "L0", false, false, "gut", 14},
        {"light into its second recovery frame", "L0", 7, "L0", true, false, "gut", 14},
        {"heavy counter hit crumples", "L0", 2, "H0", false, true, "crumple", 21 + 6},
        {"heavy punish crumples", "L0", 9, "H0", true, false, "crumple", 21},
        {"a grapple's startup is no counter hit", "g1", 2, "H0", false, false, "head", 21},
        {"no move, no factor", "", 0, "H0", false, false, "head", 21},
    };
    for (const auto& c : cases) {
        Match m;
        m.setup({"long"}, {"long"});
        Fighter& a = m.cur(0);
        Fighter& d = m.cur(1);
        if (*c.def_key) {
            d.move = d.find_move(c.def_key);
            ASSERT_NE(d.move, nullptr) << c.what;
            d.state = FS::attack;
            d.move_frame = c.def_frame;
        }
        const MoveRecord& mv = *a.find_move(c.att_key);
        m._land(a, d, mv, a.x, 1, true);
        bool punish = false, counter = false;
        for (const auto& e : m.events) {
            punish |= e.type() == EventType::punish;
            counter |= e.type() == EventType::counter_hit;
        }
        double want = mv.dmg;
        if (c.punish) want = want * Match::PUNISH_MULT;
        if (c.counter) want = want * Match::COUNTER_MULT;
        EXPECT_EQ(punish, c.punish) << c.what;
        EXPECT_EQ(counter, c.counter) << c.what;
        EXPECT_NEAR(d.max_hp - d.hp, want, 1e-9) << c.what;
        EXPECT_EQ(to_text(d.react_kind), c.react) << c.what;
        EXPECT_EQ(d.stun, c.stun) << c.what;
        EXPECT_EQ(d.state, FS::hitstun) << c.what;
    }
}

}  // namespace
}  // namespace velmora::strike_test
