// The overlays' and the pause menu's input, one table per overlay, the double press that leaves an
// online match, and the rebinding capture with its grace time.
#include <gtest/gtest.h>

#include "game/hud/pad_ui.h"
#include "menu_fixture.h"
#include "platform/app/backend_headless.h"
#include "platform/io/files.h"
#include "sim/match.h"
#include "sim/souls.h"
#include "sim/story.h"

using namespace velmora;
using velmora::test::MenuRig;

namespace {

struct Rig : MenuRig {
    Game& g() { return *game; }
    // Goes straight into a match without menu input, and sets the screen by hand so that the next
    // key reaches the fight.
    Game& fight(const std::string& mode = "cpu") {
        Game& gm = begin();
        gm.start_match({"kapi"}, {"bao"}, mode);
        gm.screen = "fight";
        return gm;
    }
    // Takes milliseconds and moves only the headless backend's clock, in seconds: 250 becomes
    // 0.25. It runs no frames itself, which lets the rebinding tests place a press exactly.
    void ms(double n) { static_cast<BackendHeadless&>(app.backend()).advance(n / 1000.0); }
    // The pitch of the last "tick" played, 0 when none.
    double last_tick() const {
        // The log is in order of play, so the last match wins. The pitch differs by kind of input,
        // which tells the tests which branch handled a key.
        double p = 0.0;
        for (const auto& c : log->of("sfx", "play"))
            if (c.args[0] == "tick") p = c.args[1].get<double>();
        return p;
    }
    // One when the settings file exists, not a count of writes: a second save still gives 1.
    size_t saves() const { return Files::exists(dir.file(Settings::TEST_PATH)) ? 1 : 0; }
};

}  // namespace

TEST(Pause, RowsWrapCancelResumesAndEachPick) {
    Rig rig;
    Game& g = rig.fight();
    rig.tap_key(Key::ESCAPE);
    ASSERT_TRUE(g.paused);
    EXPECT_EQ(g.pause_i, 0);
    EXPECT_DOUBLE_EQ(rig.last_tick(), 0.8);
    // Five rows, so five steps down end where they began, and one step up from row 0 lands on row
    // 4.
    for (int i = 0; i < 5; ++i) rig.tap_key(Key::DOWN);
    EXPECT_EQ(g.pause_i, 0);
    rig.tap_key(Key::UP);
    EXPECT_EQ(g.pause_i, 4);
    rig.tap_key(Key::ESCAPE);
    EXPECT_FALSE(g.paused);

    struct Case {
        int row;
        std::string overlay;
        bool paused;
    };
    // Row 4, the quit, has a test of its own below.
    for (const Case& c : {Case{0, "", false}, Case{1, "moves", true}, Case{2, "howto", true}, Case{3, "settings", true}}) {
        SCOPED_TRACE(c.row);
        // The case before may have left an overlay open, which would take the ENTER meant for the
        // pause panel.
        g.overlay.clear();
        g.paused = true;
        g.pause_i = c.row;
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.overlay, c.overlay);
        EXPECT_EQ(g.paused, c.paused);
        EXPECT_DOUBLE_EQ(rig.last_tick(), 1.2);
    }
}

TEST(Pause, QuitToTitleDropsTheFightAndAStoryRunButKeepsTheMode) {
    Rig rig;
    Game& g = rig.begin();
    g.sel = {"kapi"};
    g.mode = "story";
    g._launch();   // a story run with its souls, on its first pages
    ASSERT_NE(g.story, nullptr);
    ASSERT_NE(g.souls, nullptr);
    g._story_fight();
    g.screen = "fight";
    // Slowed on purpose, so that the check for 1.0 proves the quit restores the speed.
    g.app->time_scale = 0.35;
    g.paused = true;
    g.pause_i = 4;
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.screen, "title");
    EXPECT_FALSE(g.paused);
    EXPECT_EQ(g.m, nullptr);
    EXPECT_EQ(g.app->time_scale, 1.0);
    EXPECT_EQ(g.mode, "story");
    EXPECT_EQ(g.story, nullptr) << "the story run outlived the quit";
    EXPECT_EQ(g.souls, nullptr);
}

