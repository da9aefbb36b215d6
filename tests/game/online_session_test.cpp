// The online session between real sessions on loopback: rooms on the local network (ENet), the hello
// handshake, round tags, a played round with the spectator's copy of its inputs, rematch votes, a peer
// that vanishes mid-fight, and hostile datagrams that change nothing but counters.
#include <gtest/gtest.h>

#include <unistd.h>

#include "game/online/online.h"
#include "net/scripted_input.h"
#include "online_fixture.h"
#include "sim/match.h"

namespace velmora {
namespace {

using test::OnlineClock;
using test::run_until;

// Sets up real sessions that talk over loopback sockets but share one clock moved by the test.
// SetUp leaves the host waiting and the guest connecting; pick_and_ready() and play_round() carry
// them on from there, and must be called in that order.
struct LanRoom : ::testing::Test {
    OnlineClock clock;
    std::unique_ptr<Online> host, guest, viewer;
    uint16_t port = test::test_port(::testing::UnitTest::GetInstance()->random_seed() + 1);

    // The sessions share the clock, since fn() captures the same counter. `port` is read at the
    // time of the call, so guest and viewer must be made after the host has settled on one.
    std::unique_ptr<Online> make() {
        auto o = std::make_unique<Online>(clock.fn());
        o->enet = true;
        o->enet_port = port;
        return o;
    }
    void SetUp() override {
        // A port another run holds makes the host fail at once: try a few.
        for (int k = 0; k < 8; ++k) {
            // Neighbouring k give ports 26 apart, apart from wrap-around, and the result is always
            // even, so the pair port and port + 1 of one try does not overlap the pair of the
            // next.
            port = test::test_port(k + int(::time(nullptr) % 97));
            // Replaces the session of a failed try; ports are fixed at creation, so a new try
            // needs a new session.
            host = make();
            host->host({"kapi"}, true, "bamboo", false);
            if (host->state == "waiting") break;
        }
        ASSERT_EQ(host->state, "waiting");
        ASSERT_EQ(host->room, "LOCAL");
        guest = make();
        // Lower case on purpose: the code must still lead to the room the host calls LOCAL.
        guest->join("local", false);
        ASSERT_EQ(guest->state, "connecting");
    }
    std::vector<Online*> players() { return {host.get(), guest.get()}; }
    // The guest may send its team only after reaching "pick", by which time the host's tag flag
    // has arrived. Waiting for "ready" on both sides matters because one side can get there some
    // ticks before the other.
    void pick_and_ready() {
        ASSERT_TRUE(run_until(clock, players(), [&] { return guest->state == "pick"; }));
        EXPECT_FALSE(guest->host_tag());
        guest->set_team({"bao"});
        ASSERT_TRUE(run_until(clock, players(), [&] { return host->state == "ready" && guest->state == "ready"; }));
    }
    // Plays round n on fresh matches that end by time after `frames`; returns when both settled.
    void play_round(Match& m0, Match& m1, int64_t n, int frames, std::vector<Online*> extra = {}) {
        // Both matches are built from the host's copy of the setup and get the same timer, so they
        // start out equal and any later difference comes from the inputs exchanged.
        for (Match* m : {&m0, &m1}) {
            m->setup(host->setup.t0, host->setup.t1);
            m->timer = frames;
        }
        // Comes after setup(), since the round's session takes over the match as it stands.
        host->new_round(m0, n);
        guest->new_round(m1, n);
        ScriptedInput p0(5), p1(6);
        std::vector<Online*> all = players();
        all.insert(all.end(), extra.begin(), extra.end());
        // Both sides must be over; the link delays inputs, so one usually finishes first.
        auto done = [&] { return host->rollback()->round_over() && guest->rollback()->round_over(); };
        // In a step the sessions are ticked first, which moves the packets, and then the rollback
        // of each side advances.
        ASSERT_TRUE(run_until(clock, all, done, 4000, [&] {
            // Either side passes only its own player's bits and 0 for the other, whose inputs have
            // to come over the link. A side that is over is polled instead of ticked, so it keeps
            // serving a peer that is still behind.
            if (!host->rollback()->round_over()) host->rollback()->tick(p0.bits(m0, 0), 0);
            else host->rollback()->poll();
            if (!guest->rollback()->round_over()) guest->rollback()->tick(0, p1.bits(m1, 1));
            else guest->rollback()->poll();
        }));
        // The peer holds the last inputs too, once both sides kept polling a little.
        ASSERT_TRUE(run_until(clock, all, [&] { return host->drained() && guest->drained(); }, 200, [&] {
            host->rollback()->poll();
            guest->rollback()->poll();
        }));
    }
};

// The guest passed false for easy controls and the host true, so easy0 and easy1 also show that
// the sides were not swapped on the way.
TEST_F(LanRoom, HandshakeAgreesOnTheSetupAndARoundPlaysToTheSameEnd) {
    pick_and_ready();
    for (Online* o : players()) {
        EXPECT_EQ(o->setup.t0, std::vector<std::string>{"kapi"});
        EXPECT_EQ(o->setup.t1, std::vector<std::string>{"bao"});
        EXPECT_EQ(o->setup.stage, "bamboo");
        EXPECT_TRUE(o->setup.easy0);
        EXPECT_FALSE(o->setup.easy1);
        EXPECT_FALSE(o->setup.tag);
    }
    EXPECT_EQ(guest->theirs_team, std::vector<std::string>{"kapi"});
    Match m0, m1;
    play_round(m0, m1, 1, 150);
    EXPECT_EQ(host->round_tx()->round, 1);
    EXPECT_EQ(m0.frame, m1.frame);
    EXPECT_EQ(m0.winner, m1.winner);
    // Equal checksums compare the final states as a whole, where frame and winner alone could
    // agree by chance.
    EXPECT_EQ(State::checksum(m0), State::checksum(m1));
    EXPECT_EQ(host->rollback()->stats().desyncs, 0);
    EXPECT_EQ(host->state, "playing");

    // Round 2 gets its own tag; the first round's packets no longer reach it.
    Match n0, n1;
    // Fresh matches on the same sessions, so packets left from round 1 are the only thing that
    // could disturb round 2.
    play_round(n0, n1, 2, 90);
    EXPECT_EQ(guest->round_tx()->round, 2);
    EXPECT_EQ(State::checksum(n0), State::checksum(n1));
    // Stays zero because play_round waited for drained() on both sides before the next round
    // began.
    EXPECT_EQ(host->counters.undrained_rounds, 0);
}

// The guest votes first and has to wait, while the host finds that vote already there and is ready
// at once. The guest follows when the host's vote has crossed the link.
TEST_F(LanRoom, RematchVotesMeetWhicheverVotesFirst) {
    pick_and_ready();
    Match m0, m1;
    play_round(m0, m1, 1, 60);
    // Off the fight screen the director keeps polling the round's session, which gathers the votes.
    auto polls = [&] {
        host->rollback()->poll();
        guest->rollback()->poll();
    };
    guest->vote_rematch();
    EXPECT_EQ(guest->state, "voting");
    // Waiting for the vote to arrive fixes the order; otherwise the host might vote first and go
    // to "voting" too.
    ASSERT_TRUE(run_until(clock, players(), [&] { return host->their_vote == 1; }, 200, polls));
    host->vote_rematch();   // the guest's vote came first: ready at once
    EXPECT_EQ(host->state, "ready");
    EXPECT_EQ(host->epoch, 1);
    ASSERT_TRUE(run_until(clock, players(), [&] { return guest->state == "ready"; }, 200, polls));
    EXPECT_EQ(guest->epoch, 1);
    Match n0, n1;
    play_round(n0, n1, 1, 60);
    // Round numbers restart after a rematch but tags do not: round 1 had tag 1 in epoch 0 and has
    // 9 here, so late packets of the old match cannot pass for the new one.
    EXPECT_EQ(host->round_tx()->round, 9);   // epoch 1, round 1
}

// The viewer's copy is judged by replaying it: the pairs are complete and in order only if a new
// match stepped with them ends in the players' state.
TEST_F(LanRoom, ViewerGetsTheSetupAndEveryConfirmedPairOfTheRound) {
    viewer = make();
    viewer->watch("LOCAL");
    EXPECT_TRUE(viewer->spectator);
    pick_and_ready();
    std::vector<Online*> all = {host.get(), guest.get(), viewer.get()};
    ASSERT_TRUE(run_until(clock, all, [&] { return viewer->state == "watching"; }));
    EXPECT_TRUE(viewer->spec_new_setup);
    EXPECT_EQ(viewer->spec_setup.setup.t1, std::vector<std::string>{"bao"});
    EXPECT_EQ(viewer->spec_setup.room, "LOCAL");
    // The guest has no link to the viewer in this test and learns the count from the host.
    ASSERT_TRUE(run_until(clock, all, [&] { return host->spec_n == 1 && guest->spec_n == 1; }));
    Match m0, m1;
    // The viewer is handed in so that it is ticked during the round and takes the stream in as it
    // comes.
    play_round(m0, m1, 1, 200, {viewer.get()});
    const auto want = host->rollback()->confirmed_pairs(0);
    // The host's list has one entry per frame and the viewer's two values per frame, hence the
    // factor of two.
    ASSERT_TRUE(run_until(clock, all, [&] { return viewer->spec_pairs(0, 1).size() == want.size() * 2; }, 400));
    const auto got = viewer->spec_pairs(0, 1);
    // Replaying the pairs gives the players' final state.
    Match replay;
    replay.setup({"kapi"}, {"bao"});
    // Must equal the frames given to play_round, or the replay would end at another time than the
    // original.
    replay.timer = 200;
    // Frame f sits at 2f and 2f + 1: frame 3 is read from got[6] for side 0 and got[7] for side 1.
    for (size_t f = 0; f < want.size(); ++f) replay.step(got[2 * f], got[2 * f + 1]);
    EXPECT_EQ(State::checksum(replay), State::checksum(m0));
}

TEST_F(LanRoom, APeerGoneMidFightIsLostAfterTheGraceAndTheSilence) {
    pick_and_ready();
    Match m0, m1;
    m0.setup({"kapi"}, {"bao"});
    m1.setup({"kapi"}, {"bao"});
    host->new_round(m0, 1);
    guest->new_round(m1, 1);
    // Gets the round well under way first, so the loss happens in a fight and not during its
    // start.
    ASSERT_TRUE(run_until(clock, players(), [&] { return host->rollback()->stats().frames > 30; }, 400, [&] {
        host->rollback()->tick(0, 0);
        guest->rollback()->tick(0, 0);
    }));
    // The guest's process stops dead: no goodbye, no disconnect, just silence (it is no longer ticked).
    const int64_t t0 = *clock.ms;
    // Only the host is ticked from here on. 4000 steps of 16 ms allow 64 seconds on the test's
    // clock, though far less real time passes.
    ASSERT_TRUE(run_until(clock, {host.get()}, [&] { return host->state == "lost"; }, 4000,
                          [&] { host->rollback()->tick(0, 0); }));
    EXPECT_EQ(host->err, "Connection lost.");
    const int64_t took = *clock.ms - t0;
    // The extra 100 ms leaves room for the clock's 16 ms steps.
    EXPECT_LE(took, Online::GRACE_MS + Online::LOST_MS + 100);
    EXPECT_GE(took, Online::LOST_MS);
}

// Two kinds of silence are told apart: a clock that jumps because nothing ran must not count
// against the peer, while a goodbye ends the room without waiting for a time-out.
TEST_F(LanRoom, LeaveTellsThePeerAndAPausedGameIsNotASilentPeer) {
    pick_and_ready();
    *clock.ms += 60000;   // a long stall of the whole game
    host->tick();
    EXPECT_EQ(host->state, "ready");
    guest->leave();
    EXPECT_EQ(guest->state, "idle");
    // The guest is not ticked again, so leave() itself must have sent the goodbye.
    ASSERT_TRUE(run_until(clock, {host.get()}, [&] { return host->state == "lost"; }, 200));
    EXPECT_EQ(host->err, "Your opponent left.");
}

// Sends malformed messages over the guest's real link and compares the host's state before and
// after. Bad content, unknown types and foreign round tags each end up in a counter of their own.
TEST_F(LanRoom, HostileControlMessagesChangeNothingButCounters) {
    pick_and_ready();
    const OnlineSetup before = host->setup;
    const auto theirs = host->theirs.team;
    // Puts the control tag in front, so the text reaches the control parser instead of being
    // dropped as a packet of some round.
    auto control = [](const std::string& text) {
        Bytes b{RoundTx::CONTROL};
        b.insert(b.end(), text.begin(), text.end());
        return b;
    };
    // Ranges from text that is no JSON object, through hellos with one wrong field, to votes and
    // viewer counts of the wrong type or out of range. 20000 open braces test deep nesting.
    const std::vector<std::string> bad = {
        "", "not json", "[1,2]", "\"hello\"", "{\"t\":5}", std::string(20000, '{'),
        R"({"t":"hello","v":"0.11","team":["nobody"],"easy":true,"stage":"","tag":false,"got":true})",
        R"({"t":"hello","v":"0.11","team":["bao","mei","zui","tai"],"easy":true,"stage":"","tag":false,"got":true})",
        R"({"t":"hello","v":"0.11","team":"bao","easy":true,"stage":"","tag":false,"got":true})",
        R"({"t":"hello","v":"0.11","team":["bao"],"easy":1,"stage":"","tag":false,"got":true})",
        R"({"t":"hello","v":"0.11","team":["bao"],"easy":true,"stage":"moon","tag":false,"got":true})",
        R"({"t":"hello","v":7,"team":["bao"]})",
        R"({"t":"rematch","e":-4})", R"({"t":"rematch","e":"1"})", R"({"t":"rematch","e":1e300})",
        R"({"t":"rematch","e":99999999999999999999})", R"({"t":"specs","n":9})", R"({"t":"specs","n":-1})",
    };
    for (const auto& text : bad) guest->player_link()->send(control(text));
    // Well-formed with an unknown type, so it counts as ignored and not as bad.
    guest->player_link()->send(control(R"({"t":"dance"})"));
    guest->player_link()->send(Bytes{});
    guest->player_link()->send(Bytes{200, 1, 2, 3});   // another round's tag
    ASSERT_TRUE(run_until(clock, players(), [&] {
        // Waits for at least 17 of the 18 bad messages to be counted, plus the one of unknown
        // type.
        return host->counters.bad_controls >= int64_t(bad.size()) - 1 && host->counters.ignored_controls >= 1;
    }, 400));
    EXPECT_EQ(host->state, "ready");
    EXPECT_EQ(host->theirs.team, theirs);
    EXPECT_EQ(host->setup.t1, before.t1);
    // -1 means that no vote has been taken, so none of the four bad rematch messages got through.
    EXPECT_EQ(host->their_vote, -1);
    EXPECT_EQ(host->spec_n, 0);
    EXPECT_GE(host->round_tx()->dropped, 1);
}

// The hello carries nothing but its version, yet must end the room with the version message, so
// the version has to be judged before the missing fields are.
TEST_F(LanRoom, AHelloOfAnotherVersionEndsTheRoomWithItsMessage) {
    ASSERT_TRUE(run_until(clock, players(), [&] { return guest->state == "pick"; }));
    Bytes b{RoundTx::CONTROL};
    const std::string t = R"({"t":"hello","v":"0.10"})";
    b.insert(b.end(), t.begin(), t.end());
    guest->player_link()->send(b);
    ASSERT_TRUE(run_until(clock, {host.get()}, [&] { return host->state == "error"; }, 200));
    EXPECT_EQ(host->err, "Version mismatch: both players need to reload the page.");
}

TEST_F(LanRoom, HostileStreamRecordsChangeNothingButCounters) {
    viewer = make();
    viewer->watch("LOCAL");
    pick_and_ready();
    std::vector<Online*> all = {host.get(), guest.get(), viewer.get()};
    ASSERT_TRUE(run_until(clock, all, [&] { return viewer->state == "watching"; }));
    const SpectatorSetup held = viewer->spec_setup;
    // Lowered by hand after the genuine setup, so that a bad record accepted as a setup would
    // raise it again.
    viewer->spec_new_setup = false;
    // The host's end of the viewer's link: records sent here arrive like the host's own stream.
    auto& link = *host->specs.at(0).tr;
    auto send = [&](const std::string& s) { link.send(Bytes(s.begin(), s.end())); };
    const std::vector<std::string> bad = {
        "junk", "[]", R"({"t":"setup","e":0,"r":1,"wins":[0,0],"room":"LOCAL"})",
        R"({"t":"setup","e":3,"r":1,"wins":[0,0],"room":"LOCAL","setup":{"t0":["x"],"t1":["bao"],"easy0":true,"easy1":true,"stage":"bamboo","tag":false}})",
        R"({"t":"setup","e":3,"r":1,"wins":[0,0],"room":"LOCAL","setup":{"t0":["kapi"],"t1":["bao"],"easy0":true,"easy1":true,"stage":"mars","tag":false}})",
        R"({"t":"setup","e":3,"r":1,"wins":[0,0,0],"room":"LOCAL","setup":{"t0":["kapi"],"t1":["bao"],"easy0":true,"easy1":true,"stage":"bamboo","tag":false}})",
        R"({"t":"setup","e":3,"r":1,"wins":[0,0],"room":"<b>","setup":{"t0":["kapi"],"t1":["bao"],"easy0":true,"easy1":true,"stage":"bamboo","tag":false}})",
        R"({"t":"round","e":0,"r":500,"wins":[0,0]})", R"({"t":"round","e":0,"r":2,"wins":[-1,0]})",
        R"({"t":"in","e":0,"r":1,"f":0,"d":[1]})", R"({"t":"in","e":0,"r":1,"f":0,"d":[70000,0]})",
        R"({"t":"in","e":0,"r":1,"f":-1,"d":[1,2]})", R"({"t":"in","e":0,"r":1,"f":0,"d":"12"})",
        R"({"t":"in","e":0,"r":1,"f":0,"d":[1.5,2]})",
    };
    for (const auto& s : bad) send(s);
    // Valid in form, but the viewer holds no frames yet and would need frame 0 first. It is
    // counted as a gap and its pair is not kept, as the empty spec_pairs below confirms.
    send(R"({"t":"in","e":0,"r":1,"f":5,"d":[1,2]})");   // past a gap
    ASSERT_TRUE(run_until(clock, all, [&] {
        return viewer->counters.bad_stream >= int64_t(bad.size()) && viewer->counters.stream_gaps >= 1;
    }, 400));
    EXPECT_EQ(viewer->state, "watching");
    EXPECT_FALSE(viewer->spec_new_setup);
    EXPECT_EQ(viewer->spec_setup.e, held.e);
    EXPECT_EQ(viewer->spec_setup.r, held.r);
    EXPECT_TRUE(viewer->spec_pairs(0, 1).empty());
}

}  // namespace
}  // namespace velmora
