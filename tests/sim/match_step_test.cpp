// The frame step: set-up, frame kinds, the KO phase, and determinism of copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "sim/match.h"

namespace velmora {
namespace {

// Checks with EXPECT because gtest's ASSERT macros return void and cannot be used in a function
// that returns a value.
Match duel(const char* a = "kapi", const char* b = "bao") {
    Match m;
    EXPECT_TRUE(m.setup({a}, {b}));
    return m;
}

TEST(MatchSetup, RefusesEmptyTeamsAndUnknownIds) {
    Match m;
    EXPECT_FALSE(m.setup({}, {"bao"}));
    // One unknown id refuses the whole set-up, and the match must still equal a default one: no
    // half-filled team stays behind.
    EXPECT_FALSE(m.setup({"kapi"}, {"bao", "ghost"}));
    EXPECT_EQ(m, Match{});
    EXPECT_TRUE(m.step(Match::RIGHT, Match::LP).empty());   // a match never set up steps nothing
    EXPECT_EQ(m.frame, 0);
}

TEST(MatchSetup, TeamsAndLookups) {
    Match m;
    ASSERT_TRUE(m.setup({"kapi", "mei", "zui"}, {"bao"}, true, false));
    EXPECT_EQ(m.timer, Match::TIME_FRAMES);
    EXPECT_EQ(m.cur(0).id, "kapi");
    EXPECT_EQ(m.opp(0).id, "bao");
    EXPECT_EQ(m.opp(1).id, "kapi");
    EXPECT_FALSE(m.cur(1).easy);
    EXPECT_EQ(m.next_mate(0), 1);
    EXPECT_EQ(m.next_mate(1), -1);
    EXPECT_EQ(m.alive(0), 3);
    m.teams[0][1].exhausted = true;
    EXPECT_EQ(m.next_mate(0), 2);
    EXPECT_EQ(m.alive(0), 2);
    // With side 0 on its third fighter and the second exhausted, the search wraps past the end to
    // 0.
    m.active[0] = 2;
    EXPECT_EQ(m.next_mate(0), 0);

    EXPECT_EQ(m.fighter_count(), 4u);
    EXPECT_EQ(m.fighter_at(3)->id, "bao");
    EXPECT_EQ(m.ref_of(m.teams[1][0]), (FighterRef{1, 0}));
    // Flat indices run through side 0 first: its three fighters take 0 to 2, so side 1 starts at
    // 3.
    EXPECT_EQ(m.flat_index(FighterRef{1, 0}), 3);
    EXPECT_EQ(m.flat_index(FighterRef{1, 1}), -1);
    EXPECT_EQ(m.at(FighterRef{0, 3}), nullptr);
    Fighter stranger;
    EXPECT_EQ(m.ref_of(stranger), (FighterRef{-1, -1}));
}

TEST(MatchStep, InertPhasesReturnNothingAndCountNothing) {
    for (Phase p : {Phase::seal, Phase::over}) {
        Match m = duel();
        m.phase = p;
        m.frame = 77;
        m.events.push_back(FightEvent::seal());
        // An inert step still empties the event list, so the expected state is this match with its
        // events cleared and frame 77 kept.
        const Match before = [&] { Match c = m; c.events.clear(); return c; }();
        EXPECT_TRUE(m.step(Match::RIGHT | Match::LP, Match::UP).empty());
        EXPECT_EQ(m, before);
    }
}

TEST(MatchStep, KoPhaseLastsFiftyMotionFramesPlusHitstop) {
    struct Case {
        int64_t winner;
        EventType end;
    };
    for (const Case c : {Case{0, EventType::seal}, Case{-1, EventType::over}}) {
        Match m = duel();
        m.phase = Phase::ko;
        m.ko_t = Match::KO_FRAMES;
        m.winner = c.winner;
        m.hitstop = 18;
        m.cur(1).vx = 3.0;
        const int64_t timer = m.timer;
        int64_t ended_at = -1;
        for (int64_t k = 1; k <= 80 && ended_at < 0; ++k) {
            auto evs = m.step(Match::RIGHT, Match::LEFT);
            for (const auto& e : evs)
                if (e.type() == c.end) ended_at = k;
        }
        // 18 hitstop frames and then 50 motion frames end the phase on step 68; the frame counter
        // includes both.
        EXPECT_EQ(ended_at, 68);
        EXPECT_EQ(m.phase, c.end == EventType::seal ? Phase::seal : Phase::over);
        EXPECT_EQ(m.timer, timer);   // no clock in KO frames
        EXPECT_EQ(m.frame, 68);
        // Fighters only move: no walking from the inputs, but momentum carries.
        EXPECT_EQ(m.cur(0).x, -2.0);
        EXPECT_GT(m.cur(1).x, 2.0);
        EXPECT_TRUE(m.cur(0).hist.empty());
    }
}

// A busy script of input words: walking, jumping, crouching, buttons, chords, cross-ups.
std::vector<std::array<int64_t, 2>> busy_script(size_t n, uint64_t seed) {
    std::vector<std::array<int64_t, 2>> out;
    uint64_t s = seed;
    auto next = [&] {
        // A linear congruential generator whose unsigned overflow wraps by definition. Shifting
        // right by 33 leaves 31 bits, so the result is never negative and r % 12 is a valid index.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int64_t>(s >> 33);
    };
    // No entry joins bits 1 and 2 or bits 4 and 8. Repeated entries come up more often.
    static const int64_t DIRS[] = {0, 1, 2, 4, 8, 5, 6, 9, 10, 0, 2, 1};
    for (size_t i = 0; i < n; ++i) {
        std::array<int64_t, 2> w{};
        for (auto& v : w) {
            int64_t r = next();
            v = DIRS[r % 12];
            if ((r >> 4) % 3 == 0) v |= (16 << ((r >> 6) % 5));
            if ((r >> 9) % 11 == 0) v |= Match::MP | Match::HP;
            if ((r >> 13) % 17 == 0) v |= Match::LP | Match::MP;
            if ((r >> 17) % 29 == 0) v |= Match::TAG | Match::AS;
            // About one word in 97 is replaced outright by 16 raw bits, which can hold direction
            // pairs the table never gives.
            if ((r >> 21) % 97 == 0) v = r & 0xFFFF;
        }
        out.push_back(w);
    }
    return out;
}

TEST(MatchStep, ACopySteppedWithTheSameWordsStaysEqual) {
    Match a;
    ASSERT_TRUE(a.setup({"kapi", "mei"}, {"bao", "wu"}, true, false));
    a.chi = {300.0, 250.0};
    const auto script = busy_script(3000, 42);
    Match b;
    std::set<EventType> seen;
    for (size_t i = 0; i < script.size(); ++i) {
        // From here both matches get the same words, so state kept outside Match or missed by the
        // copy could show as a difference in events or fields.
        if (i == 500) b = a;   // copied in the middle of the fight
        auto ea = a.step(script[i][0], script[i][1]);
        for (const auto& e : ea) seen.insert(e.type());
        if (i < 500) continue;
        auto eb = b.step(script[i][0], script[i][1]);
        ASSERT_EQ(ea.size(), eb.size()) << "frame " << i;
        for (size_t k = 0; k < ea.size(); ++k) ASSERT_EQ(ea[k].to_text(), eb[k].to_text()) << "frame " << i;
        ASSERT_TRUE(a == b) << "frame " << i;
    }
    // The script really exercised the match: hits, blocks, jumps, tags, a knockout.
    EXPECT_GT(a.frame, 1000);
    EXPECT_GE(seen.size(), 12u);
    EXPECT_TRUE(seen.count(EventType::hit));
    EXPECT_TRUE(seen.count(EventType::land));
}

TEST(MatchStep, CopiesNeverAlias) {
    Match a = duel();
    a.step(Match::RIGHT, 0);
    Match b = a;
    // Each write goes to a container inside the copy. The original must keep its single recorded
    // word, empty chain and one-fighter team.
    b.cur(0).hist.push_drop_oldest(9);
    b.cur(0).chain.push_back("L0");
    b.teams[0].push_back(Fighter{});
    EXPECT_EQ(a.cur(0).hist.size(), 1u);
    EXPECT_TRUE(a.cur(0).chain.empty());
    EXPECT_EQ(a.teams[0].size(), 1u);
}

TEST(MatchStep, EverySixteenBitWordIsSafe) {
    Match m;
    ASSERT_TRUE(m.setup({"kapi", "zui"}, {"bao"}));
    for (int64_t w = 0; w <= 0xFFFF; ++w) {
        // Side 1 gets the complement, so over the loop each side sees all 65536 words.
        m.step(w, 0xFFFF - w);
        if (m.phase == Phase::seal || m.phase == Phase::over) {
            // A finished match ignores further steps, so it is replaced to keep the remaining
            // words exercising a live fight.
            m = Match{};
            ASSERT_TRUE(m.setup({"kapi", "zui"}, {"bao"}));
        }
        ASSERT_GE(m.cur(0).x, -Match::HALF);
        ASSERT_LE(m.cur(0).x, Match::HALF);
        ASSERT_LE(m.cur(0).hist.size(), Fighter::HIST_MAX);
    }
}

}  // namespace
}  // namespace velmora