TEST(Pause, SettingsFromPauseReturnsToPauseStillPaused) {
    Rig rig;
    Game& g = rig.fight();
    rig.tap_key(Key::ESCAPE);
    g.pause_i = 3;
    rig.tap_key(Key::ENTER);
    ASSERT_EQ(g.overlay, "settings");
    // BACK (row 14, one up from row 0) closes the overlay; the pause panel shows again.
    rig.tap_key(Key::UP);
    EXPECT_EQ(g.overlay_i, Settings::ROWS - 1);
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.overlay, "");
    EXPECT_TRUE(g.paused);
    // Taken after the overlay has closed, so the ten frames below run with nothing but the pause
    // holding the match.
    const int64_t frame = g.m->frame;
    rig.frames(10);
    EXPECT_EQ(g.m->frame, frame) << "the match stepped while paused";
    // Back on the settings closes them too, and saves.
    g.pause_i = 3;
    rig.tap_key(Key::ENTER);
    rig.tap_key(Key::ESCAPE);
    EXPECT_EQ(g.overlay, "");
    EXPECT_TRUE(g.paused);
    EXPECT_EQ(rig.saves(), 1u);
}

TEST(Overlays, SettingsRows) {
    Rig rig;
    Game& g = rig.begin();
    g._open_overlay("settings");
    // Left on CONTROLLER + BUTTON MAPPING changes nothing but still applies, saves and ticks.
    g.overlay_i = Settings::ROW_MAPPING;
    rig.tap_key(Key::LEFT);
    EXPECT_EQ(g.overlay, "settings");
    EXPECT_DOUBLE_EQ(rig.last_tick(), 2.0);
    EXPECT_EQ(rig.saves(), 1u);
    // Ok or right there opens the controllers; on TOUCH CONTROLS LAYOUT the layout editor.
    struct Case {
        int row;
        int key;
        std::string opens;
    };
    for (const Case& c : {Case{Settings::ROW_MAPPING, Key::ENTER, "controls"}, Case{Settings::ROW_MAPPING, Key::RIGHT, "controls"},
                          Case{Settings::ROW_TOUCH, Key::ENTER, "touch_layout"}}) {
        // Opened anew each time, because the previous case replaced the settings with another
        // overlay.
        g._open_overlay("settings");
        g.overlay_i = c.row;
        rig.tap_key(c.key);
        EXPECT_EQ(g.overlay, c.opens);
    }
    // The music row (3) turns the volume down a tenth.
    g._open_overlay("settings");
    // Opening puts the cursor back on row 0, so three steps reach row 3.
    for (int i = 0; i < 3; ++i) rig.tap_key(Key::DOWN);
    rig.tap_key(Key::LEFT);
    // Compared with a tolerance, as steps of a tenth are not exact in binary.
    EXPECT_NEAR(g.settings->music, 0.6, 1e-9);
    EXPECT_DOUBLE_EQ(rig.last_tick(), 1.3);
    // Rows wrap over fifteen.
    g.overlay_i = 0;
    rig.tap_key(Key::UP);
    EXPECT_EQ(g.overlay_i, 14);
    rig.tap_key(Key::DOWN);
    EXPECT_EQ(g.overlay_i, 0);
}

