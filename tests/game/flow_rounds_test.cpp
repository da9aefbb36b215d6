// Rounds of a one-against-one fight: the tally that ends a match, the break's callouts, its length
// and the fresh round after it, and the fights that never break.
#include <gtest/gtest.h>

#include <cstdio>

#include "flow_fixture.h"
#include "sim/match.h"

using namespace velmora;
using velmora::test::DirectorRig;

namespace {

// Each round decided at its own time by a knockout of side 1 ("a"), of side 0 ("b"), or a time-out
// with both at full health ("d", a draw).
Json rounds_script(const std::string& outcomes) {
    // Builds the script as data: start a match, skip to the fight screen, decide each round at its
    // frame, then dump the end state.
    Json steps = Json::array();
    steps.push_back({{"at", 0}, {"start_match", {{"t0", {"kapi"}}, {"t1", {"bao"}}, {"mode", "2p"}}}});
    steps.push_back({{"at", 0}, {"set", {{"screen", "fight"}}}});
    for (size_t k = 0; k < outcomes.size(); ++k) {
        // Rounds are decided at frames 10, 410, 810 and so on. The 400 frames between them must
        // cover the end of one round and the break of 132 frames, or a step would hit a round that
        // is already over.
        const int at = 400 * static_cast<int>(k) + 10;
        // A draw changes only the timer and leaves both healths full. The other outcomes set one
        // side's health to 0: 'a' takes it from side 1, 'b' from side 0.
        if (outcomes[k] == 'd')
            steps.push_back({{"at", at}, {"timer", 1}});
        else
            steps.push_back({{"at", at}, {"hp", Json::array({outcomes[k] == 'a' ? 1 : 0, 0.0})}});
    }
    // Lies far beyond the last frame, so the dump shows the state after the whole run. The frame
    // count grows with the rounds: two give 600 * 2 + 1100 = 2300.
    steps.push_back({{"at", 1 << 30}, {"dump", {"wins", "round_n", "screen", "m", "finisher", "seal"}}});
    return Json{{"seed", 3}, {"frames", 600 * static_cast<int>(outcomes.size()) + 1100}, {"script", steps}};
}

struct RoundsCase {
    const char* outcomes;
    std::vector<std::string> callouts;   // the round callouts, in order
    std::array<int, 2> wins;
    int winner;
    bool seal;                           // the Legend Seal followed (else the results came directly)
};

}  // namespace

TEST(FlowRounds, TallyEndsTheMatchAndEachBreakIsAnnounced) {
    // A match ends at two wins or with the fifth round, and that last round's result is the
    // match's. "adddb" stands at 1 to 1 but goes to side 1, and "adddd" is a draw although side 0
    // leads 1 to 0. "FINAL ROUND" is called only at one win each, so a fifth round reached at 1 to
    // 0 is still "ROUND 5".
    const std::vector<RoundsCase> cases = {
        {"aa", {"ROUND 2", "FIGHT!"}, {2, 0}, 0, true},
        {"aba", {"ROUND 2", "FIGHT!", "FINAL ROUND", "FIGHT!"}, {2, 1}, 0, true},
        {"adddb",
         {"ROUND 2", "FIGHT!", "ROUND 3", "FIGHT!", "ROUND 4", "FIGHT!", "ROUND 5", "FIGHT!"},
         {1, 1},
         1,
         true},
        {"adddd",
         {"ROUND 2", "FIGHT!", "ROUND 3", "FIGHT!", "ROUND 4", "FIGHT!", "ROUND 5", "FIGHT!"},
         {1, 0},
         -1,
         false},
        {"addda",
         {"ROUND 2", "FIGHT!", "ROUND 3", "FIGHT!", "ROUND 4", "FIGHT!", "ROUND 5", "FIGHT!"},
         {2, 0},
         0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcomes);
        const auto run = test::run_script(rounds_script(c.outcomes));
        std::vector<std::string> rounds;
        // Keeps the round callouts and drops the others, such as those of the fight or the seal,
        // so the order of breaks can be compared as a plain list.
        for (const auto& s : run.says())
            if (s.rfind("ROUND", 0) == 0 || s == "FINAL ROUND" || s == "FIGHT!") rounds.push_back(s);
        EXPECT_EQ(rounds, c.callouts);
        ASSERT_EQ(run.dumps.size(), 1u);
        const Json& d = run.dumps[0];
        EXPECT_EQ(d["wins"], Json::array({c.wins[0], c.wins[1]}));
        // The round number stays at the last round played: it moves on only when a break begins,
        // not when the match ends.
        EXPECT_EQ(d["round_n"], static_cast<int>(std::string(c.outcomes).size()));
        EXPECT_EQ(d["m"]["winner"], c.winner);
        EXPECT_EQ(d["screen"], "results");
        // A winner gets the full seal of four prompts and some finisher. A drawn match has nobody
        // to perform it, so seal and finisher stay empty.
        if (c.seal) {
            EXPECT_EQ(d["seal"]["prompts"].size(), 4u);
            EXPECT_NE(d["finisher"], "");
        } else {
            EXPECT_TRUE(d["seal"].is_null());
            EXPECT_EQ(d["finisher"], "");
        }
    }
}

