// The director's online and spectator drive against a session double whose state the test sets: the
// screens each session state leads to, the local rounds played through the round's session, the
// result line of an automated match, the viewer's replay pace and leaving by a double pause press.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/director_fixture.h"
#include "game/director/online_service.h"
#include "game/director/settings.h"
#include "net/local_session.h"
#include "platform/input/input.h"
#include "sim/match.h"

namespace velmora {
namespace {

// The session's part played by the test: states are set by hand, a round is a local session.
struct FakeOnline : OnlineService {
    FakeOnline() : OnlineService("online") {}
    // Plain call counters that a test reads back after running frames; leave() and vote_rematch()
    // do nothing beyond counting, so a screen change that follows them is the director's own
    // doing.
    int ticks = 0, resets = 0, leaves = 0, votes = 0;
    std::vector<std::vector<std::string>> teams_sent;
    std::vector<int64_t> rounds;
    bool tag_of_host = false;
    // Drained by default, so a ready room starts in the next frame; a test sets it false to hold
    // the director back as if the peer still lacked inputs.
    bool is_drained = true;
    // Flat list with two values per frame, one for each side: 19 * 2 entries stand for 19 frames.
    std::vector<int64_t> pairs;   // the viewer's stream
    // Owns the round's session while the inherited `session` pointer only borrows it, so the two
    // must change together.
    std::unique_ptr<Session> own;
    void tick() override { ++ticks; }
    void host(const std::vector<std::string>&, bool, const std::string&, bool) override { state = "waiting"; }
    void join(const std::string& code, bool) override {
        room = code;
        side = 1;
        state = "connecting";
    }
    void watch(const std::string& code) override {
        room = code;
        spectator = true;
        state = "connecting";
    }
    // Keeps a copy of the team for the test and moves off "pick", so the next frame no longer
    // finds a guest that has yet to choose.
    void set_team(const std::vector<std::string>& t) override {
        teams_sent.push_back(t);
        state = "handshake";
    }
    bool host_tag() const override { return tag_of_host; }
    // Notes the round number, then plays the round locally on the director's own match. Assigning
    // `own` destroys the previous round's session, so `session` has to be pointed at the new one
    // right after.
    void new_round(Match& m, int64_t n) override {
        rounds.push_back(n);
        own = std::make_unique<LocalSession>(m);
        session = own.get();
        state = "playing";
    }
    void vote_rematch() override { ++votes; }
    void leave() override { ++leaves; }
    // Clears err as the director's reset would see it, so a message that is still shown afterwards
    // must have been copied before this call. The borrowed pointer is nulled before the object
    // behind it is freed.
    void reset() override {
        ++resets;
        state = "idle";
        err.clear();
        session = nullptr;
        own.reset();
    }
    // Ignores the epoch and round asked for and hands out whatever the test put in `pairs`.
    std::vector<int64_t> spec_pairs(int64_t, int64_t) const override { return pairs; }
    bool drained() const override { return is_drained; }
};

// Builds the game with a service factory that yields a FakeOnline, then lets a test set the fake's
// state by hand and run frames to see how the director reacts. State set between frames has no
// effect until the next frame runs.
struct OnlineDrive : ::testing::Test {
    test::DirectorRig rig;
    // Borrowed: the game receives the object from the factory, and this pointer is valid only
    // while the game keeps it.
    FakeOnline* fake = nullptr;
    Game* g = nullptr;

