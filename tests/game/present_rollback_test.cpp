// Online, the director presents only what the rollback session hands it: events a re-simulation
// retracts are neither presented again nor undone, and every event of the settled round is shown
// exactly once in all.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/loopback.h"
#include "net/rollback_session.h"
#include "net/scripted_input.h"
#include "platform/app/app.h"
#include "present_fixture.h"

using namespace velmora;
using test::PresentRig;

TEST(PresentRollback, RetractedEventsAreNeitherShownAgainNorUndone) {
    PresentRig rig("online");
    Game& g = *rig.game;
    Match peer;
    ASSERT_TRUE(peer.setup({"kapi"}, {"bao"}, g.easy[0], true));
    Loopback lb(5, 100.0, 25.0, 0.1);
    RollbackSession here(*g.m, 0, lb.end(0)), there(peer, 1, lb.end(1));
    ScriptedInput p0(21), p1(22);

    std::multiset<std::string> shown, retracted;
    int64_t presented = 0, retraction_ticks = 0, rollbacks_seen = 0;
    std::vector<std::array<int64_t, 2>> pairs;   // confirmed inputs, gathered as they come (old ones are pruned)
    for (int t = 0; t < 40000 && !(here.round_over() && there.round_over()); ++t) {
        SessionTick mine;
        if (here.round_over()) {
            mine = here.poll();
        } else {
            const int64_t w = p0.bits(here.match(), 0);
            mine = here.tick(w, w);
        }
        // What the online drive does with a tick: each returned event, in order, to the presentation.
        const size_t before = g.callouts.size();
        rig.log->clear();
        for (const auto& e : mine.events) {
            g._on_event(e);
            shown.insert(e.to_text());
        }
        presented += int64_t(mine.events.size());
        // Every call the director made belongs to an event it was handed: nothing for a retraction.
        std::vector<std::string> on_event;
        for (const auto& c : rig.log->of("vfx", "on_event")) on_event.push_back(c.args[0].get<std::string>());
        std::vector<std::string> handed;
        for (const auto& e : mine.events) handed.push_back(e.to_text());
        ASSERT_EQ(on_event, handed);
        if (!mine.retracted.empty()) {
            ++retraction_ticks;
            for (const auto& r : mine.retracted) retracted.insert(r.e.to_text());
            if (mine.events.empty()) {
                EXPECT_EQ(rig.log->calls().size(), 0u) << "a retraction alone asks nothing of any layer";
                EXPECT_EQ(g.callouts.size(), before) << "no callout is taken back";
            }
        }
        rollbacks_seen += mine.rolled;
        if (there.round_over()) {
            there.poll();
        } else {
            const int64_t w = p1.bits(there.match(), 1);
            there.tick(w, w);
        }
        const auto more = here.confirmed_pairs(int64_t(pairs.size()));
        pairs.insert(pairs.end(), more.begin(), more.end());
        lb.tick();
        rig.app.step(App::TICK);   // callouts run down, bursts are freed; the online tick itself is ours
        EXPECT_DOUBLE_EQ(rig.app.time_scale, 1.0) << "online never slows down";
    }
    ASSERT_TRUE(here.round_over() && there.round_over());
    ASSERT_GT(rollbacks_seen, 0);
    ASSERT_GT(retraction_ticks, 0) << "the run must take something back to show anything";

    // What stands after the retractions is the settled round, each event once: a local replay of the
    // confirmed inputs gives the same list.
    Match replay;
    ASSERT_TRUE(replay.setup({"kapi"}, {"bao"}, g.easy[0], true));
    std::multiset<std::string> timeline;
    ASSERT_GT(int64_t(pairs.size()), here.end_frame());
    for (int64_t f = 0; f <= here.end_frame(); ++f)
        for (const auto& e : replay.step(pairs[size_t(f)][0], pairs[size_t(f)][1])) timeline.insert(e.to_text());
    std::multiset<std::string> kept = shown;
    for (const auto& r : retracted) {
        auto it = kept.find(r);
        ASSERT_NE(it, kept.end()) << "retracted what was never shown: " << r;
        kept.erase(it);
    }
    EXPECT_TRUE(kept == timeline);
    EXPECT_EQ(presented, int64_t(shown.size()));
}
