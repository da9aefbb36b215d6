// The title, results, online and pause menus and the first-fight question: where each cursor goes
// and what each choice starts, with the online session's recording stand-in.
#include <gtest/gtest.h>

#include "game/director/settings.h"
#include "menu_fixture.h"
#include "sim/bot.h"
#include "sim/gauntlet.h"
#include "sim/match.h"
#include "sim/moves.h"

using namespace velmora;
using velmora::test::MenuRig;

namespace {

// The title row under the cursor, reached with the arrow keys from row 0 the way a player would.
void go_to_row(MenuRig& rig, int row) {
    // A title column holds up to eight rows, so RIGHT from row 0 lands on row 8 and the remainder
    // is walked with DOWN: row 13 is RIGHT, then 13 % 8 = 5 presses. The cursor must start on row
    // 0.
    if (row >= 8) rig.tap_key(Key::RIGHT);
    for (int i = row % 8; i > 0; --i) rig.tap_key(Key::DOWN);
}

}  // namespace

// The 15 rows form a left column 0 to 7 and a right column 8 to 14. LEFT and RIGHT move by 8 and
// do nothing when the target does not exist, such as 7 + 8 = 15, while UP and DOWN run through
// both columns and wrap between 14 and 0.
TEST(TitleMenu, CursorWrapsAndJumpsBetweenColumns) {
    struct Case {
        int from;
        int key;
        int to;
    };
    const std::vector<Case> cases = {
        {8, Key::LEFT, 0},     // TUTORIAL -> VS CPU
        {2, Key::RIGHT, 10},   // STORY -> CONTROLLERS
        {7, Key::RIGHT, 7},    // 15 is not below 15
        {14, Key::DOWN, 0},    // CREDITS wraps to the top
        {0, Key::UP, 14},
        {3, Key::LEFT, 3},
        {14, Key::RIGHT, 14},
    };
    MenuRig rig;
    Game& g = rig.begin();
    for (const auto& c : cases) {
        g.menu_i = c.from;
        rig.tap_key(c.key);
        EXPECT_EQ(g.menu_i, c.to) << "from " << c.from;
    }
}

TEST(TitleMenu, EveryRowIsReachedByKeysAndStartsItsMode) {
    struct Case {
        int row;
        std::string mode, screen, overlay;
        bool match;
        bool tag;
    };
    // Rows 10 to 14 only open an overlay, so the title screen and the default mode cpu stay. Just
    // rows 8 and 9 create a match at once; the remaining rows lead to another menu first.
    const std::vector<Case> cases = {
        {0, "cpu", "select", "", false, false},       {1, "cpu", "select", "", false, true},
        {2, "story", "select", "", false, false},     {3, "2p", "select", "", false, false},
        {4, "online", "online", "", false, false},    {5, "gauntlet", "select", "", false, true},
        {6, "training", "select", "", false, false},  {7, "trials", "select", "", false, false},
        {8, "tutorial", "fight", "", true, false},    {9, "watch", "intro", "", true, false},
        {10, "cpu", "title", "controls", false, false}, {11, "cpu", "title", "howto", false, false},
        {12, "cpu", "title", "settings", false, false}, {13, "cpu", "title", "scrolls", false, false},
        {14, "cpu", "title", "credits", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Game::TITLE_ITEMS[c.row]);
        MenuRig rig;
        Game& g = rig.begin();
        go_to_row(rig, c.row);
        ASSERT_EQ(g.menu_i, c.row);
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.mode, c.mode);
        EXPECT_EQ(g.screen, c.screen);
        EXPECT_EQ(g.overlay, c.overlay);
        EXPECT_EQ(g.m != nullptr, c.match);
        EXPECT_EQ(g.tag, c.tag);
        // Only the confirmation plays tick: row 13 takes six arrow presses before ENTER and still
        // counts one.
        EXPECT_EQ(rig.plays("tick"), 1u);
        if (c.screen == "select") {
            EXPECT_EQ(rig.log->of("sfx", "music").back().args[0], "select");
            EXPECT_EQ(rig.log->of("sfx", "announce").back().args[0], "choose");
        }
    }
}