    // Returns void because ASSERT_TRUE can only be used in a void function; the results are left
    // in `g` and `fake`.
    void start(const std::vector<std::string>& args = {}) {
        GameServices s;
        s.log = rig.log;
        // The raw pointer is taken before ownership moves to the caller, since `o` is empty after
        // the return.
        s.online = [this] {
            auto o = std::make_unique<FakeOnline>();
            fake = o.get();
            return o;
        };
        rig.game = static_cast<Game*>(rig.app.scene().root()->add_child(std::make_unique<Game>(rig.app, rig.input, s)));
        g = rig.game;
        g->fixed_seed = 7;
        // Collects the printed lines, which the tests search for ONLINE RESULT, SPECTATE RESULT
        // and ONLINE ROOM.
        g->out = [this](const std::string& l) { rig.lines.push_back(l); };
        g->start(args);
        // Asks for the online node now so that the factory has run and `fake` is set before a test
        // touches it.
        g->_online_node();
        ASSERT_TRUE(fake);
    }
    // Only prepares the agreed setup and state; the caller must run a frame before the director
    // acts on them.
    void ready(std::vector<std::string> t0 = {"kapi"}, std::vector<std::string> t1 = {"bao"}) {
        fake->setup.t0 = std::move(t0);
        fake->setup.t1 = std::move(t1);
        fake->setup.stage = "bamboo";
        fake->state = "ready";
    }
    // Frames until the intro and its warm-up have passed and the fight screen is up.
    void to_fight() {
        // Stops after 600 frames, so an intro that never ends fails the assertion below instead of
        // hanging the run.
        for (int i = 0; i < 600 && g->screen != "fight"; ++i) rig.frames(1);
        ASSERT_EQ(g->screen, "fight");
    }
    // Started on the online screen in the given mode, where the menu leaves a player.
    void start_online(const std::vector<std::string>& args = {}, const char* mode = "online") {
        // The arguments are handled first, then mode and screen are overwritten, so this pair
        // holds whatever start() chose.
        start(args);
        g->mode = mode;
        g->screen = "online";
    }
    // Both peers ready (kapi against bao), then on into the fight.
    void online_fight(const std::vector<std::string>& args = {}) {
        // The single frame between ready() and to_fight() is where the director notices the ready
        // room and sets up the match.
        start_online(args);
        ready();
        rig.frames(1);
        to_fight();
    }
    // First argument of the latest "music" call logged under "sfx"; at least one must have been
    // logged, as back() on an empty list is undefined.
    std::string last_music() const { return rig.log->of("sfx", "music").back().args[0].get<std::string>(); }
};

// Runs the same "pick" state twice, first for a person and then with a team given in run_marks. In
// the first half no team may be sent, which also leaves the fake in "pick" for the second.
TEST_F(OnlineDrive, AGuestAskedToPickTakesTheHostsTagFlagAndPicksOrIsAutomated) {
    start_online();
    fake->state = "pick";
    fake->tag_of_host = true;
    rig.frames(1);
    EXPECT_TRUE(g->tag);
    EXPECT_EQ(g->screen, "select");
    EXPECT_EQ(g->mode, "online");
    EXPECT_EQ(g->pick_count(), 2);
    EXPECT_TRUE(fake->teams_sent.empty());

    // The automated guest sends its team at once and stays on the lobby.
    g->screen = "online";
    // The array is passed on whole and in order: three ids go out although pick_count() was 2 for
    // the person's choice.
    g->run_marks["online_auto_team"] = Json::array({"bao", "mei", "ba"});
    rig.frames(1);
    ASSERT_EQ(fake->teams_sent.size(), 1u);
    EXPECT_EQ(fake->teams_sent[0], (std::vector<std::string>{"bao", "mei", "ba"}));
    EXPECT_EQ(g->screen, "online");
}

// Checks that "ready" alone is not enough. Three frames with is_drained false must create no
// match, and one frame after it turns true the match exists with teams, stage and tag flag taken
// from the setup.
TEST_F(OnlineDrive, AReadyRoomStartsTheAgreedMatchOnceTheLastRoundIsDrained) {
    start_online();
    ready({"kapi", "lin"}, {"bao", "mei"});
    fake->setup.tag = true;
    fake->is_drained = false;
    rig.frames(3);
    EXPECT_EQ(g->screen, "online") << "the peer still lacks inputs of the last round";
    EXPECT_EQ(g->m, nullptr);
    fake->is_drained = true;
    rig.frames(1);
    ASSERT_NE(g->m, nullptr);
    EXPECT_EQ(g->mode, "online");
    EXPECT_TRUE(g->tag);
    EXPECT_EQ(g->m->teams[0][0].id, "kapi");
    EXPECT_EQ(g->m->teams[1][1].id, "mei");
    EXPECT_EQ(g->stage_id, "bamboo");
    // A single entry shows that new_round was not called during the three frames of waiting.
    EXPECT_EQ(fake->rounds, (std::vector<int64_t>{1}));
}

TEST_F(OnlineDrive, AnAutomatedMatchPlaysThroughTheRoundSessionPrintsOneResultAndQuits) {
    start_online({"--online-auto"});
    ready();
    rig.frames(1);
    ASSERT_NE(g->online_bot, nullptr);
    to_fight();
    const int64_t before = g->m->frame;
    rig.frames(10);
    EXPECT_EQ(g->m->frame, before + 10) << "one frame a tick through the round's session";
    // Without this the time-out would end only the first round and lead to the break screen, with
    // no result line.
    g->round_n = Game::MAX_ROUNDS;   // the last round: its end is the match's
    g->m->timer = 3;                 // a time-out a few frames on
    for (int i = 0; i < 600 && g->m->phase != Phase::over && g->m->phase != Phase::seal; ++i) rig.frames(1);
    ASSERT_TRUE(g->m->phase == Phase::over || g->m->phase == Phase::seal);
    // Gives the director time to print, and enough further ticks in the end phase for a repeated
    // line to show up.
    rig.frames(5);
    std::vector<std::string> results;
    for (const auto& l : rig.lines)
        if (l.rfind("ONLINE RESULT ", 0) == 0) results.push_back(l);
    ASSERT_EQ(results.size(), 1u) << "one line per match end, however many ticks follow";
    // Holds everything up to the checksum, whose value is left open. The comparison below is a
    // prefix test: rfind with position 0 can match only at the start of the line.
    const std::string want = "ONLINE RESULT side=0 winner=" + std::to_string(g->m->winner) +
                             " frames=" + std::to_string(g->m->frame) + " desyncs=0 rollbacks=0 max_depth=0 checksum=";
    EXPECT_EQ(results[0].rfind(want, 0), 0u) << results[0];
    EXPECT_FALSE(rig.app.quitting());
    rig.frames(70);
    EXPECT_TRUE(rig.app.quitting()) << "a desktop run quits a second after its match";
    EXPECT_EQ(rig.app.exit_code(), 0);
}

// Same ending as the automated match above, but with the rematch flag the run must vote and stay
// alive.
TEST_F(OnlineDrive, ARematchRunVotesFromTheResultsInsteadOfQuitting) {
    start_online({"--online-auto", "--online-rematch"});
    ready();
    fake->tx = true;
    rig.frames(1);
    to_fight();
    g->round_n = Game::MAX_ROUNDS;
    g->m->timer = 2;
    for (int i = 0; i < 600 && g->m->phase != Phase::over && g->m->phase != Phase::seal; ++i) rig.frames(1);
    // Longer than the 5 + 70 frames after which the run without the rematch flag has quit, so
    // still running here means something. The fake's state does not react to a vote, so a count of
    // one shows the director does not repeat it every tick.
    rig.frames(100);
    EXPECT_FALSE(rig.app.quitting());
    EXPECT_EQ(fake->votes, 1);
}

// Covers both ways a broken link is shown: from the fight the match is dropped and the lobby
// opens, from the results the match stays and a callout carries the message. In both the session
// is reset and online_msg keeps the text.
TEST_F(OnlineDrive, ALostLinkLeavesTheFightForTheLobbyButLeavesTheResultsStanding) {
    online_fight();
    fake->state = "lost";
    fake->err = "Your opponent left.";
    rig.frames(1);
    EXPECT_EQ(g->screen, "online");
    EXPECT_EQ(g->mode, "online");
    EXPECT_EQ(g->m, nullptr);
    // reset() has emptied fake->err by now, so the text must have been taken over before the
    // reset.
    EXPECT_EQ(g->online_msg, "Your opponent left.");
    EXPECT_EQ(last_music(), "select");
    EXPECT_EQ(fake->state, "idle") << "the session was reset";

    // On the results the message is a callout and the results stay.
    ready();
    // Starts a second match on the same game and the same fake, which the reset above left idle.
    rig.frames(1);
    to_fight();
    // Set by hand, as only the director's choice by current screen matters here, not the way to
    // the results.
    g->screen = "results";
    fake->state = "error";
    fake->err = "Connection lost.";
    rig.frames(1);
    EXPECT_EQ(g->screen, "results");
    EXPECT_NE(g->m, nullptr);
    ASSERT_FALSE(g->callouts.empty());
    EXPECT_EQ(g->callouts.back().text, "Connection lost.");
    EXPECT_EQ(g->callouts.back().key, "netlost");
    EXPECT_DOUBLE_EQ(g->callouts.back().dur, 3.0);
    EXPECT_EQ(g->online_msg, "Connection lost.");
    EXPECT_EQ(fake->state, "idle");
}

// round_n is left at its first value, so the time-out ends a round and not the match. The break
// must then last until the peer has the old round's inputs, or round 2 would begin while round 1
// is still being served.
TEST_F(OnlineDrive, ARoundEndBreaksWithoutAResultAndTheNextRoundWaitsForThePeer) {
    online_fight({"--online-auto"});
    g->m->timer = 2;
    for (int i = 0; i < 600 && g->screen == "fight"; ++i) rig.frames(1);
    ASSERT_EQ(g->screen, "round");
    EXPECT_EQ(g->round_n, 2);
    for (const auto& l : rig.lines) EXPECT_EQ(l.rfind("ONLINE RESULT ", 0), std::string::npos) << l;
    // The peer still lacks inputs of round 1: the break outlasts its own time, even in slow frames.
    fake->is_drained = false;
    // Steps the app directly with long frames: 30 * 0.1 s is three seconds of break in only 30
    // ticks.
    for (int i = 0; i < 30; ++i) rig.app.step(0.1);
    EXPECT_EQ(g->screen, "round");
    EXPECT_EQ(fake->rounds, (std::vector<int64_t>{1}));
    fake->is_drained = true;
    // Once drained, the break must give way within 60 frames.
    for (int i = 0; i < 60 && g->screen == "round"; ++i) rig.frames(1);
    EXPECT_EQ(g->screen, "fight");
    EXPECT_EQ(fake->rounds, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(fake->session, g->online->session);
    // The fake builds its session on the match it is given, so equal addresses prove the director
    // passed the new match and not the one of round 1.
    EXPECT_EQ(&fake->session->match(), g->m) << "round 2 plays on the new match";
    EXPECT_FALSE(rig.app.quitting());
}

// Three presses: the first asks, the second comes too late and asks again, the third falls within
// two seconds of the second and leaves.
TEST_F(OnlineDrive, ASecondPauseWithinTwoSecondsLeavesTheMatch) {
    online_fight();
    // Key down and key up are both fed before one frame runs, so a call is one complete press and
    // the next call counts as a new one.
    auto press = [&] {
        rig.input.feed(InputEvent::key(Key::ESCAPE, true, false, Key::default_keycode(Key::ESCAPE)));
        rig.input.feed(InputEvent::key(Key::ESCAPE, false, false, Key::default_keycode(Key::ESCAPE)));
        rig.frames(1);
    };
    press();
    EXPECT_FALSE(g->paused) << "an online fight never pauses";
    ASSERT_FALSE(g->callouts.empty());
    EXPECT_EQ(g->callouts.back().text, "PRESS AGAIN TO LEAVE");
    EXPECT_EQ(g->callouts.back().side, 0);
    rig.frames(150);   // past the two seconds: the next press asks again
    press();
    EXPECT_EQ(g->screen, "fight");
    press();
    EXPECT_EQ(g->screen, "online");
    EXPECT_EQ(g->online_msg, "You left the match.");
    // One leave for three presses; the fake keeps its "playing" state, so the return to the lobby
    // does not depend on the session reporting anything.
    EXPECT_EQ(fake->leaves, 1);
}

// Follows the replay position spec_f as the stream grows: it waits for 20 frames, skips ahead when
// far behind, then paces itself by how much is still buffered.
TEST_F(OnlineDrive, AViewerWaitsForTwentyFramesCatchesUpSilentlyAndPrintsTheResult) {
    start_online({}, "spectate");
    fake->watch("ABCD");
    fake->state = "watching";
    fake->spec_setup.e = 1;
    fake->spec_setup.setup.t0 = {"kapi"};
    fake->spec_setup.setup.t1 = {"bao"};
    // Joining in round 2 with a win already scored checks that the viewer takes over the running
    // score instead of starting at round 1.
    fake->spec_setup.r = 2;
    fake->spec_setup.wins = {1, 0};
    // Announces the setup; the director clears the flag when it has taken it, so the same setup
    // does not start the match twice.
    fake->spec_new_setup = true;
    rig.frames(1);
    EXPECT_FALSE(fake->spec_new_setup);
    ASSERT_NE(g->m, nullptr);
    EXPECT_EQ(g->mode, "spectate");
    EXPECT_EQ(g->round_n, 2);
    EXPECT_EQ(g->wins, (std::array<int64_t, 2>{1, 0}));
    to_fight();
    EXPECT_EQ(g->spec_f, 0);

    fake->pairs.assign(19 * 2, 0);
    rig.frames(3);
    EXPECT_EQ(g->spec_f, 0) << "19 buffered frames do not start the replay";
    // The twentieth frame starts the replay and one frame is stepped in the same tick.
    fake->pairs.assign(20 * 2, 0);
    rig.frames(1);
    EXPECT_EQ(g->spec_f, 1);
    EXPECT_TRUE(g->spec_started);
    rig.frames(2);
    EXPECT_EQ(g->spec_f, 3);
    // 150 frames in: all but the last 30 stepped at once, then one a tick, two when over 40 behind.
    fake->pairs.assign(153 * 2, 0);
    // Three frames are done and 153 buffered, so 150 are left; stepping all but 30 of them ends at
    // 153 - 30 = 123.
    rig.frames(1);
    EXPECT_EQ(g->spec_f, 123);
    EXPECT_EQ(g->m->frame, 123);
    // Now 30 behind, which is not over 40, so a single step leads to 124.
    rig.frames(1);
    EXPECT_EQ(g->spec_f, 124);
    fake->pairs.assign(200 * 2, 0);   // 76 behind
    // 200 - 124 = 76 is over 40, so two frames are stepped and spec_f becomes 126.
    rig.frames(1);
    EXPECT_EQ(g->spec_f, 126);

    // The last round ends in the stream: the result line with the greeting's epoch.
    g->round_n = Game::MAX_ROUNDS;
    g->m->timer = 2;
    // Buffers far more frames than the shortened round needs, so the replay cannot run dry before
    // the time-out.
    fake->pairs.assign(2000 * 2, 0);
    for (int i = 0; i < 900 && g->m->phase != Phase::over && g->m->phase != Phase::seal; ++i) rig.frames(1);
    ASSERT_TRUE(g->m->phase == Phase::over || g->m->phase == Phase::seal);
    rig.frames(5);
    int said = 0;
    for (const auto& l : rig.lines)
        if (l.rfind("SPECTATE RESULT epoch=1 winner=", 0) == 0) ++said;
    EXPECT_EQ(said, 1);

    // A lost host ends the watch on the lobby with the session's message.
    fake->state = "lost";
    fake->err = "The match ended or the host left.";
    rig.frames(1);
    EXPECT_EQ(g->screen, "online");
    EXPECT_EQ(g->online_msg, "The match ended or the host left.");
}

// The room code is unknown for the first three frames. After it is set five more frames run, and a
// count of one shows the line is printed once and not on every tick.
TEST_F(OnlineDrive, TheWebrtcHostSaysItsRoomCodeOnceItIsKnown) {
    start({"--online-rtc-host"});
    EXPECT_EQ(g->screen, "online");
    rig.frames(3);
    fake->room = "K7QZ";
    rig.frames(5);
    int said = 0;
    for (const auto& l : rig.lines)
        if (l == "ONLINE ROOM K7QZ") ++said;
    EXPECT_EQ(said, 1);
}

TEST(OnlineSettings, SignallingSiteAndStunComeFromTheSettingsUnlessTheCommandLineSaysOtherwise) {
    struct Case {
        Json site, stun;
        std::vector<std::string> args;
        std::string want_site, want_stun;
    };
    const std::vector<Case> cases = {
        {"https://play.example.org", "stun://10.1.2.3:3478", {}, "https://play.example.org", "stun://10.1.2.3:3478"},
        // What is neither a web site nor a STUN address keeps the default.
        {"file:///etc/passwd", "turn://x", {}, Settings::SIGNAL_SITE, Settings::STUN},
        {"https://play.example.org", "stun://10.1.2.3:3478", {"--online-signal=http://127.0.0.1:9", "--online-stun="},
         "http://127.0.0.1:9", ""},
        {"https://play.example.org", "", {"--online-signal=ftp://x"}, "https://play.example.org", ""},
    };
    // Every case gets its own rig, so settings stored for one cannot leak into the next.
    for (const Case& c : cases) {
        test::DirectorRig rig;
        // Stored before the game is created and started, so that the values are there when it
        // reads its settings.
        rig.store("settings.cfg", "online", "signal_site", c.site);
        rig.store("settings.cfg", "online", "stun", c.stun);
        GameServices s;
        s.log = rig.log;
        FakeOnline* fake = nullptr;
        s.online = [&fake] {
            auto o = std::make_unique<FakeOnline>();
            fake = o.get();
            return o;
        };
        rig.game = static_cast<Game*>(rig.app.scene().root()->add_child(std::make_unique<Game>(rig.app, rig.input, s)));
        rig.game->start(c.args);
        rig.game->_online_node();
        ASSERT_TRUE(fake);
        EXPECT_EQ(fake->signal_site, c.want_site);
        EXPECT_EQ(fake->stun, c.want_stun);
    }
}

}  // namespace
}  // namespace velmora
