// The rollback session: packets, hostile input, prediction and rollback, stalls, event merge.
#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>

#include "net/loopback.h"
#include "net/rollback.h"
#include "net/state.h"
#include "net_fixture.h"

using namespace velmora;
using velmora::test::decoded;
using velmora::test::fresh_match;
using velmora::test::Side;

namespace {

// Everything a packet may change in a session but the counters of bad packets.
std::string fingerprint(const Rollback& r) {
    std::ostringstream o;
    auto map = [&](const auto& mm) {
        for (auto& [k, v] : mm) o << k << ':' << v << ',';
        o << '|';
    };
    map(r.local_in);
    map(r.remote_in);
    map(r.used_remote);
    map(r.cs_local);
    map(r.cs_remote);
    o << r.sim_f << ' ' << r.tick_n << ' ' << r.local_last << ' ' << r.remote_conf << ' ' << r.peer_ack << ' '
      << r.peer_cur << ' ' << r.peer_cur_tick << ' ' << r.peer_adv << ' ' << r.local_adv << ' ' << r.sync_cd
      << ' ' << r.have_peer << ' ' << r.rtt << ' ' << r.desyncs << ' ' << r.rollbacks << ' ' << r.snaps.size()
      << ' ' << r.ev_hist.size() << ' ' << r.cs_sent_upto << ' ' << State::checksum(r.m);
    return o.str();
}

}  // namespace

