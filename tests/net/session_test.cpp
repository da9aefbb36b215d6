// Every kind of play through the one session interface: the offline kinds over scenario files, a
// rollback pair whose presented events and confirmed inputs match a local run, a spectator's pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "net/local_session.h"
#include "net/loopback.h"
#include "net/replay_session.h"
#include "net/rollback_session.h"
#include "net/scripted_input.h"
#include "net/state.h"
#include "net/sync_test_session.h"
#include "net_fixture.h"

using namespace velmora;
using velmora::test::fresh_match;

namespace {

// What the sessions need of a scenario file: teams, schemes, the input pair of every frame, and
// the exact event types its expectations name per frame.
struct Script {
    std::vector<std::string> team0, team1;
    bool easy0 = true, easy1 = true;
    std::vector<std::array<int64_t, 2>> inputs;   // one per frame, padded with zeros
    std::map<int64_t, std::vector<std::string>> types;   // frame (from 1) -> event types

    static Script load(const std::string& name) {
        std::ifstream in(std::string(VELMORA_TEST_DATA) + "/" + name);
        const nlohmann::json j = nlohmann::json::parse(in);
        Script s;
        s.team0 = j["teams"][0].get<std::vector<std::string>>();
        s.team1 = j["teams"][1].get<std::vector<std::string>>();
        if (j.contains("easy")) {
            s.easy0 = j["easy"][0].get<bool>();
            s.easy1 = j["easy"][1].get<bool>();
        }
        const nlohmann::json ins = j.contains("inputs") ? j["inputs"] : nlohmann::json::array();
        const size_t frames = j.contains("frames") ? j["frames"].get<size_t>() : ins.size();
        for (size_t k = 0; k < frames; ++k)
            s.inputs.push_back(k < ins.size() ? std::array<int64_t, 2>{ins[k][0].get<int64_t>(), ins[k][1].get<int64_t>()}
                                              : std::array<int64_t, 2>{0, 0});
        for (const auto& e : j["expect"])
            if (e.contains("types")) s.types[e["frame"].get<int64_t>()] = e["types"].get<std::vector<std::string>>();
        return s;
    }
    Match match() const {
        Match m;
        m.setup(team0, team1, easy0, easy1);
        return m;
    }
};

std::vector<std::string> texts(const std::vector<FightEvent>& evs) {
    std::vector<std::string> out;
    for (const auto& e : evs) out.push_back(e.to_text());
    return out;
}

}  // namespace

TEST(Sessions, OfflineKindsPresentEveryScenarioEventOnItsFrame) {
    for (const char* file : {"fight_tag.json", "fight_proj_hit.json", "fight_proj_clash.json", "control_tag.json",
                             "fight_timeout_draw.json"}) {
        SCOPED_TRACE(file);
        const Script sc = Script::load(file);
        ASSERT_FALSE(sc.types.empty());
        Match ml = sc.match(), ms = sc.match(), mr = sc.match();
        LocalSession local(ml);
        SyncTestSession sync(ms, 8);
        ReplaySession replay(mr);   // a recording: every pair is there from the start
        for (const auto& in : sc.inputs) replay.push(in[0], in[1]);
        std::vector<Session*> kinds = {&local, &sync, &replay};
        for (size_t k = 0; k < sc.inputs.size(); ++k) {
            const int64_t frame = int64_t(k) + 1;
            std::vector<std::vector<std::string>> got;
            for (Session* s : kinds) {
                const SessionTick t = s->tick(sc.inputs[k][0], sc.inputs[k][1]);
                ASSERT_FALSE(t.stalled);
                ASSERT_EQ(t.stepped, 1);
                EXPECT_TRUE(t.retracted.empty());
                got.push_back(texts(t.events));
            }
            EXPECT_EQ(got[1], got[0]) << "sync test, frame " << frame;
            EXPECT_EQ(got[2], got[0]) << "replay, frame " << frame;
            if (auto want = sc.types.find(frame); want != sc.types.end()) {
                std::vector<std::string> types;
                for (const auto& t : got[0]) types.push_back(t.substr(0, t.find(' ')));
                EXPECT_EQ(types, want->second) << "frame " << frame;
            }
        }
        const uint32_t cs = State::checksum(ml);
        for (Session* s : kinds) {
            EXPECT_EQ(State::checksum(s->match()), cs);
            EXPECT_EQ(s->stats().frames, int64_t(sc.inputs.size()));
            EXPECT_EQ(s->round_over(), ml.phase == Phase::over);
            EXPECT_EQ(s->stats().desyncs, 0);
        }
        EXPECT_EQ(sync.stats().rollbacks, std::max<int64_t>(0, int64_t(sc.inputs.size()) - 7));
        EXPECT_EQ(sync.stats().max_depth, sync.stats().rollbacks > 0 ? 8 : 0);
        EXPECT_EQ(sync.checked(), 8 * sync.stats().rollbacks);
        // Past the recording's end the replay stalls; off the fight screen nothing steps.
        EXPECT_TRUE(replay.tick(0, 0).stalled);
        EXPECT_EQ(replay.stats().stalls, 1);
        EXPECT_TRUE(local.poll().stalled);
        EXPECT_EQ(local.stats().frames, int64_t(sc.inputs.size()));
        EXPECT_EQ(State::checksum(ml), cs);
    }
}