TEST(TitleMenu, TutorialAndWatchRowsStartTheirFights) {
    MenuRig rig;
    Game& g = rig.begin();
    g.menu_i = 8;
    rig.tap_key(Key::ENTER);
    ASSERT_NE(g.m, nullptr);
    EXPECT_EQ(g.m->teams[0][0].id, "kapi");
    EXPECT_EQ(g.m->teams[1][0].id, "bao");
    EXPECT_EQ(g.screen, "fight") << "the tutorial has no intro shots";
    // With no intro to wait for, three frames of the director are three frames of the match.
    rig.frames(3);
    EXPECT_EQ(g.m->frame, 3);
    EXPECT_TRUE(g.bots[1] && g.bots[1]->idle);

    // Two CPU teams of one, drawn one after the other; both sides played by the CPU.
    g.pause_i = 4;   // QUIT TO TITLE
    g._pause_pick();
    ASSERT_EQ(g.screen, "title");
    // Copied after the quit and before ENTER, so the replay below starts from the same generator
    // state as the game's own draws.
    const Rng before = g.rng;
    g.menu_i = 9;
    rig.tap_key(Key::ENTER);
    ASSERT_NE(g.m, nullptr);
    EXPECT_EQ(g.mode, "watch");
    EXPECT_TRUE(g.bots[0] && g.bots[1]);
    Rng r = before;
    std::vector<std::string> pool = Moves::ORDER;
    // One draw per side, side 0 first, from the whole roster both times, so the two sides may get
    // the same fighter. Another draw made before these two, or a swapped order, would change the
    // expected names.
    const std::string a = pool[r.next_u32() % pool.size()];
    const std::string b = pool[r.next_u32() % pool.size()];
    EXPECT_EQ(g.m->teams[0][0].id, a);
    EXPECT_EQ(g.m->teams[1][0].id, b);
}

TEST(TitleMenu, FirstFightRowAsksAboutTheTutorialOnce) {
    // Answered NO: the row's own mode, and never asked again.
    {
        MenuRig rig;
        // test_mode is off here because it suppresses the question this test is about.
        Game& g = rig.begin(false);
        g.menu_i = 1;   // TAG BATTLE
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.overlay, "tut_ask");
        // The chosen row is kept while the question is open, so that answering NO can still start
        // TAG BATTLE.
        EXPECT_EQ(g.tut_after, 1);
        EXPECT_EQ(g.screen, "title");
        rig.tap_key(Key::DOWN);
        EXPECT_EQ(g.overlay_i, 1);
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.overlay, "");
        EXPECT_EQ(g.screen, "select");
        EXPECT_EQ(g.mode, "cpu");
        EXPECT_TRUE(g.tag);
        EXPECT_TRUE(g.settings->tutorial_done);
        // A second Settings object reads the same file, which shows that the answer reached the
        // disk and not just the object in memory.
        Settings stored;
        stored.path = g.settings->path;
        stored.dir = g.settings->dir;
        stored.load_cfg();
        EXPECT_TRUE(stored.tutorial_done) << "saved at once";
        g.screen = "title";
        g.menu_i = 0;
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.overlay, "");
        EXPECT_EQ(g.screen, "select");
    }
    // Answered YES: the tutorial.
    {
        MenuRig rig;
        Game& g = rig.begin(false);
        rig.tap_key(Key::ENTER);
        ASSERT_EQ(g.overlay, "tut_ask");
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.mode, "tutorial");
        EXPECT_EQ(g.screen, "fight");
        EXPECT_TRUE(g.settings->tutorial_done);
    }
    // Closed with back: asked again at the next fight row; other rows never ask.
    {
        MenuRig rig;
        Game& g = rig.begin(false);
        g.menu_i = 3;
        rig.tap_key(Key::ENTER);
        // Escape closes the question without answering, so tutorial_done stays false and the next
        // fight row may ask again.
        rig.tap_key(Key::ESCAPE);
        EXPECT_EQ(g.overlay, "");
        EXPECT_FALSE(g.settings->tutorial_done);
        g.menu_i = 6;   // TRAINING
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.screen, "select");
        g.screen = "title";
        g.menu_i = 5;   // GAUNTLET
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.overlay, "tut_ask");
    }
    // Unattended runs never ask.
    {
        MenuRig rig;
        Game& g = rig.begin(false);
        // test_mode stays off, so autoplay alone must hold the question back.
        g.autoplay = true;
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.overlay, "");
        EXPECT_EQ(g.screen, "select");
    }
}