TEST(Overlays, HowToPagesAndTheMoveListWithNoRows) {
    Rig rig;
    Game& g = rig.begin();
    g._open_overlay("howto");
    rig.tap_key(Key::LEFT);
    EXPECT_EQ(g.howto_page, 0);
    // More presses than there are pages: the last page holds, and going past it neither wraps nor
    // closes the overlay.
    for (int i = 0; i < 12; ++i) rig.tap_key(Key::RIGHT);
    EXPECT_EQ(g.howto_page, HudService::HOWTO_PAGES - 1);
    EXPECT_EQ(g.overlay, "howto");
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.overlay, "");

    // This HUD lists no moves: the rows still wrap over one.
    g.start_match({"kapi"}, {"bao"}, "cpu");
    g.screen = "fight";
    g._open_overlay("moves");
    // With an empty list a wrap over the real count would divide by zero, so the count is taken as
    // at least one and the cursor stays on 0.
    rig.tap_key(Key::DOWN);
    rig.tap_key(Key::UP);
    EXPECT_EQ(g.overlay_i, 0);
    // Left and right change player 1's pad profile here. From "auto", left gives "keyboard"; two
    // steps right then go back through "auto" to "xbox". Player 2's profile must not move.
    rig.tap_key(Key::LEFT);
    EXPECT_EQ(g.settings->pad_profile[0], "keyboard");
    rig.tap_key(Key::RIGHT);
    rig.tap_key(Key::RIGHT);
    EXPECT_EQ(g.settings->pad_profile[0], "xbox");
    EXPECT_EQ(g.settings->pad_profile[1], "auto");
    EXPECT_EQ(rig.saves(), 1u);
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.overlay, "");
}

TEST(Overlays, NextProfileCyclesAndTreatsStrangersAsAuto) {
    // The profiles form a ring with "auto" next to both "xbox" and "keyboard". An unknown name
    // counts as "auto", so "gamecube" steps on to "xbox".
    EXPECT_EQ(Game::_next_profile("auto", 1), "xbox");
    EXPECT_EQ(Game::_next_profile("auto", -1), "keyboard");
    EXPECT_EQ(Game::_next_profile("keyboard", 1), "auto");
    EXPECT_EQ(Game::_next_profile("switch", -1), "playstation");
    EXPECT_EQ(Game::_next_profile("gamecube", 1), "xbox");
}

TEST(Scrolls, UnlockingAndTheBrowser) {
    Rig rig;
    Game& g = rig.begin();
    g.scroll_fid.clear();
    g._open_overlay("scrolls");
    // Nothing unlocked: ok only plays the low tick.
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.scroll_fid, "");
    EXPECT_DOUBLE_EQ(rig.last_tick(), 0.6);
    // Thirteen rows, so up from 0 gives 12, and two steps down pass through 0 to row 1, which is
    // bao's.
    rig.tap_key(Key::UP);
    EXPECT_EQ(g.overlay_i, 12);
    rig.tap_key(Key::DOWN);
    rig.tap_key(Key::DOWN);
    EXPECT_EQ(g.overlay_i, 1);

    // The repeated name counts once, and the other two unlock nothing. scroll_new holds only what
    // the latest call added, so the second call for bao leaves it empty while the settings keep
    // the scroll.
    g.unlock_scrolls({"bao", "bao", "zhan", "nobody"});
    EXPECT_EQ(g.scroll_new, std::vector<std::string>{"bao"});
    EXPECT_EQ(g.settings->scrolls, std::vector<std::string>{"bao"});
    EXPECT_EQ(rig.saves(), 1u);
    g.unlock_scrolls({"bao"});
    EXPECT_TRUE(g.scroll_new.empty());
    EXPECT_EQ(g.settings->scrolls.size(), 1u);

    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.scroll_fid, "bao");
    EXPECT_EQ(g.scroll_page, 0);
    EXPECT_DOUBLE_EQ(rig.last_tick(), 1.3);
    rig.tap_key(Key::LEFT);
    EXPECT_EQ(g.scroll_page, 0);
    // Pages run from 0 to 5, and right stops at the last without leaving the scroll.
    for (int i = 0; i < 8; ++i) rig.tap_key(Key::RIGHT);
    EXPECT_EQ(g.scroll_page, 5) << "right went past the last page";
    EXPECT_EQ(g.scroll_fid, "bao");
    // Back to page 4, so that the first ENTER turns to page 5 and only the second one closes the
    // scroll.
    rig.tap_key(Key::LEFT);
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.scroll_page, 5);
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.scroll_fid, "") << "ok on the last page returns to the list";
    EXPECT_EQ(g.overlay_i, 1);
    rig.tap_key(Key::ENTER);
    // Cancel goes back one level at a time: from the scroll to the list, then out of the overlay.
    rig.tap_key(Key::ESCAPE);
    EXPECT_EQ(g.scroll_fid, "");
    EXPECT_EQ(g.overlay, "scrolls");
    rig.tap_key(Key::ESCAPE);
    EXPECT_EQ(g.overlay, "");

    // The name is added to the cleared ones only when it isn't there yet: bao stays single, while
    // mei is appended after it.
    EXPECT_EQ(g._story_clears_with("bao"), std::vector<std::string>{"bao"});
    g.settings->story_clear = {"bao"};
    EXPECT_EQ(g._story_clears_with("bao"), std::vector<std::string>{"bao"});
    EXPECT_EQ(g._story_clears_with("mei"), (std::vector<std::string>{"bao", "mei"}));
}

