// The director's fixed tick and match start: one step per tick through the session, every event
// handed on in order, the pause (and what must not pause), the shader warm-up's five frames and its
// line, the arena rebuilt only for a new id, per-fighter tables that never outlive their match, and
// where each side's input word comes from in each mode.
#include <gtest/gtest.h>

#include <set>

#include "director_fixture.h"
#include "game/arena/arena_service.h"
#include "sim/bot.h"
#include "sim/match.h"
#include "sim/moves.h"

using namespace velmora;
using velmora::test::DirectorRig;

namespace {

// The tests start matches on a Game, advance it with rig.frames(), one tick a frame, and compare
// the match's frame counter, the fighters and the logged service calls. A new match waits on the
// "intro" screen, where nothing steps, so tests of the fight go through fighting(), which moves it
// on; those about the warm-up, the arena or the start itself call start_match directly. The
// expected events come from a second Match stepped by hand with the same bots. Times are counted
// in ticks, which makes the exact numbers below repeatable.
std::vector<std::string> presented(const CallLog& log) {
    std::vector<std::string> out;
    for (const auto& c : log.of("vfx", "on_event")) out.push_back(c.args[0].get<std::string>());
    return out;
}

// Starts the director, then the match, then sets the screen by hand. Because rig.start() runs in
// here, a test must store its settings and connect its pads before calling it.
Game& fighting(DirectorRig& rig, std::vector<std::string> t0, std::vector<std::string> t1, const std::string& mode,
               const std::vector<std::string>& args = {}) {
    Game& g = rig.start(args);
    g.start_match(t0, t1, mode);
    g.screen = "fight";   // past the intro shots: these tests are about the fight itself
    return g;
}

}  // namespace

TEST(DirectorTick, WatchMatchStepsOncePerTickAndHandsOnEveryEventInOrder) {
    DirectorRig rig;
    Game& g = fighting(rig, {"kapi", "lin"}, {"bao", "mei"}, "watch");
    // These assertions end the test before a null match or bot could be used below.
    ASSERT_NE(g.m, nullptr);
    ASSERT_NE(g.bots[0], nullptr);
    ASSERT_NE(g.bots[1], nullptr);

    // The same fight by hand: CPU seeds are the director generator's first two draws.
    Rng r(7);
    Bot b0, b1;
    // Side 0 takes the first draw and side 1 the second; in the other order both bots would play
    // differently and the event lists would part.
    b0.setup(r.next_u32(), g.cpu_level);
    b1.setup(r.next_u32(), g.cpu_level);
    Match ref;
    ASSERT_TRUE(ref.setup({"kapi", "lin"}, {"bao", "mei"}, true, true));
    std::vector<std::string> want;
    const int N = 600;
    for (int t = 0; t < N; ++t) {
        // Both bots think about the same state before either input is applied, so neither side
        // sees the other's move a tick early.
        const int64_t i0 = b0.think(ref, 0), i1 = b1.think(ref, 1);
        for (const auto& e : ref.step(i0, i1)) want.push_back(e.to_text());
    }
    rig.frames(N);
    EXPECT_EQ(g.m->frame, N);
    EXPECT_EQ(g.ticks_stepped, N);
    // Two empty lists would also be equal, so this makes sure that the comparison below has
    // something to compare.
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(presented(*rig.log), want);
    // Compares the fighters at the end as well, which catches a drift that raised no event.
    EXPECT_EQ(g.m->teams, ref.teams);
}

TEST(DirectorTick, NoStepOutsideTheFightScreen) {
    DirectorRig rig;
    Game& g = rig.start();
    g.start_match({"kapi"}, {"bao"}, "watch");
    EXPECT_EQ(g.screen, "intro");
    rig.frames(30);
    EXPECT_EQ(g.m->frame, 0);
    EXPECT_EQ(rig.log->count("vfx", "on_event"), 0u);
}