TEST(PauseMenu, RowsResumeOpenOverlaysAndQuitToTheTitle) {
    MenuRig rig;
    Game& g = rig.begin();
    g.start_match({"kapi"}, {"bao"}, "cpu");
    g.screen = "fight";
    rig.frames(5);
    rig.tap_key(Key::ESCAPE);
    ASSERT_TRUE(g.paused);
    // From row 0, UP wraps to row 4; the two DOWNs then pass row 0 and stop at row 1, the move
    // list.
    rig.tap_key(Key::UP);
    EXPECT_EQ(g.pause_i, 4) << "wraps";
    rig.tap_key(Key::DOWN);
    rig.tap_key(Key::DOWN);
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.overlay, "moves");
    EXPECT_TRUE(g.paused);
    // Escape undoes one level at a time: first the overlay, then the pause.
    rig.tap_key(Key::ESCAPE);
    EXPECT_EQ(g.overlay, "");
    EXPECT_TRUE(g.paused) << "closing the overlay returns to the pause menu";
    rig.tap_key(Key::ESCAPE);
    EXPECT_FALSE(g.paused);
    // The match must go on frame for frame after the pause, neither skipping nor catching up.
    const int64_t f = g.m->frame;
    rig.frames(3);
    EXPECT_EQ(g.m->frame, f + 3);
    rig.tap_key(Key::ESCAPE);
    // Four steps reach row 4, QUIT TO TITLE, only if pausing put the cursor back on row 0. Left on
    // row 1 from the move list, it would wrap to row 0 instead.
    for (int i = 0; i < 4; ++i) rig.tap_key(Key::DOWN);
    // A slowed clock must not outlive the fight: quitting has to restore 1.0.
    g.app->time_scale = 0.35;
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.screen, "title");
    EXPECT_EQ(g.m, nullptr);
    EXPECT_FALSE(g.paused);
    EXPECT_EQ(g.app->time_scale, 1.0);
    EXPECT_EQ(g.mode, "cpu");
    EXPECT_EQ(rig.log->of("sfx", "music").back().args[0], "title");
}

TEST(ResultsMenu, RowsPerMode) {
    MenuRig rig;
    Game& g = rig.begin();
    using V = std::vector<std::string>;
    // These modes are read with no match running, so the row list must not depend on one here.
    g.mode = "cpu";
    EXPECT_EQ(g.result_items(), (V{"REMATCH", "CHARACTER SELECT", "TITLE"}));
    g.mode = "online";
    EXPECT_EQ(g.result_items(), (V{"REMATCH", "LEAVE"}));
    g.mode = "spectate";
    EXPECT_EQ(g.result_items(), (V{"STOP WATCHING"}));
    // Story needs a match, because its first row depends on the winner: a win for side 0 gives
    // CONTINUE, for side 1 RETRY.
    g.start_match({"kapi"}, {"bao"}, "story");
    g.m->winner = 0;
    EXPECT_EQ(g.result_items(), (V{"CONTINUE", "CHARACTER SELECT", "TITLE"}));
    g.m->winner = 1;
    EXPECT_EQ(g.result_items(), (V{"RETRY", "CHARACTER SELECT", "TITLE"}));
}