TEST(Online, ThePauseInputLeavesOnASecondPressWithinTwoSeconds) {
    Rig rig;
    Game& g = rig.begin();
    // Asked for before g.online is used; the ASSERT ends the test here if there is no session.
    ASSERT_NE(g._online_node(), nullptr);
    // Side 1 rather than 0, so that the callout's side below is seen to follow the session.
    g.online->side = 1;
    g.start_match({"kapi"}, {"bao"}, "online");
    g.screen = "fight";
    rig.tap_key(Key::ESCAPE);
    EXPECT_FALSE(g.paused);
    EXPECT_DOUBLE_EQ(g.leave_t, 2.0);
    ASSERT_FALSE(g.callouts.empty());
    EXPECT_EQ(g.callouts.back().text, "PRESS AGAIN TO LEAVE");
    EXPECT_EQ(g.callouts.back().key, "leave");
    EXPECT_EQ(g.callouts.back().side, 1);
    EXPECT_DOUBLE_EQ(g.callouts.back().dur, 2.0);
    // After two seconds the callout is gone and a press asks again.
    rig.frames(125);
    EXPECT_EQ(g.leave_t, 0.0);
    rig.tap_key(Key::ESCAPE);
    EXPECT_EQ(g.screen, "fight");
    EXPECT_DOUBLE_EQ(g.leave_t, 2.0);
    rig.frames(30);
    rig.tap_key(Key::ESCAPE);
    EXPECT_EQ(g.screen, "online");
    EXPECT_EQ(g.online_msg, "You left the match.");
    EXPECT_EQ(g.m, nullptr);
    EXPECT_FALSE(rig.log->of("online", "leave").empty());
}