TEST(Sessions, RollbackPairPresentsALocalRunsEventsAndFeedsASpectator) {
    for (double latency : {0.0, 100.0}) {
        SCOPED_TRACE(testing::Message() << "latency " << latency);
        Loopback lb(11, latency, latency / 4, latency > 0 ? 0.1 : 0.0);
        Match m0 = fresh_match(), m1 = fresh_match();
        RollbackSession s0(m0, 0, lb.end(0)), s1(m1, 1, lb.end(1));
        std::array<RollbackSession*, 2> rs = {&s0, &s1};
        ScriptedInput p0(17), p1(18);
        std::array<InputSource*, 2> src = {&p0, &p1};
        // What each side presented, less what it retracted.
        std::array<std::multiset<std::string>, 2> shown;
        std::array<std::vector<std::array<int64_t, 2>>, 2> rec;
        auto take = [&](int s, const SessionTick& t) {
            for (const auto& e : t.events) shown[s].insert(e.to_text());
            for (const auto& r : t.retracted) {
                auto it = shown[s].find(r.e.to_text());
                ASSERT_NE(it, shown[s].end()) << "retracted what was never shown";
                shown[s].erase(it);
            }
        };
        for (int t = 0; t < 40000 && !(s0.round_over() && s1.round_over()); ++t) {
            for (int s = 0; s < 2; ++s) {
                RollbackSession& r = *rs[s];
                if (r.round_over()) {
                    take(s, r.poll());
                    continue;
                }
                const int64_t w = src[s]->bits(r.match(), s);
                take(s, r.tick(w, w));   // each session plays only its own side's word
            }
            // Confirmed pairs are gathered as they come, as the host does for its spectators (old
            // inputs are pruned from the session).
            for (int s = 0; s < 2; ++s) {
                const auto more = rs[s]->confirmed_pairs(int64_t(rec[s].size()));
                rec[s].insert(rec[s].end(), more.begin(), more.end());
            }
            lb.tick();
        }
        ASSERT_TRUE(s0.round_over() && s1.round_over());
        ASSERT_EQ(s0.end_frame(), s1.end_frame());
        EXPECT_EQ(s0.stats().desyncs + s1.stats().desyncs, 0);
        if (latency > 0) {
            EXPECT_GT(s0.stats().rollbacks + s1.stats().rollbacks, 0);
        }

        // Both machines confirmed the same inputs; a local run of them is the round itself.
        const auto& pairs = rec[0];
        ASSERT_GT(int64_t(pairs.size()), s0.end_frame());
        ASSERT_GT(int64_t(rec[1].size()), s0.end_frame());
        EXPECT_TRUE(std::equal(pairs.begin(), pairs.begin() + s0.end_frame() + 1, rec[1].begin()));
        Match ml = fresh_match();
        LocalSession local(ml);
        std::multiset<std::string> want;
        for (int64_t f = 0; f <= s0.end_frame(); ++f)
            for (const auto& e : local.tick(pairs[size_t(f)][0], pairs[size_t(f)][1]).events) want.insert(e.to_text());
        EXPECT_TRUE(local.round_over());
        EXPECT_EQ(State::checksum(ml), State::checksum(m0));
        EXPECT_EQ(State::checksum(m1), State::checksum(m0));
        EXPECT_TRUE(shown[0] == want);
        EXPECT_TRUE(shown[1] == want);

        // A spectator fed the host's stream a few frames at a time ends on the same state.
        Match mv = fresh_match();
        ReplaySession viewer(mv, ReplaySession::SPECTATOR);
        std::vector<int64_t> flat;
        for (int t = 0; t < 40000 && !viewer.round_over(); ++t) {
            for (size_t f = flat.size() / 2; f < pairs.size() && f < size_t(t) * 3; ++f)
                flat.insert(flat.end(), {pairs[f][0], pairs[f][1]});
            viewer.supply(flat);
            viewer.tick(0, 0);
        }
        EXPECT_TRUE(viewer.round_over());
        EXPECT_EQ(State::checksum(mv), State::checksum(m0));
    }
}