TEST(ResultsMenu, EachChoiceLeadsWhereItSays) {
    struct Case {
        std::string mode;
        int row;
        std::string screen, mode_after;
        bool match;
    };
    // Character select turns watch into cpu, whereas going to the title keeps the old mode, as the
    // training case shows. The match is gone in both cases and stands again only when row 0
    // replays it.
    const std::vector<Case> cases = {
        {"cpu", 0, "intro", "cpu", true},        {"cpu", 1, "select", "cpu", false},
        {"cpu", 2, "title", "cpu", false},       {"watch", 0, "intro", "watch", true},
        {"watch", 1, "select", "cpu", false},    {"2p", 0, "intro", "2p", true},
        {"training", 2, "title", "training", false},
        {"trials", 0, "fight", "trials", true},  // the trials start again at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode + " row " + std::to_string(c.row));
        MenuRig rig;
        Game& g = rig.begin();
        g.start_match({"kapi"}, {"bao"}, c.mode);
        g.screen = "results";
        for (int i = 0; i < c.row; ++i) rig.tap_key(Key::DOWN);
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.screen, c.screen);
        EXPECT_EQ(g.mode, c.mode_after);
        ASSERT_EQ(g.m != nullptr, c.match);
        if (c.match) {
            EXPECT_EQ(g.m->teams[0][0].id, "kapi");
        }
        if (c.match && c.mode != "trials") {
            EXPECT_EQ(g.m->teams[1][0].id, "bao") << "the same teams again";
        }
    }
}

TEST(ResultsMenu, RatingKeysEscapeAndTheGauntletsNextFight) {
    MenuRig rig;
    Game& g = rig.begin();
    g.start_match({"kapi"}, {"bao"}, "cpu");
    g.screen = "results";
    rig.tap_key(Key::KP_3);
    EXPECT_EQ(g.rating, 0) << "the keypad does not rate";
    rig.tap_key(Key::NUM_3);
    EXPECT_EQ(g.rating, 3);
    // With ratings switched off the digit is ignored and the earlier 3 is kept.
    g.settings->ratings = false;
    rig.tap_key(Key::NUM_5);
    EXPECT_EQ(g.rating, 3);
    rig.tap_key(Key::K);   // medium is not the cancel action here
    EXPECT_EQ(g.screen, "results");
    rig.tap_key(Key::ESCAPE);
    EXPECT_EQ(g.screen, "title") << "cancel picks the last row";
    EXPECT_EQ(g.results_i, 2);

    // A gauntlet not over: row 0 is the next gauntlet fight, the gauntlet's team against two CPU fighters.
    g.mode = "gauntlet";
    g.screen = "select";
    g.sel = {"kapi", "bao", "mei", "lin"};
    g._launch();
    ASSERT_NE(g.gauntlet, nullptr);
    g.screen = "results";
    // The cursor still stands on row 2 from the Escape above and has to return to row 0.
    g.results_i = 0;
    // Taken before ENTER, so the new match is compared with the team as it stood between fights.
    const auto team = g.gauntlet->team();
    rig.tap_key(Key::ENTER);
    ASSERT_NE(g.m, nullptr);
    EXPECT_EQ(g.mode, "gauntlet");
    EXPECT_EQ(g.m->teams[0][0].id, team[0]);
    EXPECT_EQ(g.m->teams[1].size(), 2u);
}

TEST(ResultsMenu, OnlineRematchVotesWhileTheLinkStandsElseLeaves) {
    MenuRig rig;
    Game& g = rig.begin();
    OnlineService* o = g._online_node();
    ASSERT_NE(o, nullptr);
    // The match is started as watch and only then relabelled, which gives the results screen a
    // match without going through a session.
    g.start_match({"kapi"}, {"bao"}, "watch");
    g.mode = "online";
    g.screen = "results";
    o->tx = true;
    o->state = "playing";
    o->side = 1;
    rig.tap_key(Key::ENTER);
    // REMATCH restarts nothing by itself while the link stands: it moves the session to voting and
    // leaves a long callout on the player's own side, here side 1.
    EXPECT_EQ(o->state, "voting");
    ASSERT_FALSE(g.callouts.empty());
    EXPECT_EQ(g.callouts.back().text, "REMATCH? waiting for your opponent...");
    EXPECT_EQ(g.callouts.back().side, 1);
    EXPECT_EQ(g.callouts.back().key, "vote");
    EXPECT_EQ(g.callouts.back().dur, 30.0);
    // The link lost: REMATCH leaves like LEAVE.
    o->state = "lost";
    // The cursor is still on REMATCH, so the lost state alone changes the outcome.
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(rig.log->count("online", "leave"), 1u);
    EXPECT_EQ(g.screen, "title");
    EXPECT_EQ(g.mode, "online");
    EXPECT_EQ(g.m, nullptr);
    // A viewer stops watching.
    g.start_match({"kapi"}, {"bao"}, "watch");
    g.mode = "spectate";
    g.screen = "results";
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(rig.log->count("online", "leave"), 2u);
    EXPECT_EQ(g.screen, "title");
}