TEST(Rebinding, CapturesSwapOnePlayersBindingsAfterTheGraceTime) {
    Rig rig;
    Game& g = rig.begin();
    g._open_overlay("controls");
    // P1 MEDIUM (row 3) to J, light's key: the two swap.
    g.overlay_i = 3;
    // Read before any change, since the swap is checked against these old values.
    const int lp_key = g.key_for(0, "lp"), mp_key = g.key_for(0, "mp");
    ASSERT_EQ(lp_key, Key::J);
    rig.tap_key(Key::ENTER);
    ASSERT_EQ(g.binding, "mp");
    // Escape 100 ms in does nothing: not a cancel, not a close.
    rig.ms(100);
    rig.tap_key(Key::ESCAPE);
    EXPECT_EQ(g.binding, "mp");
    EXPECT_EQ(g.overlay, "controls");
    rig.tap_key(Key::DOWN);
    EXPECT_EQ(g.overlay_i, 3) << "the rows moved during the wait";
    rig.ms(200);
    // 300 ms after the capture began, so the grace time is over and the key is taken.
    rig.tap_key(Key::J);
    EXPECT_EQ(g.binding, "");
    EXPECT_EQ(g.key_for(0, "mp"), Key::J);
    EXPECT_EQ(g.key_for(0, "lp"), mp_key);
    // Checks the input map itself, so a binding stored in the settings but not applied to it would
    // fail here.
    EXPECT_TRUE(rig.input.event_is_action(InputEvent::key(Key::J, true, false, Key::default_keycode(Key::J)), "p1_mp"));
    EXPECT_EQ(rig.saves(), 1u);
    EXPECT_EQ(rig.plays("good"), 1u);

    // Escape at 300 ms cancels the wait.
    rig.tap_key(Key::ENTER);
    ASSERT_EQ(g.binding, "mp");
    rig.ms(300);
    rig.tap_key(Key::ESCAPE);
    EXPECT_EQ(g.binding, "");
    EXPECT_EQ(g.overlay, "controls");
    EXPECT_EQ(g.key_for(0, "mp"), Key::J);

    // P2: LIGHT to P2's MEDIUM key swaps P2's keys and leaves P1's.
    g.overlay_i = 0;
    rig.tap_key(Key::RIGHT);
    ASSERT_EQ(g.ctl_player, 1);
    const int p2_lp = g.key_for(1, "lp"), p2_mp = g.key_for(1, "mp");
    // Row 2 is LIGHT, one above the MEDIUM row used for player 1.
    g.overlay_i = 2;
    rig.tap_key(Key::ENTER);
    rig.ms(250);
    rig.tap_key(p2_mp);
    EXPECT_EQ(g.key_for(1, "lp"), p2_mp);
    EXPECT_EQ(g.key_for(1, "mp"), p2_lp);
    EXPECT_EQ(g.key_for(0, "mp"), Key::J);
    EXPECT_EQ(g.key_for(0, "lp"), mp_key);

    // RESET TO DEFAULTS clears P2's maps only, profiles untouched.
    g.settings->pad_profile = {"switch", "xbox"};
    g.overlay_i = 10;
    rig.tap_key(Key::ENTER);
    // An empty map means that the defaults apply, so key_for() gives the key read before player
    // 2's swap.
    EXPECT_TRUE(g.settings->key_map[1].empty());
    EXPECT_EQ(g.key_for(1, "lp"), p2_lp);
    EXPECT_EQ(g.key_for(0, "mp"), Key::J);
    EXPECT_EQ(g.settings->pad_profile[0], "switch");
    EXPECT_EQ(g.settings->pad_profile[1], "xbox");
    // One for each swap and one for the reset; the cancelled capture played none.
    EXPECT_EQ(rig.plays("good"), 3u);
}

TEST(Rebinding, ThePadButtonThatStartsACaptureIsNotBoundButALaterOneIs) {
    Rig rig;
    Game& g = rig.begin();
    rig.input.pad_connect({0, "Xbox Wireless Controller"});
    g._open_overlay("controls");
    g.overlay_i = 3;   // MEDIUM
    // Kept for two checks: the press that starts the capture must not change it, and the swap at
    // the end must hand it on.
    const std::string before = g.control_for(0, "mp");
    rig.press_button(0, PadButton::south);
    ASSERT_EQ(g.binding, "mp") << "south did not start the capture";
    EXPECT_EQ(g.control_for(0, "mp"), before);
    // Within the grace time a trigger is ignored; after it, a trigger past 0.6 binds.
    rig.axis(0, PadAxis::trigger_left, 1.0);
    rig.axis(0, PadAxis::trigger_left, 0.0);
    EXPECT_EQ(g.binding, "mp");
    rig.ms(250);
    // The wait is over by now, so these two are refused for what they are, not for coming too
    // early.
    rig.press_button(0, PadButton::dpad_up);
    rig.press_button(0, PadButton::start);
    EXPECT_EQ(g.binding, "mp") << "the d-pad or start was taken";
    // 0.5 lies below the threshold of 0.6 and 0.9 above it, so only the second pull binds.
    rig.axis(0, PadAxis::trigger_left, 0.5);
    EXPECT_EQ(g.binding, "mp");
    rig.axis(0, PadAxis::trigger_left, 0.9);
    EXPECT_EQ(g.binding, "");
    EXPECT_EQ(g.control_for(0, "mp"), "lt");
    EXPECT_EQ(g.control_for(0, "gr"), before) << "the action that had lt took mp's old control";
}