TEST(FlowRounds, BreakLastsItsTimeThenAFreshRoundFights) {
    DirectorRig rig;
    // Both sides are the same fighter, so that the second colouring can be checked after the break
    // as well.
    Game& g = test::fighting(rig, {"kapi"}, {"kapi"}, "2p");
    rig.frames(5);
    g.m->cur(1).hp = 0.0;
    ASSERT_TRUE(test::frames_until(rig, [&] { return g.screen == "round"; }));
    // The tally and the round number have already moved on when the break starts, before the new
    // match exists.
    EXPECT_EQ(g.wins, (std::array<int64_t, 2>{1, 0}));
    EXPECT_EQ(g.round_n, 2);
    EXPECT_DOUBLE_EQ(rig.app.time_scale, 1.0) << "the final knockout's slow motion ends with the round";
    // Kept only to compare addresses after the break. It must not be read through then, since the
    // match it pointed to has been replaced.
    const Match* old = g.m;
    int on_break = 0;
    while (g.screen == "round" && on_break < 1000) {
        rig.frames(1);
        ++on_break;
    }
    EXPECT_NEAR(on_break, 132, 1) << "2.2 s of 60 frames";
    ASSERT_EQ(g.screen, "fight");
    EXPECT_NE(g.m, old);
    // The new round may already have run one tick in the frame that ended the break, so 1 is
    // accepted beside 0.
    EXPECT_LE(g.m->frame, 1);
    EXPECT_EQ(g.m->cur(0).hp, g.m->cur(0).max_hp);
    ASSERT_EQ(g.views.size(), 2u);
    ASSERT_EQ(g.callouts.size(), 1u);
    EXPECT_EQ(g.callouts[0].text, "FIGHT!");
    EXPECT_DOUBLE_EQ(g.callouts[0].dur, 1.4);
    const auto plays = rig.log->of("sfx", "play");
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays.back().args, Json::array({"ko", 1.6, -4.0}));
    EXPECT_EQ(rig.log->of("sfx", "announce").back().args, Json::array({"fight"}));
    // The mirror match keeps its second colouring in the new round.
    const auto builds = rig.log->of("view", "build");
    // Two views for the first round and two for the second. The last one built is side 1's, and
    // its second argument of 1 is the other colouring.
    ASSERT_GE(builds.size(), 4u);
    EXPECT_EQ(builds.back().args, Json::array({"kapi", 1}));
    int shown = 0;
    while (!g.callouts.empty() && shown < 1000) {
        rig.frames(1);
        ++shown;
    }
    // 1.4 s at 60 frames is 84 frames. The loop counts until the callout list is empty, so another
    // callout raised meanwhile would lengthen it.
    EXPECT_NEAR(shown, 84, 1) << "\"FIGHT!\" for 1.4 s";
}

