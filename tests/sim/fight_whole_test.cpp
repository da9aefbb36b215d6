// A whole two-against-two fight from a long scripted input sequence: it ends, and a copy taken while
// projectiles fly stays equal to the original at every frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "sim/match.h"

namespace velmora {
namespace {

using B = Match;

// The script: each side holds a word drawn from a list of useful ones for a few frames at a time.
// A small generator of our own, so the script is the same everywhere.
struct Script {
    uint64_t state;
    std::array<int64_t, 2> word = {0, 0};
    std::array<int64_t, 2> left = {0, 0};

    explicit Script(uint64_t seed) : state(seed) {}
    uint32_t next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33);
    }
    std::array<int64_t, 2> step(const Match& m) {
        static const int64_t WORDS[] = {
            0, B::LP, B::MP, B::HP, B::SP, B::LP | B::MP, B::MP | B::HP, B::DOWN | B::HP, B::DOWN | B::LP,
            B::UP, B::DOWN, B::TAG, B::AS, B::SP | B::MP | B::HP, B::ST, B::ST | B::HP, B::HP, B::LP,
        };
        constexpr int64_t N = sizeof WORDS / sizeof WORDS[0];
        for (int64_t s = 0; s < 2; ++s) {
            if (left[s] > 0) {
                --left[s];
                continue;
            }
            const Fighter& f = m.cur(s);
            const int64_t fwd = f.facing > 0 ? B::RIGHT : B::LEFT;
            const int64_t back = f.facing > 0 ? B::LEFT : B::RIGHT;
            const uint32_t r = next();
            int64_t w = WORDS[r % N];
            const uint32_t dir = (r >> 8) % 6;
            if (dir < 3) w |= fwd;                      // mostly pressing forward
            else if (dir == 3) w |= back;
            if (w == fwd && (r >> 12) % 2) w |= B::SP;   // specials thrown forward, projectiles among them
            word[s] = w;
            left[s] = static_cast<int64_t>((r >> 16) % 6);
            // Let go between words now and then, so presses are fresh.
            if ((r >> 20) % 3 == 0) word[s] = 0;
        }
        return word;
    }
};

int64_t proj_count(const Match& m) {
    int64_t n = 0;
    for (const Entity& e : m.ents) n += e.kind == EntKind::proj;
    return n;
}

struct Outcome {
    std::array<int64_t, EVENT_TYPE_COUNT> seen{};
    int64_t lockstep = 0;            // frames stepped alongside the copy
    int64_t flying_in_lockstep = 0;  // of which with a projectile in flight
    Phase phase = Phase::fight;
    int64_t count(EventType t) const { return seen[static_cast<size_t>(t)]; }
};

// Plays a whole fight from the script; from the first frame with a projectile in flight a copy is
// stepped alongside with the same words and must stay equal, events included.
Outcome play(uint64_t seed) {
    Outcome out;
    Match m;
    m.setup({"kapi", "zui"}, {"bao", "tai"});
    Script script(seed);
    Match copy;
    bool copied = false;
    for (int64_t i = 0; i < 20000 && (m.phase == Phase::fight || m.phase == Phase::ko); ++i) {
        const auto w = script.step(m);
        if (!copied && proj_count(m) > 0) {
            copy = m;
            copied = true;
            // A copy stepped on its own leaves the original untouched: nothing is shared.
            Match probe = m;
            for (int k = 0; k < 30; ++k) probe.step(B::RIGHT | B::LP, B::LEFT | B::SP);
            EXPECT_TRUE(m == copy);
        }
        const auto evs = m.step(w[0], w[1]);
        for (const auto& e : evs) ++out.seen[static_cast<size_t>(e.type())];
        if (copied) {
            const auto ce = copy.step(w[0], w[1]);
            EXPECT_EQ(evs, ce) << "events differ at frame " << m.frame;
            EXPECT_TRUE(m == copy) << "state differs at frame " << m.frame;
            if (!(m == copy)) break;
            ++out.lockstep;
            out.flying_in_lockstep += proj_count(m) > 0;
        }
    }
    out.phase = m.phase;
    return out;
}

TEST(FightWhole, TwoAgainstTwoEndsAndACopyStaysEqual) {
    int64_t kos = 0;
    for (uint64_t seed : {20261231ULL, 7ULL, 4242ULL}) {
        SCOPED_TRACE(seed);
        const Outcome o = play(seed);
        EXPECT_TRUE(o.phase == Phase::seal || o.phase == Phase::over) << to_text(o.phase);
        EXPECT_EQ(o.count(EventType::seal) + o.count(EventType::over), 1);
        EXPECT_GT(o.lockstep, 1000);
        EXPECT_GT(o.flying_in_lockstep, 10);
        // It was a fight: strikes, projectiles, and tags or assists.
        EXPECT_GT(o.count(EventType::hit), 20);
        EXPECT_GT(o.count(EventType::proj), 0);
        EXPECT_GT(o.count(EventType::tag) + o.count(EventType::assist), 0);
        kos += o.count(EventType::ko);
    }
    EXPECT_GT(kos, 0);
}

}  // namespace
}  // namespace velmora