TEST(Packet, EncodeDecodeTable) {
    std::vector<uint16_t> forty(40);
    for (int i = 0; i < 40; ++i) forty[size_t(i)] = uint16_t(i * 1000 + 7);
    Packet p;
    ASSERT_EQ(Packet::decode(Packet::input(70000, forty, 123456, 99, -5), p), Packet::Status::ok);
    EXPECT_EQ(p.kind, Packet::KIND_INPUT);
    EXPECT_EQ(p.start, 70000);
    EXPECT_EQ(p.words, forty);
    EXPECT_EQ(p.ack, 123456);
    EXPECT_EQ(p.sim_f, 99);
    EXPECT_EQ(p.adv, -5);
    EXPECT_EQ(Packet::input(2, {1}, 2, 1, 0).size(), 17u);
    EXPECT_EQ(Packet::input(0, forty, 0, 0, 0).size(), 95u);

    const Bytes in1 = Packet::input(2, {0xabcd}, 3, 1, 300);   // adv clamps to 127
    const Bytes want = {1, 2, 0, 0, 0, 1, 0xcd, 0xab, 3, 0, 0, 0, 1, 0, 0, 0, 127};
    EXPECT_EQ(in1, want);

    ASSERT_EQ(Packet::decode(Packet::checksum(60, 0xdeadbeef), p), Packet::Status::ok);
    EXPECT_EQ(p.kind, Packet::KIND_CHECKSUM);
    EXPECT_EQ(p.frame, 60);
    EXPECT_EQ(p.value, 0xdeadbeefu);
    ASSERT_EQ(Packet::decode(Packet::ping(40), p), Packet::Status::ok);
    EXPECT_EQ(p.kind, Packet::KIND_PING);
    EXPECT_EQ(p.value, 40u);
    ASSERT_EQ(Packet::decode(Packet::pong(50), p), Packet::Status::ok);
    EXPECT_EQ(p.kind, Packet::KIND_PONG);
    EXPECT_EQ(p.value, 50u);

    using S = Packet::Status;
    auto with = [](Bytes b, size_t at, uint8_t v) { b[at] = v; return b; };
    auto cut = [](Bytes b, size_t n) { b.resize(n); return b; };
    Bytes n41 = Packet::input(0, forty, 0, 0, 0);
    n41[5] = 41;
    n41.insert(n41.end() - 9, {0, 0});
    struct Case { const char* what; Bytes b; S want; };
    const Case cases[] = {
        {"empty", {}, S::empty},
        {"input truncated header", cut(in1, 14), S::truncated},
        {"input truncated words", cut(Packet::input(0, {1, 2, 3}, 0, 0, 0), 18), S::truncated},
        {"input n 41", n41, S::oversized},
        {"input n 0", with(in1, 5, 0), S::malformed},
        {"input advantage -128", with(in1, 16, 0x80), S::malformed},
        {"checksum truncated", cut(Packet::checksum(30, 1), 8), S::truncated},
        {"ping truncated", cut(Packet::ping(10), 4), S::truncated},
        {"unknown kind", Bytes{9, 0, 0, 0, 0}, S::unknown},
        {"control tag", Bytes{255, '{', '}'}, S::unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(Packet::decode(c.b, p), c.want) << c.what;

    // Every kind is read by its own fields: what a newer peer appends is ignored, and the extreme
    // advantages that can be sent still read back.
    auto same = [](const Packet& a, const Packet& b) {
        return a.kind == b.kind && a.start == b.start && a.words == b.words && a.ack == b.ack &&
               a.sim_f == b.sim_f && a.adv == b.adv && a.frame == b.frame && a.value == b.value;
    };
    for (const Bytes& exact : {in1, Packet::input(9, forty, 4, 8, -127), Packet::checksum(30, 1), Packet::ping(10),
                               Packet::pong(20)}) {
        Packet want;
        ASSERT_EQ(Packet::decode(exact, want), S::ok);
        for (size_t extra : {1, 7, 300}) {
            Bytes longer = exact;
            longer.resize(exact.size() + extra, 0x80);
            Packet got;
            ASSERT_EQ(Packet::decode(longer, got), S::ok) << "kind " << int(exact[0]) << " +" << extra;
            EXPECT_TRUE(same(got, want)) << "kind " << int(exact[0]) << " +" << extra;
        }
    }
    ASSERT_EQ(Packet::decode(Packet::input(2, {1}, 2, 1, -300), p), S::ok);
    EXPECT_EQ(p.adv, -127);
}

TEST(Rollback, FirstInputPacketCarriesFrameDelayAndBitsAreCut) {
    for (int64_t delay : {2, 0}) {
        Side s(0, delay);
        for (int i = 0; i < 10; ++i) s.rb.poll();   // before play: only the ping of tick 10
        EXPECT_TRUE(decoded(s.link.sent, Packet::KIND_INPUT).empty());
        EXPECT_EQ(decoded(s.link.sent, Packet::KIND_PING).size(), 1u);
        EXPECT_EQ(s.rb.local_in.size(), size_t(delay));
        s.link.sent.clear();
        s.rb.advance(0x12345);
        auto ins = decoded(s.link.sent, Packet::KIND_INPUT);
        ASSERT_EQ(ins.size(), 1u) << delay;
        EXPECT_EQ(ins[0].start, delay);
        ASSERT_EQ(ins[0].words.size(), 1u);
        EXPECT_EQ(ins[0].words[0], 0x2345);
        EXPECT_EQ(s.rb.local_in[delay], 0x2345);
        EXPECT_EQ(ins[0].ack, delay);   // remote_conf + 1
        EXPECT_EQ(ins[0].sim_f, 1);
    }
}

TEST(Rollback, SendsEveryUnacknowledgedInputUpToForty) {
    Side s;
    for (int i = 0; i < 50; ++i) s.rb.advance(i);   // a silent peer: window stall after 9 frames
    EXPECT_EQ(s.rb.sim_f, 10);   // max_rb + 1 past remote_conf 1
    EXPECT_EQ(s.rb.stalls_window, 40);
    auto ins = decoded(s.link.sent, Packet::KIND_INPUT);
    EXPECT_EQ(ins.back().start, 2);
    EXPECT_EQ(ins.back().words.size(), 10u);
    // Once the peer acknowledges through frame 8, only the frames after it go out.
    s.link.inbox.push_back(Packet::input(2, {0, 0, 0, 0}, 9, 10, 0));
    s.link.sent.clear();
    s.rb.advance(7);
    ins = decoded(s.link.sent, Packet::KIND_INPUT);
    ASSERT_EQ(ins.size(), 1u);
    EXPECT_EQ(ins[0].start, 9);
    EXPECT_EQ(ins[0].words.size(), 4u);   // frames 9..11 and the new 12
}

TEST(Rollback, HostilePacketsChangeOnlyTheCounters) {
    auto prime = [](Side& s) {
        for (int i = 0; i < 5; ++i) {
            s.feed(2 + i, {0});
            s.rb.advance(0);
        }
    };
    Side probe;
    prime(probe);
    const int64_t rc = probe.rb.remote_conf;        // 6
    const int64_t ll = probe.rb.local_last;         // 6
    const int64_t tick = probe.rb.tick_n + 1;       // the tick that will handle the packet
    std::vector<uint16_t> forty(40, 1);
    Bytes n41 = Packet::input(rc + 1, forty, 0, 0, 0);
    n41[5] = 41;
    n41.insert(n41.end() - 9, {0, 0});
    // quiet: a short datagram or another kind leaves no line in the log either.
    struct Case { const char* what; Bytes b; bool quiet = false; };
    const Case cases[] = {
        {"truncated input", [&] { Bytes b = Packet::input(rc + 1, {5}, ll, 5, 0); b.pop_back(); return b; }(), true},
        {"truncated ping", Bytes{Packet::KIND_PING, 10, 0}, true},
        {"input with an advantage of -128", [&] { Bytes b = Packet::input(rc + 1, {5}, ll, 5, 0); b[16] = 0x80; return b; }()},
        {"input of 41 frames", n41},
        {"input of 0 frames", [&] { Bytes b = Packet::input(rc + 1, {5}, ll, 5, 0); b[5] = 0; return b; }()},
        {"input beyond the window", Packet::input(rc + 1 + probe.rb.window(), {5}, ll, 5, 0)},
        {"input ending beyond the window", Packet::input(rc + probe.rb.window() - 2, {5, 5, 5, 5}, ll, 5, 0)},
        {"input far in the future", Packet::input(0xfffffff0, {5}, ll, 5, 0)},
        {"ack of frames never sent", Packet::input(rc + 1, {5}, ll + 2, 5, 0)},
        {"implausible peer frame", Packet::input(rc + 1, {5}, ll, ll + 20, 0)},
        {"checksum of a frame not a multiple of 30", Packet::checksum(31, 1)},
        {"checksum of frame 0", Packet::checksum(0, 1)},
        {"checksum of a frame past our inputs", Packet::checksum(((ll + 1) / 30 + 1) * 30, 1)},
        {"pong from the future", Packet::pong(uint32_t(tick + 10))},
        {"pong of a tick never pinged", Packet::pong(3)},
        {"unknown kind", Bytes{7, 1, 2, 3, 4}, true},
    };
    for (const auto& c : cases) {
        Side a, b;
        prime(a);
        prime(b);
        a.link.inbox.push_back(c.b);
        a.link.sent.clear();
        b.link.sent.clear();
        testing::internal::CaptureStderr();
        a.rb.poll();
        const std::string log = testing::internal::GetCapturedStderr();
#ifndef __EMSCRIPTEN__  // the web build's standard error cannot be captured from inside
        if (c.quiet) EXPECT_EQ(log, "") << c.what;
        else EXPECT_NE(log, "") << c.what;
#endif
        b.rb.poll();
        EXPECT_EQ(fingerprint(a.rb), fingerprint(b.rb)) << c.what;
        EXPECT_EQ(a.link.sent, b.link.sent) << c.what;
        EXPECT_EQ(a.rb.bad_packets, 1) << c.what;
        EXPECT_EQ(b.rb.bad_packets, 0);
    }
    // A flood past the per-tick cap is counted, not handled.
    Side f;
    for (size_t i = 0; i < Rollback::MAX_DATAGRAMS + 5; ++i) f.link.inbox.push_back(Packet::ping(10));
    f.link.sent.clear();
    f.rb.poll();
    EXPECT_EQ(f.rb.bad_packets, 5);
    EXPECT_EQ(decoded(f.link.sent, Packet::KIND_PONG).size(), Rollback::MAX_DATAGRAMS);
}

TEST(Rollback, FieldsAppendedByANewerPeerAreIgnored) {
    // The same peer traffic, once as this build sends it and once with bytes appended to every
    // datagram: both sessions end in the same state, having sent the same, with nothing refused.
    Side plain, newer;
    for (int t = 0; t < 70; ++t) {
        std::vector<Bytes> in = {Packet::input(plain.rb.remote_conf + 1, {uint16_t(t % 3 == 0 ? Match::LEFT : 0)},
                                               plain.rb.local_last + 1, plain.rb.sim_f, t % 5 - 2)};
        if (t % 10 == 3) in.push_back(Packet::ping(uint32_t(t)));
        if (t % 10 == 7) in.push_back(Packet::pong(uint32_t(t / 10 * 10)));
        if (t == 45) in.push_back(Packet::checksum(30, 0x1234));
        for (const Bytes& d : in) {
            plain.link.inbox.push_back(d);
            Bytes longer = d;
            longer.insert(longer.end(), {0x80, 0xff, 0, 7});
            newer.link.inbox.push_back(longer);
        }
        plain.rb.advance(t % 4 == 0 ? Match::LP : 0);
        newer.rb.advance(t % 4 == 0 ? Match::LP : 0);
    }
    EXPECT_EQ(plain.rb.bad_packets, 0);
    EXPECT_EQ(newer.rb.bad_packets, 0);
    EXPECT_GT(plain.rb.rtt, 0.0);
    EXPECT_EQ(plain.rb.desyncs, 1);   // the made-up checksum was compared
    EXPECT_EQ(fingerprint(newer.rb), fingerprint(plain.rb));
    EXPECT_EQ(newer.link.sent, plain.link.sent);
}

TEST(Rollback, RepeatedAndReorderedInputsChangeNoStoredWord) {
    Side s;
    s.link.inbox.push_back(Packet::input(2, {5, 6}, 2, 4, 1));
    s.rb.poll();
    EXPECT_EQ(s.rb.remote_conf, 3);
    EXPECT_EQ(s.rb.peer_cur, 4);
    // An older packet with other words: the first word stands, peer_adv follows, peer_cur does not.
    s.link.inbox.push_back(Packet::input(2, {9, 9}, 2, 2, -3));
    s.rb.poll();
    EXPECT_EQ(s.rb.remote_in[2], 5);
    EXPECT_EQ(s.rb.remote_in[3], 6);
    EXPECT_EQ(s.rb.peer_cur, 4);
    EXPECT_EQ(s.rb.peer_adv, -3);
    // A word past a gap is held but neither confirmed nor used as the prediction.
    s.link.inbox.push_back(Packet::input(6, {7}, 2, 5, 0));
    s.rb.poll();
    EXPECT_EQ(s.rb.remote_conf, 3);
    EXPECT_EQ(s.rb.remote_in[6], 7);
}

TEST(Rollback, PredictionRollbackAndSettled) {
    Side s;
    // Frames 0..1 are pre-filled; the peer's words for 2..3 arrive in time.
    s.feed(2, {0, 0});
    s.rb.advance(0);   // frame 0
    EXPECT_TRUE(s.rb.settled());
    for (int i = 0; i < 4; ++i) s.rb.advance(0);   // frames 1..4; 4 is predicted from frame 3
    EXPECT_EQ(s.rb.sim_f, 5);
    EXPECT_FALSE(s.rb.settled());
    EXPECT_EQ(s.rb.used_remote[4], 0);

    // A word equal to the prediction rolls nothing back.
    s.feed(4, {0});
    auto r = s.rb.advance(0);   // frame 5, now with remote_conf 4
    EXPECT_FALSE(r.rolled);
    EXPECT_EQ(s.rb.rollbacks, 0);
    EXPECT_FALSE(s.rb.settled());   // frame 5 ran on a prediction

    // Two mispredicted frames in one tick roll back once, from the earlier.
    for (int i = 0; i < 2; ++i) s.rb.advance(0);   // frames 6, 7
    s.feed(5, {0, Match::LEFT, Match::LEFT});
    r = s.rb.advance(0);
    EXPECT_TRUE(r.rolled);
    EXPECT_EQ(s.rb.rollbacks, 1);
    EXPECT_EQ(s.rb.max_depth, 2);   // frames 6 and 7 again
    EXPECT_EQ(s.rb.used_remote[6], Match::LEFT);

    // The re-simulated state equals a straight run with the true inputs.
    Match ref = fresh_match();
    for (int f = 0; f < s.rb.sim_f; ++f) {
        const int64_t rw = f == 8 ? Match::LEFT : s.rb.used_remote[f];
        ref.step(s.rb.local_in.count(f) ? s.rb.local_in[f] : 0, rw);
    }
    EXPECT_EQ(State::checksum(ref), State::checksum(s.m));

    // Settled exactly when the words through the newest frame came before it was simulated.
    s.feed(8, {Match::LEFT});
    s.rb.advance(0);   // frame 9: predicted
    EXPECT_FALSE(s.rb.settled());
    s.feed(10, {0});   // past a gap (9 still missing)
    s.rb.poll();
    EXPECT_FALSE(s.rb.settled());
    s.feed(9, {Match::LEFT});
    s.rb.poll();
    EXPECT_TRUE(s.rb.settled());
}

TEST(Rollback, ConfirmedPairsAreOrderedSideZeroFirst) {
    for (int side : {0, 1}) {
        Side s(side);
        s.feed(2, {7, 8, 9});
        for (int i = 0; i < 4; ++i) s.rb.advance(100 + i);   // local words land on frames 2..5
        // Frames 0..3 simulated; remote confirmed through 4: pairs for 1..3.
        auto pairs = s.rb.confirmed_pairs(1);
        ASSERT_EQ(pairs.size(), 3u) << side;   // frames 1, 2, 3
        const std::array<int64_t, 2> want = side == 0 ? std::array<int64_t, 2>{100, 7} : std::array<int64_t, 2>{7, 100};
        EXPECT_EQ(pairs[1], want);
        EXPECT_EQ(s.rb.confirmed_pairs(-5).size(), 4u);
        EXPECT_TRUE(s.rb.confirmed_pairs(4).empty());
    }
}

TEST(Rollback, SettlesAtTheEndFrameOnceItsInputsAreConfirmed) {
    Side s;
    s.m.phase = Phase::ko;
    s.m.ko_t = 6;   // inert after the step of frame 5
    for (int i = 0; i < 12; ++i) s.rb.advance(0);
    EXPECT_EQ(s.rb.end_f, 5);
    EXPECT_FALSE(s.rb.settled());   // remote words only through frame 1
    // A misprediction before the end re-simulates, and the end is found again on the same frame.
    // (The peer acknowledges nothing of ours beyond the pre-filled frames.)
    s.link.inbox.push_back(Packet::input(2, {0, 0, Match::LEFT}, 2, 3, 0));
    auto r = s.rb.poll();
    EXPECT_TRUE(r.rolled);
    EXPECT_EQ(s.rb.end_f, 5);
    EXPECT_FALSE(s.rb.settled());   // frame 5 itself still unconfirmed
    s.link.inbox.push_back(Packet::input(5, {0}, 2, 3, 0));
    s.rb.poll();
    EXPECT_LT(s.rb.remote_conf, s.rb.sim_f - 1);
    EXPECT_TRUE(s.rb.settled());
    EXPECT_FALSE(s.rb.drained());
    s.link.inbox.push_back(Packet::input(6, {0}, 6, 8, 0));
    s.rb.poll();
    EXPECT_TRUE(s.rb.drained());
}

TEST(Rollback, MissingSnapshotIsCountedAsADesync) {
    Side s;
    s.feed(2, {0, 0, 0});
    for (int i = 0; i < 9; ++i) s.rb.advance(0);
    ASSERT_EQ(s.rb.remote_conf, 4);
    s.rb.snaps.erase(5);
    s.feed(s.rb.remote_conf + 1, {Match::RIGHT});
    const uint32_t before = State::checksum(s.m);
    auto r = s.rb.poll();
    EXPECT_FALSE(r.rolled);
    EXPECT_EQ(s.rb.desyncs, 1);
    EXPECT_EQ(State::checksum(s.m), before);
}

TEST(Rollback, RollbackThatCannotRestoreReSimulatesNothing) {
    // A match whose fighter count changed under the session: the restore is refused, and stepping
    // the present state again from there would run it ahead of the other machine.
    Side s;
    s.feed(2, {0, 0, 0});
    for (int i = 0; i < 8; ++i) s.rb.advance(0);
    ASSERT_EQ(s.rb.remote_conf, 4);
    s.m.teams[0].push_back(s.m.teams[0][0]);
    s.feed(s.rb.remote_conf + 1, {Match::RIGHT});
    const int64_t frame = s.m.frame;
    auto r = s.rb.poll();
    EXPECT_FALSE(r.rolled);
    EXPECT_EQ(s.rb.rollbacks, 0);
    EXPECT_EQ(s.rb.desyncs, 1);
    EXPECT_EQ(s.m.frame, frame);
}

TEST(Rollback, AHostilePeerCannotMakeTheSessionGrow) {
    // The peer keeps its inputs coming but never acknowledges ours, and repeats checksums of every
    // frame it may name, old ones included.
    Side s;
    for (int t = 0; t < 2400; ++t) {
        s.link.inbox.push_back(Packet::input(s.rb.remote_conf + 1, {0}, 0, s.rb.sim_f, 0));
        if (t % 30 == 0)
            for (int64_t f = 30; f <= s.rb.local_last + 1; f += 30) s.link.inbox.push_back(Packet::checksum(f, 1));
        s.rb.advance(0);
    }
    ASSERT_GT(s.rb.sim_f, 2000);
    EXPECT_EQ(s.rb.bad_packets, 0);
    EXPECT_EQ(s.rb.peer_ack, 1);
    const size_t hist = size_t(Rollback::HISTORY_KEEP + 60);
    EXPECT_LE(s.rb.local_in.size(), hist);
    EXPECT_LE(s.rb.remote_in.size(), hist);
    EXPECT_LE(s.rb.used_remote.size(), hist);
    EXPECT_LE(s.rb.cs_remote.size(), Rollback::MAX_CHECKSUMS);
    EXPECT_LE(s.rb.snaps.size(), 13u);
    // What it is still owed goes out as the newest 40 frames.
    s.link.sent.clear();
    s.rb.advance(0);
    auto ins = decoded(s.link.sent, Packet::KIND_INPUT);
    ASSERT_EQ(ins.size(), 1u);
    EXPECT_EQ(ins[0].words.size(), 40u);
}

TEST(Rollback, StallRules) {
    // Silent peer: simulates up to max_rb + 1 frames past remote_conf, then stalls every tick;
    // stalled and polled ticks schedule nothing.
    {
        Side s;
        int stalled = 0;
        for (int i = 0; i < 20; ++i) stalled += s.rb.advance(Match::LP).stalled;
        EXPECT_EQ(s.rb.sim_f, 10);
        EXPECT_EQ(stalled, 10);
        EXPECT_EQ(s.rb.stalls_window, 10);
        EXPECT_EQ(s.rb.local_last, 11);
        EXPECT_TRUE(s.rb.poll().stalled);
        EXPECT_EQ(s.rb.local_last, 11);
    }
    // Time sync: a peer reporting itself far behind makes us skip a tick at most once every 8.
    {
        Side s;
        std::vector<int> stalls;
        for (int t = 0; t < 40; ++t) {
            s.feed(s.rb.remote_conf + 1, {0}, -20);
            if (s.rb.advance(0).stalled) stalls.push_back(t);
        }
        EXPECT_EQ(s.rb.stalls_window, 0);
        ASSERT_GE(stalls.size(), 3u);
        for (size_t i = 1; i < stalls.size(); ++i) EXPECT_EQ(stalls[i] - stalls[i - 1], 8);
        EXPECT_EQ(s.rb.stalls_sync, int64_t(stalls.size()));
    }
}

TEST(Rollback, MergeEventsPresentsLateOnceAndListsRetracted) {
    using R = Rollback::EventRec;
    auto rec = [](FightEvent e) { return R{e.to_text(), e}; };
    const FightEvent a = FightEvent::stance(0, 1), b = FightEvent::land(1, 0.5, 0), b2 = FightEvent::land(1, 0.75, 0),
                     c = FightEvent::tag(0, "bao", false);
    Rollback::StepResult out;
    auto recs = Rollback::merge_events(7, {rec(a), rec(b), rec(a)}, {a, b2, c}, out);
    // a was presented (one of the two), b changed its values, c is new, the second a is gone.
    ASSERT_EQ(out.events.size(), 2u);
    EXPECT_TRUE(out.events[0] == b2);
    EXPECT_TRUE(out.events[1] == c);
    ASSERT_EQ(out.retracted.size(), 2u);
    EXPECT_EQ(out.retracted[0].f, 7);
    EXPECT_TRUE(out.retracted[0].e == b);
    EXPECT_TRUE(out.retracted[1].e == a);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[1].text, b2.to_text());
}

TEST(Rollback, LateStanceEventIsPresentedOnce) {
    // Side 1 switches stance on frame 4; side 0 predicted "nothing" and learns it two ticks late.
    Side s(0);
    s.feed(2, {0, 0});
    for (int i = 0; i < 6; ++i) s.rb.advance(0);   // frames 0..5; 4 and 5 predicted from frame 3
    s.feed(4, {Match::ST, 0});
    auto r = s.rb.advance(0);
    ASSERT_TRUE(r.rolled);
    int stance = 0;
    for (const auto& e : r.events) stance += e.type() == EventType::stance;
    EXPECT_EQ(stance, 1);
    EXPECT_TRUE(r.retracted.empty());
    EXPECT_EQ(s.m.cur(1).stance, 1);
    // The next correction that changes nothing about frame 4 does not present it again.
    s.feed(6, {0});
    r = s.rb.advance(0);
    for (const auto& e : r.events) EXPECT_NE(e.type(), EventType::stance);
}

TEST(Rollback, ChecksumsAreExchangedAndCompared) {
    Loopback lb(3, 20.0);
    Match m0 = fresh_match(), m1 = fresh_match();
    Rollback a(m0, 0, lb.end(0)), b(m1, 1, lb.end(1));
    for (int t = 0; t < 200; ++t) {
        a.advance(t % 7 == 0 ? Match::RIGHT : 0);
        b.advance(t % 5 == 0 ? Match::LEFT | Match::LP : 0);
        lb.tick();
    }
    EXPECT_GE(a.cs_sent_upto, 150);
    EXPECT_EQ(a.desyncs, 0);
    EXPECT_EQ(b.desyncs, 0);
    EXPECT_LE(a.cs_local.size() + a.cs_remote.size(), 2u);   // compared pairs are removed
    // A checksum that disagrees is counted.
    a.cs_local[30] = 1;
    lb.end(1).send(Packet::checksum(30, 2));
    lb.tick();
    lb.tick();
    lb.tick();
    testing::internal::CaptureStderr();
    a.poll();
    // The first mismatch says so once; a second is only counted.
    a.cs_local[60] = 1;
    lb.end(1).send(Packet::checksum(60, 2));
    lb.tick();
    lb.tick();
    lb.tick();
    a.poll();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a.desyncs, 2);
    EXPECT_EQ(a.desync_frame, 30);
#ifndef __EMSCRIPTEN__  // the web build's standard error cannot be captured from inside
    EXPECT_EQ(said.rfind("net/rollback: checksum mismatch at frame 30", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
#else
    (void)said;
#endif
}
