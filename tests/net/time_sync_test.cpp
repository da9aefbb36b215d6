// Time sync of the rollback session: the round-trip estimate, this machine's estimated lead over
// the peer, and the skipped tick that lets the peer catch up, seen through the packets it sends.
#include <gtest/gtest.h>

#include <cmath>

#include "net_fixture.h"

using namespace velmora;
using velmora::test::Side;

namespace {

// Polls until the next tick is `tick`, then lets that tick handle `in` with a poll.
void at_tick(Side& s, int64_t tick, std::vector<Bytes> in) {
    while (s.rb.tick_n + 1 < tick) s.rb.poll();
    for (auto& d : in) s.link.inbox.push_back(std::move(d));
    s.rb.poll();
}

}  // namespace

TEST(TimeSync, RoundTripIsTheFirstSampleThenSmoothedFourFifthsOld) {
    Side s;
    // Each pong carries the tick of its ping; the sample is the tick that reads it minus that.
    struct Case { int64_t tick; uint32_t ping; double rtt; };
    const Case cases[] = {
        {14, 10, 4.0},                       // first sample taken whole
        {29, 20, 0.8 * 4.0 + 0.2 * 9},       // 5.0
        {30, 30, 0.8 * 5.0 + 0.2 * 0},       // 4.0
        {45, 40, 0.8 * 4.0 + 0.2 * 5},       // 4.2
        {46, 20, 0.8 * 4.2 + 0.2 * 26},      // an old pong still counts: 8.56
    };
    for (const auto& c : cases) {
        at_tick(s, c.tick, {Packet::pong(c.ping)});
        EXPECT_NEAR(s.rb.rtt, c.rtt, 1e-12) << "pong " << c.ping << " at tick " << c.tick;
    }
    EXPECT_EQ(s.rb.bad_packets, 0);
}

TEST(TimeSync, LeadAddsHalfTheRoundTripRoundedAwayFromZero) {
    // The peer reports frame 5 on the tick that also brings a first round-trip sample; we are at
    // frame 0, so our lead is 0 - (5 + round(rtt / 2)), sent in our next input packet.
    struct Case { int64_t sample; int64_t half; };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {7, 4}, {8, 4}};
    for (const auto& c : cases) {
        Side s;
        while (s.rb.tick_n + 1 < 10 + c.sample) s.rb.poll();
        s.link.inbox.push_back(Packet::pong(10));
        s.feed(2, {0}, 0, 5);
        s.rb.advance(0);
        ASSERT_EQ(s.rb.rtt, double(c.sample));
        EXPECT_EQ(s.sent_adv(), -5 - c.half) << "round trip " << c.sample;
        // Each tick without news from the peer counts as a frame it has gone on. The lead sent is
        // reckoned before the tick's own step: the poll after the step above still sends -5, the
        // next poll one less, and ticks that step keep it.
        s.rb.poll();
        EXPECT_EQ(s.sent_adv(), -5 - c.half);
        s.rb.poll();
        EXPECT_EQ(s.sent_adv(), -6 - c.half);
        s.rb.advance(0);
        EXPECT_EQ(s.sent_adv(), -7 - c.half);
        s.rb.advance(0);
        EXPECT_EQ(s.sent_adv(), -7 - c.half);
    }
    // A smoothed, fractional estimate rounds the same way: 0.8 * 4 + 0.2 * 9 = 5.0, half 2.5 -> 3.
    Side s;
    at_tick(s, 14, {Packet::pong(10)});
    at_tick(s, 29, {Packet::pong(20)});
    s.feed(2, {0}, 0, 5);
    s.rb.advance(0);
    EXPECT_EQ(s.sent_adv(), -5 - 3);
}

TEST(TimeSync, SkipsATickFromALeadOfThreeOverThePeers) {
    // The lead compared is ours minus the peer's: ours from the frame it reports, its own as sent.
    struct Case { const char* what; int64_t peer_behind; int64_t peer_adv; bool skips; };
    const Case cases[] = {
        {"in step", 0, 0, false},
        {"peer reports a lead of -2", 0, -2, false},
        {"peer reports a lead of -3", 0, -3, true},
        {"peer two frames behind", 2, 0, false},
        {"peer three frames behind", 3, 0, true},
        {"peer behind and ahead in its own count", 3, 1, false},
        {"peer ahead of us", 0, 5, false},
    };
    for (const auto& c : cases) {
        // Five frames before the peer's first word (within the window); then its inputs for them
        // and the frame it reports, peer_behind frames short of ours.
        Side s;
        for (int i = 0; i < 5; ++i) ASSERT_FALSE(s.rb.advance(0).stalled);
        s.feed(2, {0, 0, 0, 0, 0}, c.peer_adv, s.rb.sim_f - c.peer_behind);
        const auto r = s.rb.advance(0);
        EXPECT_EQ(r.stalled, c.skips) << c.what;
        EXPECT_EQ(r.stepped, c.skips ? 0 : 1) << c.what;
        EXPECT_EQ(s.rb.stalls_sync, c.skips ? 1 : 0) << c.what;
        EXPECT_EQ(s.rb.stalls_window, 0) << c.what;
    }
}

TEST(TimeSync, CooldownCountsEveryTickIncludingPolls) {
    // After a skipped tick the next skip may come 8 ticks later, whether the ticks between stepped
    // or only polled; a peer that stays far behind is waited for at exactly that rate.
    for (int polls : {6, 7}) {
        Side s;
        s.feed(2, {0}, -20);
        ASSERT_TRUE(s.rb.advance(0).stalled);   // the first tick already skips
        for (int i = 0; i < polls; ++i) s.rb.poll();
        s.feed(s.rb.remote_conf + 1, {0}, -20);
        const bool skipped = s.rb.advance(0).stalled;
        EXPECT_EQ(skipped, polls == 7) << polls << " polls between";
        EXPECT_EQ(s.rb.stalls_sync, polls == 7 ? 2 : 1);
    }
    // The window stall goes first and leaves the cooldown alone: the tick the window opens again
    // may skip at once.
    Side s;
    for (int i = 0; i < 12; ++i) s.rb.advance(0);   // a silent peer: window stalls from frame 10
    ASSERT_GT(s.rb.stalls_window, 0);
    ASSERT_EQ(s.rb.stalls_sync, 0);
    s.feed(2, std::vector<uint16_t>(10, 0), -20);
    EXPECT_TRUE(s.rb.advance(0).stalled);
    EXPECT_EQ(s.rb.stalls_sync, 1);
}