TEST(OnlineMenu, HostPicksATeamThenMakesTheRoomAndBackCancels) {
    for (const bool tag : {false, true}) {
        SCOPED_TRACE(tag ? "HOST TAG" : "HOST 1 v 1");
        MenuRig rig;
        Game& g = rig.begin();
        g.menu_i = 4;
        rig.tap_key(Key::ENTER);
        ASSERT_EQ(g.screen, "online");
        EXPECT_EQ(rig.log->count("online", "reset"), 1u) << "the session is reset on the way in";
        EXPECT_EQ(rig.log->of("sfx", "music").back().args[0], "select");
        if (tag) rig.tap_key(Key::DOWN);
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.screen, "select");
        EXPECT_EQ(g.mode, "online");
        // The request to host waits here until the team is complete; the last pick sends it and
        // clears this.
        EXPECT_EQ(g.online_pending, "host");
        EXPECT_EQ(g.pick_count(), tag ? 2 : 1);
        rig.tap_key(Key::ENTER);   // kapi
        if (tag) {
            rig.tap_key(Key::RIGHT);
            rig.tap_key(Key::ENTER);   // bao
        }
        EXPECT_EQ(g.screen, "online");
        EXPECT_EQ(g.online_pending, "");
        const auto host = rig.log->of("online", "host");
        ASSERT_EQ(host.size(), 1u);
        EXPECT_EQ(host[0].args[0], tag ? Json::array({"kapi", "bao"}) : Json::array({"kapi"}));
        EXPECT_EQ(host[0].args[1], true);
        EXPECT_TRUE(StageService::known(host[0].args[2].get<std::string>()));
        EXPECT_EQ(host[0].args[3], tag);
        EXPECT_EQ(g.online->state, "creating");
        // Waiting for a guest: ok does nothing, back cancels.
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.online->state, "creating");
        // The first Escape cancels the room and stays on the online menu; only the second leaves
        // for the title.
        rig.tap_key(Key::ESCAPE);
        EXPECT_EQ(g.online->state, "idle");
        EXPECT_EQ(g.screen, "online");
        rig.tap_key(Key::ESCAPE);
        EXPECT_EQ(g.screen, "title");
    }
}

TEST(OnlineMenu, CodeEntryByKeys) {
    MenuRig rig;
    Game& g = rig.begin();
    g._title_go("ONLINE VERSUS  (beta)");
    g.online_i = 2;
    rig.tap_key(Key::ENTER);
    ASSERT_TRUE(g.online_entry);
    EXPECT_EQ(g.online_kind, "join");
    for (int k : {Key::K, Key::NUM_7, Key::O, Key::Q})
        rig.tap_key(k);
    EXPECT_EQ(g.code_buf, "K7Q") << "o is no code symbol; K (medium) types, it does not go back";
    rig.tap_key(Key::ENTER);
    EXPECT_TRUE(g.online_entry) << "Enter with three symbols does nothing";
    EXPECT_EQ(g.code_buf, "K7Q");
    rig.tap_key(Key::NUM_2);
    // A is a valid symbol, so it is the length limit of four that refuses it.
    rig.tap_key(Key::A);
    EXPECT_EQ(g.code_buf, "K7Q2") << "a fifth symbol is refused";
    rig.tap_key(Key::BACKSPACE);
    EXPECT_EQ(g.code_buf, "K7Q");
    rig.tap_key(Key::NUM_2);
    rig.tap_key(Key::KP_ENTER);
    EXPECT_FALSE(g.online_entry);
    EXPECT_EQ(g.mode, "online");
    const auto join = rig.log->of("online", "join");
    ASSERT_EQ(join.size(), 1u);
    EXPECT_EQ(join[0].args, Json::array({"K7Q2", true}));
    EXPECT_EQ(g.online->state, "connecting");
    // Escape while joining cancels; the session is idle on the menu again.
    rig.tap_key(Key::ESCAPE);
    EXPECT_EQ(g.online->state, "idle");
    EXPECT_EQ(g.screen, "online");
}