TEST(FlowRounds, DecidedMatchCountsOnceAndSomeFightsNeverBreak) {
    struct Case {
        const char* name;
        std::vector<std::string> t0, t1;
        const char* mode;
        std::vector<std::string> args;
        bool rounds;
    };
    // Only the one-against-one fight may break. The trailer's case depends on its argument and not
    // on its fighters, which are the same as in the first row.
    const std::vector<Case> cases = {
        {"one against one", {"kapi"}, {"bao"}, "cpu", {}, true},
        {"tag battle", {"kapi", "lin"}, {"bao", "mei"}, "cpu", {}, false},
        {"training", {"kapi"}, {"bao"}, "training", {}, false},
        {"tutorial", {"kapi"}, {"bao"}, "tutorial", {}, false},
        {"trials", {"kapi"}, {"bao"}, "trials", {}, false},
        {"trailer", {"kapi"}, {"bao"}, "watch", {"--trailer"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DirectorRig rig;
        Game& g = test::fighting(rig, c.t0, c.t1, c.mode, c.args);
        EXPECT_EQ(g.uses_rounds(), c.rounds);
        // Puts the match in the state just after a knockout by hand, so _round_over is tested on
        // its own without running a frame.
        g.m->phase = Phase::seal;
        g.m->winner = 0;
        EXPECT_EQ(g._round_over(), c.rounds);
        // The second call must give the same answer without counting again: wins stays at 1,
        // though the knockout was asked about twice.
        EXPECT_EQ(g._round_over(), c.rounds) << "asked again for the same knockout";
        EXPECT_EQ(g.wins[0], c.rounds ? 1 : 0);
        EXPECT_EQ(g.screen, c.rounds ? "round" : "fight");
    }
}

TEST(FlowRounds, DriverPlaysAFinalRoundToTheSeal) {
    velmora::test::TempUserDir dir;
    // Runs the built program with a script file, so argument handling, the printed lines and the
    // exit code are tested too. Error output goes to a file in the temporary folder.
    const std::string cmd = std::string(VELMORA_EXE) + " --run=test/director " + VELMORA_TEST_DATA +
                            "/director_scripts/rounds_final.json 2>" + dir.file("err.txt");
    std::vector<Json> dumps;
    std::vector<std::string> says;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    // A line has to fit this buffer. fgets would hand over a longer one in pieces, which would not
    // parse as an object and would be skipped.
    char buf[16384];
    while (fgets(buf, sizeof buf, p)) {
        Json j = Json::parse(buf, nullptr, false);
        if (!j.is_object()) continue;
        if (!j.contains("service"))
            dumps.push_back(j);
        else if (j["op"] == "say")
            says.push_back(j["args"][0]);
    }
    // pclose waits for the program and returns its status, so a crash or a failing exit is seen
    // before the dumps are judged.
    ASSERT_EQ(pclose(p), 0);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["screen"], "round");
    EXPECT_EQ(dumps[0]["wins"], Json::array({1, 0}));
    EXPECT_GT(dumps[0]["round_t"].get<double>(), 0.0);
    EXPECT_NE(std::find(says.begin(), says.end(), "FINAL ROUND"), says.end());
    EXPECT_EQ(dumps[1]["wins"], Json::array({2, 1}));
    EXPECT_EQ(dumps[1]["round_n"], 3);
    EXPECT_EQ(dumps[1]["screen"], "results");
    EXPECT_EQ(dumps[1]["seal"]["results"], Json::array({"miss", "miss", "miss", "miss"})) << "nobody pressed";
    EXPECT_EQ(dumps[1]["finisher"], "cloud");
}

TEST(FlowRounds, OnlineBreakHandsTheTallyAndTheNewRoundToTheSession) {
    DirectorRig rig;
    Game& g = rig.start();
    // Makes sure there is an online session before the match starts, since g.online is read
    // through further down.
    ASSERT_NE(g._online_node(), nullptr);
    g.start_match({"kapi"}, {"bao"}, "online");
    g.screen = "fight";
    g.m->phase = Phase::seal;
    g.m->winner = 1;
    ASSERT_TRUE(g._round_over());
    // The break takes 132 frames, so 200 leave some room without hiding a break that hangs.
    ASSERT_TRUE(test::frames_until(rig, [&] { return g.screen == "fight"; }, 200));
    // The session keeps a tally of its own, which has to match the game's after side 1's win, and
    // it is told the number of the round that begins.
    EXPECT_EQ(g.online->wins, (std::array<int64_t, 2>{0, 1}));
    const auto rounds = rig.log->of("online", "new_round");
    ASSERT_FALSE(rounds.empty());
    EXPECT_EQ(rounds.back().args, Json::array({2}));
}