TEST(DirectorTick, PauseInputStopsTheMatchButFightButtonsNeverPause) {
    struct Case {
        const char* name;
        InputEvent press;
        bool pauses;
    };
    const std::vector<Case> cases = {
        {"Escape", InputEvent::key(Key::ESCAPE, true), true},
        {"START on pad 0", InputEvent::pad_button(0, PadButton::start, true), true},
        {"START on pad 1", InputEvent::pad_button(1, PadButton::start, true), true},
        {"the touch layer's pause box", InputEvent::make_action(Actions::UI_CANCEL, true), true},
        {"heavy on pad 0 (also the menus' cancel button)", InputEvent::pad_button(0, PadButton::east, true), false},
        {"medium on pad 0", InputEvent::pad_button(0, PadButton::north, true), false},
        {"player 1's medium key", InputEvent::key(Key::K, true), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DirectorRig rig;
        // Both pads are connected in every row, so the presses from pad 0 and pad 1 come from
        // known devices.
        rig.input.pad_connect({0, "pad zero"});
        rig.input.pad_connect({1, "pad one"});
        Game& g = fighting(rig, {"kapi"}, {"bao"}, "cpu");
        rig.frames(10);
        ASSERT_EQ(g.m->frame, 10);
        rig.input.feed(c.press);
        rig.frames(20);
        EXPECT_EQ(g.paused, c.pauses);
        // A pausing press holds the match at the 10 frames already played; any other press lets
        // the next 20 ticks count, 10 + 20 = 30.
        EXPECT_EQ(g.m->frame, c.pauses ? 10 : 30);
        if (!c.pauses) continue;
        const size_t seen = rig.log->count("vfx", "on_event");
        rig.frames(20);
        EXPECT_EQ(rig.log->count("vfx", "on_event"), seen) << "no event while paused";
        // Releasing the press and pressing again resumes.
        InputEvent up = c.press;
        up.pressed = false;
        rig.input.feed(up);
        rig.input.feed(c.press);
        // Checked before another tick runs, so the pause has to be lifted while the input is fed,
        // not on the next tick.
        EXPECT_FALSE(g.paused);
        rig.frames(5);
        // The ticks spent in the pause are not made up: 10 before it and 5 after it give 15.
        EXPECT_EQ(g.m->frame, 15);
    }
}

TEST(DirectorTick, HeavyOnPadZeroReachesTheFighter) {
    DirectorRig rig;
    rig.input.pad_connect({0, "pad zero"});
    Game& g = fighting(rig, {"kapi"}, {"bao"}, "2p");
    rig.input.feed(InputEvent::pad_button(0, PadButton::east, true));
    rig.frames(1);
    EXPECT_FALSE(g.paused);
    // The mask drops every other bit of the word, so only heavy decides the result.
    EXPECT_EQ(g.m->teams[0][0].prev_bits & Match::HP, Match::HP) << "the match read heavy from pad 0";
}

TEST(DirectorTick, EachModeTakesItsWordsFromTheRightPlace) {
    {
        SCOPED_TRACE("cpu: player 1's keys against a CPU opponent");
        DirectorRig rig;
        Game& g = fighting(rig, {"kapi"}, {"bao"}, "cpu");
        // A null bot means that the side is played from a device; side 1 has a bot that is not
        // idle.
        EXPECT_EQ(g.bots[0], nullptr);
        ASSERT_NE(g.bots[1], nullptr);
        EXPECT_FALSE(g.bots[1]->idle);
        const double x0 = g.m->teams[0][0].x;
        // No release is fed, so the key stays down for all 30 ticks and the fighter keeps walking
        // towards larger x.
        rig.input.feed(InputEvent::key(Key::D, true));
        rig.frames(30);
        EXPECT_GT(g.m->teams[0][0].x, x0 + 0.3);
    }
    {
        SCOPED_TRACE("2p: both players' keys; side 1 plays EASY whatever player 1 plays");
        DirectorRig rig;
        // CLASSIC is stored for player 1 only to show that side 1 does not follow it.
        rig.store("settings.cfg", "game", "easy", false);
        Game& g = fighting(rig, {"kapi"}, {"bao"}, "2p");
        EXPECT_EQ(g.bots[0], nullptr);
        EXPECT_EQ(g.bots[1], nullptr);
        EXPECT_FALSE(g.m->teams[0][0].easy);
        EXPECT_TRUE(g.m->teams[1][0].easy);
        const double x1 = g.m->teams[1][0].x;
        rig.input.feed(InputEvent::key(Key::LEFT, true));
        rig.frames(30);
        EXPECT_LT(g.m->teams[1][0].x, x1 - 0.3);
    }
    for (const char* mode : {"training", "trials", "tutorial"}) {
        SCOPED_TRACE(mode);
        DirectorRig rig;
        Game& g = fighting(rig, {"kapi"}, {"bao"}, mode);
        ASSERT_NE(g.bots[1], nullptr);
        // Practice modes still put a bot on side 1, but an idle one, so a null check alone does
        // not tell these modes from a CPU fight.
        EXPECT_TRUE(g.bots[1]->idle);
        EXPECT_EQ(g.bots[0], nullptr);
    }
    {
        SCOPED_TRACE("autoplay puts a CPU opponent on side 0 in any mode");
        DirectorRig rig;
        Game& g = rig.start({"--shots-select"});
        // Set before start_match, because that call decides which sides get a bot.
        g.autoplay = true;
        g.start_match({"kapi"}, {"bao"}, "cpu");
        EXPECT_NE(g.bots[0], nullptr);
    }
}

TEST(DirectorTick, WarmUpRunsFiveFramesAndReportsOnlyNewMaterials) {
    DirectorRig rig;
    Game& g = rig.start();
    // Fixes the arena to the backdrop that already stands; a random pick could bring one with
    // lamps and change the counts below.
    g.settings->stage = "courtyard";
    g.start_match({"kapi"}, {"bao"}, "watch");
    EXPECT_TRUE(g.warming);
    EXPECT_EQ(rig.ops("hud"), (std::vector<std::string>{"repaint"})) << "the warm-up card shows at once";
    // Four of the five frames: the prewarm has been done, but the warm-up objects are cleared only
    // on the fifth.
    rig.frames(4);
    EXPECT_TRUE(g.warming);
    EXPECT_EQ(rig.log->count("shader_keep", "prewarm"), 1u) << "after two frames";
    EXPECT_EQ(rig.log->count("shader_keep", "clear_warm"), 0u);
    rig.frames(1);
    EXPECT_FALSE(g.warming);
    EXPECT_EQ(rig.log->count("shader_keep", "clear_warm"), 1u);
    // The brackets name the kinds of light; they are empty here and read "omni" in the lamp-lit
    // arena further down.
    ASSERT_EQ(rig.lines, (std::vector<std::string>{"SHADERS warmed 5 materials ()"}));
    const auto pre = rig.log->of("shader_keep", "prewarm").at(0).args;
    EXPECT_EQ(pre[0], Json::parse("[[0.0,1.0,0.0]]")) << "one spot at the camera without lights";

    // The same arena again: nothing new to warm, nothing said.
    g.start_match({"kapi"}, {"bao"}, "watch");
    rig.frames(5);
    EXPECT_EQ(rig.lines.size(), 1u);

    // An arena lit by lamps warms everything again under the new lighting, with a spot under the lamp.
    g.settings->stage = "lantern_market";
    g.start_match({"kapi"}, {"bao"}, "watch");
    rig.frames(5);
    ASSERT_EQ(rig.lines.size(), 2u);
    EXPECT_EQ(rig.lines[1], "SHADERS warmed 6 materials (omni)");
    // The first argument is the list of spots: the one at the camera plus one under the lamp makes
    // 2.
    EXPECT_EQ(rig.log->of("shader_keep", "prewarm").back().args[0].size(), 2u);
}

TEST(DirectorTick, SecondMatchInsideTheWarmUpLetsTheFirstFinishClearIt) {
    DirectorRig rig;
    Game& g = rig.start();
    g.start_match({"kapi"}, {"bao"}, "watch");
    rig.frames(2);
    g.start_match({"kapi"}, {"bao"}, "watch");
    // The warm-ups overlap: the first runs from tick 0 to 5, the second from 2 to 7. After 2 + 3
    // ticks the first ends and drops the flag, though the second still has two frames to go; both
    // clear up, hence the count of 2.
    rig.frames(3);
    EXPECT_FALSE(g.warming) << "the first warm-up to finish clears it";
    rig.frames(2);
    EXPECT_EQ(rig.log->count("shader_keep", "clear_warm"), 2u);
}

TEST(DirectorTick, ArenaIsRebuiltOnlyWhenItsIdChanges) {
    {
        SCOPED_TRACE("STAGE set to bamboo: the backdrop (built before the settings load), then bamboo once");
        DirectorRig rig;
        rig.store("settings.cfg", "game", "stage", "bamboo");
        Game& g = rig.start();
        EXPECT_EQ(g.stage->id, "courtyard");
        for (int i = 0; i < 3; ++i) g.start_match({"kapi"}, {"bao"}, "cpu");
        // One build for the backdrop and one for bamboo; the second and third match find bamboo
        // standing and build nothing.
        EXPECT_EQ(rig.log->count("stage", "build"), 2u);
        EXPECT_EQ(rig.log->of("stage", "build").back().args, Json::array({"bamboo"}));
        EXPECT_EQ(rig.log->count("stage", "reset_damage"), 3u) << "damage goes at every match start";
        EXPECT_EQ(g.stage_id, "bamboo");
        EXPECT_EQ(rig.log->of("sfx", "music").back().args, Json::array({"bamboo"}));
    }
    {
        SCOPED_TRACE("RANDOM: two matches in a row never share an arena");
        DirectorRig rig;
        Game& g = rig.start();
        // Begins with the backdrop's id, so the first match may not pick the courtyard either.
        std::string last = g.stage->id;
        for (int i = 0; i < 8; ++i) {
            g.start_match({"kapi"}, {"bao"}, "cpu");
            EXPECT_NE(g.stage_id, last);
            EXPECT_TRUE(StageService::known(g.stage_id));
            last = g.stage_id;
        }
        // The backdrop and eight matches, each with a new id, make 9.
        EXPECT_EQ(rig.log->count("stage", "build"), 9u);
    }
}

TEST(DirectorTick, PerFighterTablesBelongToTheirMatch) {
    DirectorRig rig;
    Game& g = fighting(rig, {"kapi", "lin"}, {"bao", "mei"}, "watch");
    rig.frames(3);
    EXPECT_EQ(g.prev_pos.size(), 4u);
    EXPECT_EQ(g.views.size(), 4u);
    EXPECT_TRUE(g.views.count({1, 1}));
    // Planted by hand for side 1's second fighter, who is not in the next match, so an entry left
    // over would show.
    g.jolt[{1, 1}] = 0.5;
    g.start_match({"kapi"}, {"kapi"}, "watch");
    EXPECT_TRUE(g.prev_pos.empty());
    EXPECT_TRUE(g.jolt.empty());
    // The views are remade while the match starts, but prev_pos stays empty until the first tick
    // fills it.
    EXPECT_EQ(g.views.size(), 2u);
    EXPECT_FALSE(g.views.count({1, 1}));
    // start_match has put the screen back to the intro, so without this line the next frame would
    // step nothing.
    g.screen = "fight";
    rig.frames(1);
    EXPECT_EQ(g.prev_pos.size(), 2u);
    // A mirror match colours side 1's view with the second palette.
    const auto builds = rig.log->of("view", "build");
    ASSERT_GE(builds.size(), 2u);
    // The log also holds the builds of the first match; the last two belong to the mirror match,
    // side 0 before side 1.
    EXPECT_EQ(builds[builds.size() - 2].args, Json::array({"kapi", 0}));
    EXPECT_EQ(builds.back().args, Json::array({"kapi", 1}));
}

TEST(DirectorTick, RandomPicksStayInRangeForEverySeed) {
    DirectorRig rig;
    Game& g = rig.start();
    std::set<std::string> seen;
    for (uint64_t seed = 0; seed < 3000; ++seed) {
        // The product stays far inside 64 bits, so the 3000 seeds are all different and a failure
        // can be repeated.
        g.rng.seed_with(seed * 2654435761u);
        const auto team = g._cpu_team(2);
        ASSERT_EQ(team.size(), 2u);
        EXPECT_NE(team[0], team[1]);
        for (const auto& id : team) EXPECT_TRUE(Moves::FIGHTERS.count(id)) << id;
        const std::string st = g._pick_stage();
        EXPECT_TRUE(StageService::known(st)) << st;
        seen.insert(team[0]);
    }
    // Every fighter has to come up as first pick at least once, so a draw that can never reach one
    // end of the list fails here.
    EXPECT_EQ(seen.size(), Moves::ORDER.size());
}

TEST(DirectorTick, AMatchOfUnknownFightersDoesNotStart) {
    DirectorRig rig;
    Game& g = rig.start();
    g.start_match({"nobody"}, {"bao"}, "cpu");
    EXPECT_EQ(g.m, nullptr);
    // Sets the fight screen although there is no match, so the tick has to cope with a null m by
    // itself.
    g.screen = "fight";
    rig.frames(3);   // no crash, nothing stepped
    EXPECT_EQ(g.ticks_stepped, 0);
}

TEST(DirectorQueries, WhatTheHudAsksOfTheDirector) {
    DirectorRig rig;
    // Only hp and sp get an entry for pad 0, so the lp query below tests the fallback within a
    // stored table, and pad 1 the one without any.
    rig.store("settings.cfg", "controls", "pad0", Json{{"hp", "south"}, {"sp", "east"}});
    rig.store("settings.cfg", "progress", "scrolls", Json::array({"mei"}));
    rig.input.pad_connect({1, "pad one"});
    Game& g = rig.start();
    EXPECT_EQ(g.control_for(0, "hp"), "south");
    EXPECT_EQ(g.control_for(0, "lp"), "west") << "an action without an entry keeps its default";
    EXPECT_EQ(g.control_for(1, "hp"), "east");
    EXPECT_EQ(g.key_for(0, "lp"), Key::J);
    EXPECT_EQ(g.key_for(1, "lp"), Key::KP_1);
    // There are two players, 0 and 1; index 2 gets an empty text.
    EXPECT_EQ(g.control_for(2, "lp"), "");
    EXPECT_TRUE(g.scroll_open_ok("mei"));
    EXPECT_FALSE(g.scroll_open_ok("kapi"));
    EXPECT_EQ(g.pad_names(), (std::array<std::string, 2>{"", "pad one"}));
    EXPECT_EQ(g.stage_ids().size(), 10u);
    EXPECT_EQ(g.stage_names().at("lantern_market"), "Lantern Night Market");
    EXPECT_EQ(g.title_rows(), 8);
    EXPECT_EQ(g.pick_count(), 1);
    g.tag = true;
    EXPECT_EQ(g.pick_count(), 2);
    g.mode = "gauntlet";
    // The tag flag is still set, so the gauntlet's 4 goes before the tag's 2.
    EXPECT_EQ(g.pick_count(), 4);
    g.mode = "online";
    EXPECT_EQ(g.result_items(), (std::vector<std::string>{"REMATCH", "LEAVE"}));
    g.mode = "cpu";
    g.tag = false;
    g.start_match({"kapi"}, {"bao"}, "cpu");
    EXPECT_TRUE(g.uses_rounds());
    g.start_match({"kapi", "lin"}, {"bao", "mei"}, "cpu");
    // Rounds need one fighter a side and a mode other than training: two a side in "cpu" has none,
    // nor has one a side in training.
    EXPECT_FALSE(g.uses_rounds());
    EXPECT_EQ(g.team_n(0), 2);
    g.start_match({"kapi"}, {"bao"}, "training");
    EXPECT_FALSE(g.uses_rounds());
    EXPECT_TRUE(g.shows_numbers());
    g._say("ONE", 0, 1.0, "k");
    g._say("TWO", 1, 2.0, "k");
    g._say("FREE", -1, 1.0);
    // "TWO" takes the place of "ONE" because both use key "k", and "FREE" has no key and is added
    // beside it: three calls, two callouts.
    ASSERT_EQ(g.callouts.size(), 2u) << "one callout per key";
    EXPECT_EQ(g.callouts[0].text, "TWO");
    g._open_overlay("howto");
    EXPECT_EQ(g.overlay, "howto");
    EXPECT_EQ(g.overlay_i, 0);
}

TEST(DirectorTick, WarmUpLeftBehindByADirectorThatWentDoesNothing) {
    DirectorRig rig;
    Game& g = rig.start();
    g.start_match({"kapi"}, {"bao"}, "watch");
    rig.app.scene().root()->remove_child(&g);   // freed with its frame waits still queued
    // remove_child has destroyed the game, so g must not be used from here on, and the rig's own
    // pointer is cleared so that it does not reach the freed object.
    rig.game = nullptr;
    // One frame more than the five a warm-up takes, so every wait it queued has come due by the
    // checks below.
    rig.frames(6);
    EXPECT_TRUE(rig.lines.empty());
    EXPECT_EQ(rig.log->count("shader_keep", "prewarm"), 0u);
}