TEST(Sessions, RollbackSessionCountsWhatItRefusesFromTheLink) {
    // Whatever arrives on the link reaches the session's receive path through public calls alone.
    Loopback lb(1, 0.0);
    Match m = fresh_match();
    RollbackSession s(m, 0, lb.end(0));
    const std::vector<Bytes> junk = {{1, 2, 3}, {9, 9, 9, 9, 9, 9}, {2, 31, 0, 0, 0, 1, 2, 3, 4}, {}, Packet::ping(10)};
    for (const Bytes& d : junk) lb.end(1).send(d);
    lb.tick();
    const auto t = s.poll();
    EXPECT_TRUE(t.stalled);
    EXPECT_EQ(s.stats().bad_packets, 3);   // short input, unknown kind, checksum of frame 31
    EXPECT_EQ(lb.pending.size(), 1u);      // the pong on its way back
    EXPECT_EQ(s.stats().frames, 0);
    EXPECT_EQ(s.stats().stalls, 0);        // polls are not stalls of play
}

TEST(ReplaySession, SpectatorKeepsABufferAndCatchesUpSilently) {
    // A recorded stretch of a real fight, rich in events from the start.
    Match src = fresh_match();
    std::vector<std::array<int64_t, 2>> pairs;
    for (const auto& p : velmora::test::play(src, 400, 23)) pairs.push_back({p[0], p[1]});
    auto flat_of = [&](size_t n) {
        std::vector<int64_t> flat;
        for (size_t f = 0; f < n; ++f) flat.insert(flat.end(), {pairs[f][0], pairs[f][1]});
        return flat;
    };

    // 19 waiting do not start it; the 20th does, one step a tick.
    {
        Match m = fresh_match();
        ReplaySession r(m, ReplaySession::SPECTATOR);
        r.supply(flat_of(19));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.tick(0, 0).stalled);
        r.supply(flat_of(20));
        const auto t = r.tick(0, 0);
        EXPECT_EQ(t.stepped, 1);
        EXPECT_EQ(r.waiting(), 19);
        EXPECT_EQ(r.tick(0, 0).stepped, 1);   // started: one a tick while any wait
        EXPECT_EQ(r.stats().stalls, 3);
    }
    // Arriving 150 frames in: 120 at once without their events, then one a tick, two past 40.
    {
        Match m = fresh_match();
        ReplaySession r(m, ReplaySession::SPECTATOR);
        r.supply(flat_of(150));
        const auto t = r.tick(0, 0);
        EXPECT_EQ(t.stepped, 120);
        EXPECT_FALSE(t.stalled);
        EXPECT_TRUE(t.events.empty());
        EXPECT_EQ(r.waiting(), 30);
        Match ref = fresh_match();
        for (size_t f = 0; f < 120; ++f) ref.step(pairs[f][0], pairs[f][1]);
        EXPECT_EQ(State::checksum(m), State::checksum(ref));
        EXPECT_EQ(r.tick(0, 0).stepped, 1);
        r.supply(flat_of(150 + 12));   // 41 waiting
        EXPECT_EQ(r.tick(0, 0).stepped, 2);
        EXPECT_EQ(r.waiting(), 39);
        EXPECT_EQ(r.tick(0, 0).stepped, 1);
        r.supply(flat_of(300));        // 176 waiting: silent again down to 30
        EXPECT_EQ(r.tick(0, 0).stepped, 146);
        EXPECT_EQ(r.stats().frames, 270);
    }
}

TEST(ReplaySession, TakesOnlyNewWholePairsCutToSixteenBits) {
    Match m = fresh_match(), ref = fresh_match();
    ReplaySession r(m);
    r.supply({Match::RIGHT, Match::LEFT, Match::LP});   // the odd word waits for its partner
    EXPECT_EQ(r.received(), 1);
    r.supply({Match::RIGHT, Match::LEFT, Match::LP, 0x10000 | Match::DOWN, 7});
    EXPECT_EQ(r.received(), 2);
    r.supply({Match::RIGHT});   // a shorter list adds nothing
    EXPECT_EQ(r.received(), 2);
    r.push(-1, 0x7fff0000 | Match::HP);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.tick(0, 0).stepped, 1);
    EXPECT_TRUE(r.tick(0, 0).stalled);
    ref.step(Match::RIGHT, Match::LEFT);
    ref.step(Match::LP, Match::DOWN);
    ref.step(0xffff, Match::HP);
    EXPECT_EQ(State::checksum(m), State::checksum(ref));
}