TEST(OnlineMenu, CodeEntryByPadAndTapsThenWatching) {
    MenuRig rig;
    rig.input.pad_connect({0, "pad"});
    Game& g = rig.begin();
    g._title_go("ONLINE VERSUS  (beta)");
    g.online_i = 3;
    rig.press_button(0, PadButton::south);
    ASSERT_TRUE(g.online_entry);
    EXPECT_EQ(g.online_kind, "watch");
    // Up steps backwards from symbol 0 and wraps to 31, the last of 32, which is 9.
    rig.press_button(0, PadButton::dpad_up);
    EXPECT_EQ(g.code_pick, 31);
    rig.press_button(0, PadButton::south);
    rig.press_button(0, PadButton::dpad_down);
    rig.press_button(0, PadButton::dpad_down);
    // Two steps down go from 31 through 0 to 1, which is B, and right types it just as south does.
    rig.press_button(0, PadButton::dpad_right);
    EXPECT_EQ(g.code_buf, "9B");
    rig.press_button(0, PadButton::east);
    EXPECT_EQ(g.code_buf, "9");
    // Taps on the code keys (painted with the touch layer): DEL, then GO with too few symbols.
    rig.tap("code_key", 32);
    rig.tap("code_key", 32);
    EXPECT_EQ(g.code_buf, "") << "DEL on an empty code does nothing";
    for (int i : {0, 1, 2}) rig.tap("code_key", i);
    rig.tap("code_key", 33);
    EXPECT_TRUE(g.online_entry) << "GO with three symbols does nothing";
    rig.tap("code_key", 31);
    rig.tap("code_key", 30);
    EXPECT_EQ(g.code_buf, "ABC9");
    rig.tap("code_key", 33);
    EXPECT_FALSE(g.online_entry);
    EXPECT_EQ(g.mode, "spectate");
    const auto watch = rig.log->of("online", "watch");
    ASSERT_EQ(watch.size(), 1u);
    EXPECT_EQ(watch[0].args[0], "ABC9");
    // A painted key can outlive the entry it belongs to, so GO has to check that the entry is
    // still open.
    rig.tap("code_key", 33);
    EXPECT_EQ(rig.log->count("online", "watch"), 1u) << "a stale GO with the entry closed submits nothing";
    // Back on an empty entry closes it.
    g.online->reset();
    g.online_entry = true;
    g.code_buf.clear();
    // East deletes while there are symbols and closes the entry only when there are none.
    rig.press_button(0, PadButton::east);
    EXPECT_FALSE(g.online_entry);
}

TEST(OnlineMenu, ErrorsAreDismissedAndBackLeavesForTheTitle) {
    MenuRig rig;
    Game& g = rig.begin();
    g._title_go("ONLINE VERSUS  (beta)");
    g.online->state = "error";
    g.online->err = "Room not found.";
    g.online_msg = "Room not found.";
    rig.tap_key(Key::DOWN);
    EXPECT_EQ(g.online_i, 0) << "nothing but ok or back in an error";
    // J counts as ok here: it clears both the session's error state and the message, and the
    // player stays on the online menu without starting the row under the cursor.
    rig.tap_key(Key::J);
    EXPECT_EQ(g.online->state, "idle");
    EXPECT_EQ(g.online_msg, "");
    EXPECT_EQ(g.screen, "online");
    g.online_i = 4;   // BACK
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.screen, "title");
    EXPECT_EQ(rig.log->of("sfx", "music").back().args[0], "title");
}
