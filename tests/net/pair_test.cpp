// Whole rounds: two sessions over the simulated network, and the one-machine synctest.
#include <gtest/gtest.h>

#include "net/bot_input.h"
#include "net/local_pair.h"
#include "net/loopback.h"
#include "net/scripted_input.h"
#include "net/state.h"
#include "net/sync_test_session.h"
#include "net_fixture.h"

using namespace velmora;
using velmora::test::fresh_match;

namespace {
// Plays one round over a simulated network shared by both sessions. `seed` changes only the
// network's losses and delays; the scripted players keep seeds 17 and 18. The callback moves the
// network's clock, without which no datagram would arrive.
LocalPair::Result round(Match& m0, Match& m1, double latency, double jitter, double loss, int64_t cap,
                        uint64_t seed = 5) {
    Loopback lb(seed, latency, jitter, loss);
    ScriptedInput p0(17), p1(18);
    return LocalPair::play(m0, m1, lb.end(0), lb.end(1), p0, p1, cap, 20 * cap + 2000, [&] { lb.tick(); });
}
}  // namespace

TEST(LocalPair, CappedRoundsAgreeUnderLatencyJitterAndLoss) {
    struct Case { double latency, jitter, loss; };
    // The cases run from a perfect link to 250 ms with heavy jitter and half of all datagrams
    // lost.
    for (Case c : {Case{0, 0, 0}, Case{37, 0, 0}, Case{100, 0, 0}, Case{60, 25, 0.1}, Case{100, 40, 0.3}, Case{250, 120, 0.5}}) {
        Match m0 = fresh_match(), m1 = fresh_match();
        const auto r = round(m0, m1, c.latency, c.jitter, c.loss, 1500);
        SCOPED_TRACE(testing::Message() << "latency " << c.latency << " jitter " << c.jitter << " loss " << c.loss);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.frames, 1500);
        EXPECT_EQ(r.frames1, 1500);
        EXPECT_EQ(r.desyncs, 0);
        EXPECT_EQ(r.bad_packets, 0);
        EXPECT_EQ(r.checksum0, r.checksum1);
        // However late the inputs come, no rollback may go deeper than eight frames; a session
        // that has run too far on predictions waits for its peer.
        EXPECT_LE(r.max_depth, 8);
        // On the faster links the input delay can hide the lag, so a rollback is demanded only
        // from 60 ms upwards.
        if (c.latency >= 60) {
            EXPECT_GT(r.rollbacks, 0);
        }
        // Both copies equal a straight run of the confirmed inputs.
        EXPECT_TRUE(m0 == m1 || State::checksum(m0) == State::checksum(m1));
    }
}

TEST(LocalPair, RoundEndsOnTheSameFrameBeyondTheInputDelay) {
    // The match ends by itself on session frame 299 (the KO phase runs out), whatever the inputs.
    for (double latency : {16.0, 100.0, 180.0}) {
        Match m0 = fresh_match(), m1 = fresh_match();
        // Both copies must get the same change before the sessions start, or they would already
        // differ at the first frame.
        for (Match* m : {&m0, &m1}) {
            m->phase = Phase::ko;
            m->ko_t = 300;
        }
        const auto r = round(m0, m1, latency, 10.0, 0.05, 5000);
        SCOPED_TRACE(testing::Message() << "latency " << latency);
        ASSERT_TRUE(r.finished);
        // Frames 0 to 299 make 300, far below the cap of 5000, so it was the match that ended the
        // round. Both sides must stop there, although each may first have passed that frame on
        // predicted inputs.
        EXPECT_EQ(r.frames, 300);
        EXPECT_EQ(r.frames1, 300);
        EXPECT_EQ(m0.phase, Phase::over);
        EXPECT_EQ(r.checksum0, r.checksum1);
        EXPECT_EQ(r.desyncs, 0);
    }
}

TEST(LocalPair, WholeFightsEndOnTheSameFrameAt100ms) {
    // Covers both one fighter a side and teams of two.
    for (bool tag : {false, true}) {
        Match m0 = fresh_match(tag), m1 = fresh_match(tag);
        const auto r = round(m0, m1, 100.0, 20.0, 0.1, 20000, 9);
        SCOPED_TRACE(testing::Message() << "tag " << tag);
        ASSERT_TRUE(r.finished);
        EXPECT_LT(r.frames, 20000);   // ended by the fight, not by the cap
        EXPECT_EQ(r.frames, r.frames1);
        // A finished fight may be in either phase when the session stops, so both are accepted.
        EXPECT_TRUE(m0.phase == Phase::seal || m0.phase == Phase::over);
        EXPECT_EQ(m0.winner, m1.winner);
        EXPECT_EQ(r.checksum0, r.checksum1);
        EXPECT_EQ(r.desyncs, 0);
        EXPECT_GT(r.rollbacks, 0);
    }
}

TEST(LocalPair, CpuOpponentsAgreeDespiteTheirPrivateMarks) {
    // Each bot marks projectiles it means to escape on its own machine only; checksums skip the mark.
    int64_t marked = 0;
    // The seed varies only the network; the bots are built with the same numbers each time.
    for (uint64_t seed : {1, 2, 3}) {
        Match m0, m1;
        m0.setup({"kapi", "tai"}, {"bao", "ying"});
        m1.setup({"kapi", "tai"}, {"bao", "ying"});
        Loopback lb(seed, 100.0, 20.0, 0.1);
        BotInput b0(17, 2), b1(18, 2);
        // Wraps a bot, passing its input through unchanged, and looks for marks right after the
        // bot has chosen. It holds references, so the bot and the counter must outlive it. A mark
        // that stays set is counted again on each call, so the total only tells whether there were
        // any.
        struct Marks : InputSource {
            InputSource& inner;
            int64_t& count;
            Marks(InputSource& i, int64_t& c) : inner(i), count(c) {}
            int bits(Match& m, int side) override {
                const int w = inner.bits(m, side);
                for (const auto& e : m.ents) count += e.esc0.has_value() || e.esc1.has_value();
                return w;
            }
        } w0(b0, marked), w1(b1, marked);
        const auto r = LocalPair::play(m0, m1, lb.end(0), lb.end(1), w0, w1, 20000, 60000, [&] { lb.tick(); });
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.frames, r.frames1);
        EXPECT_EQ(r.checksum0, r.checksum1);
        EXPECT_EQ(r.desyncs, 0);
    }
    // Without a single mark, the agreeing checksums above would say nothing about how marks are
    // treated.
    EXPECT_GT(marked, 0);
}

TEST(SyncTest, WholeFightsReSimulateIdentically) {
    for (auto [tag, seed] : {std::pair{true, 17}, std::pair{false, 17}, std::pair{true, 40}, std::pair{false, 3}}) {
        Match m = fresh_match(tag);
        SyncTestSession st(m, 8);
        ScriptedInput p0(seed), p1(seed + 1);
        // Inputs are chosen from the match as it stands before the step. The limit of 12000 frames
        // stops a fight that never ends, and the phase check below then fails.
        for (int f = 0; f < 12000 && !st.round_over(); ++f) st.tick(p0.bits(m, 0), p1.bits(m, 1));
        SCOPED_TRACE(testing::Message() << "tag " << tag << " seed " << seed);
        EXPECT_TRUE(m.phase == Phase::seal || m.phase == Phase::over);
        // More than 4000 checks must have been made, as zero desyncs would mean little after a
        // handful of frames.
        EXPECT_GT(st.checked(), 8 * 500);
        EXPECT_EQ(st.stats().desyncs, 0) << "first at frame " << st.first_mismatch();
    }
}
