// The menu input handler: which keys, pad buttons, sticks and synthetic actions become which of the
// six flags; the stick gate; the repeat of a held direction; taps on the HUD's hit zones.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "platform/input/input.h"

using namespace velmora;
using velmora::test::MenuRig;

namespace {

// Builds a key event whose keycode comes from Key::default_keycode, so a table row names just the
// key. With the defaults it is a fresh press; passing false makes a release, and true, true makes
// an auto-repeat.
InputEvent key(int k, bool pressed = true, bool echo = false) {
    return InputEvent::key(k, pressed, echo, Key::default_keycode(k));
}

}  // namespace

// Each case feeds its events to a fresh rig and compares what the rig saw, in order, with the
// expected list. An empty list and "-" mean different things: {} says the event was stopped before
// any menu, while "-" says a menu got it with no flag set. The release of DOWN is an example of
// the first, the press of L of the second.
TEST(MenuInput, EveryEventBecomesItsFlags) {
    struct Case {
        const char* name;
        std::vector<InputEvent> events;
        std::vector<std::string> flags;   // one entry per event that reached a menu; "-" none set
    };
    // The pad helper makes presses only, so a row that needs a button release has to build its
    // event itself.
    const auto pad = [](int d, PadButton b) { return InputEvent::pad_button(d, b, true); };
    const auto stick = [](int d, PadAxis a, double v) { return InputEvent::pad_axis(d, a, v); };
    // Where a row holds several events, the flags list can be shorter than the events list. The
    // trigger row feeds 0.9 and then 1.0 but expects a single "-", because the second value does
    // not cross the threshold again.
    const std::vector<Case> cases = {
        {"arrow up", {key(Key::UP)}, {"up"}},
        {"arrow down", {key(Key::DOWN)}, {"down"}},
        {"arrow left", {key(Key::LEFT)}, {"left"}},
        {"arrow right", {key(Key::RIGHT)}, {"right"}},
        {"W A S D", {key(Key::W), key(Key::A), key(Key::S), key(Key::D)}, {"up", "left", "down", "right"}},
        {"Enter, keypad Enter, Space", {key(Key::ENTER), key(Key::KP_ENTER), key(Key::SPACE)}, {"ok", "ok", "ok"}},
        {"J is light: ok", {key(Key::J)}, {"ok"}},
        {"Escape", {key(Key::ESCAPE)}, {"back"}},
        {"K is medium: back", {key(Key::K)}, {"back"}},
        {"L is heavy: no flag", {key(Key::L)}, {"-"}},
        {"a release reaches no menu", {key(Key::DOWN, false)}, {}},
        {"an auto-repeat reaches no menu", {key(Key::DOWN, true, true)}, {}},
        {"pad 0 south (accept) and west (light)", {pad(0, PadButton::south), pad(0, PadButton::west)}, {"ok", "ok"}},
        {"pad 0 east (cancel) and north (medium)", {pad(0, PadButton::east), pad(0, PadButton::north)}, {"back", "back"}},
        {"pad 1 south is any pad's accept", {pad(1, PadButton::south)}, {"ok"}},
        {"D-pads of both pads", {pad(0, PadButton::dpad_up), pad(1, PadButton::dpad_down)}, {"up", "down"}},
        {"START is no menu flag", {pad(0, PadButton::start)}, {"-"}},
        {"stick down past the push", {stick(0, PadAxis::left_y, 0.6)}, {"down"}},
        {"stick up, then left", {stick(0, PadAxis::left_y, -0.7), stick(0, PadAxis::left_x, -0.9)}, {"up", "left"}},
        {"pad 1's stick", {stick(1, PadAxis::left_x, 0.8)}, {"right"}},
        {"a stick short of the push", {stick(0, PadAxis::left_y, 0.5)}, {}},
        {"a trigger passes once per crossing, no flag",
         {stick(0, PadAxis::trigger_right, 0.9), stick(0, PadAxis::trigger_right, 1.0)},
         {"-"}},
        {"synthetic accept and cancel",
         {InputEvent::make_action(Actions::UI_ACCEPT, true), InputEvent::make_action(Actions::UI_CANCEL, true)},
         {"ok", "back"}},
        {"the touch layer's player 1 buttons", {InputEvent::make_action("p1_lp", true), InputEvent::make_action("p1_down", true)},
         {"ok", "down"}},
        {"a mouse press on no zone reaches no menu",
         {InputEvent::mouse_button(MouseButton::left, true, 5, 5), InputEvent::mouse_button(MouseButton::right, true, 5, 5)},
         {"-"}},
    };
    // The rig is built inside the loop so that a stick still pushed or a direction still held at
    // the end of one case cannot swallow or add a step in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        // Both pads are connected before the game begins and for all rows, the keyboard ones too,
        // so a row for pad 1 needs no set-up of its own.
        rig.input.pad_connect({0, "pad zero"});
        rig.input.pad_connect({1, "pad one"});
        Game& g = rig.begin();
        g.screen = "round";   // a screen that acts on nothing, so the events stay as they were
        for (const auto& e : c.events) rig.input.feed(e);
        // The whole vector is compared, so an extra event reaching the menu fails the case just as
        // a missing or wrong flag does.
        EXPECT_EQ(rig.seen, c.flags);
    }
}

// The gate has two lines. A push counts at 0.55 but not at 0.54, and once pushed the stick must
// fall to a clearly lower value before it can count again: 0.45 keeps it held, 0.29 frees it. The
// gap between the lines stops a stick trembling near the push line from stepping over and over.
TEST(MenuInput, StickStepsOncePerPushAndMustReturnBelowTheRestLine) {
    struct Case {
        std::vector<double> values;
        int steps;
    };
    // Values are fed in order to one stick. In {0.6, 0.29, 0.6} the first value steps, the second
    // frees the gate without a step and the third steps again, which makes 2. In {0.6, -0.6} the
    // sign changes without a stop in the middle, and that also makes 2.
    const std::vector<Case> cases = {
        {{0.6}, 1},
        {{0.6, 0.7, 1.0}, 1},
        {{0.6, 0.45, 0.6}, 1},   // between the lines the stick keeps its direction
        {{0.6, 0.29, 0.6}, 2},
        {{0.6, -0.6}, 2},        // straight across counts as a new push
        {{0.3, 0.54}, 0},
        {{0.2, 0.55}, 1},
    };
    for (const auto& c : cases) {
        MenuRig rig;
        rig.input.pad_connect({0, "pad"});
        Game& g = rig.begin();
        g.screen = "round";
        for (double v : c.values) rig.axis(0, PadAxis::left_y, v);
        // The entries are counted whatever flag they hold, so the down and the up of {0.6, -0.6}
        // both count as steps.
        EXPECT_EQ(static_cast<int>(rig.seen.size()), c.steps) << testing::PrintToString(c.values);
    }
}

// The same timing must hold whichever device keeps the direction down. The title's cursor serves
// as the counter: it starts on row 0, and each step adds one.
TEST(MenuInput, HeldDownStepsTheTitleSixTimesInTheFirstSecond) {
    struct Source {
        const char* name;
        InputEvent press, release;
    };
    // The sources let go in different ways: the key and the D-pad send a release, while the stick
    // has no release event and sends an axis value of 0.0.
    const std::vector<Source> sources = {
        {"arrow key", key(Key::DOWN), key(Key::DOWN, false)},
        {"D-pad", InputEvent::pad_button(0, PadButton::dpad_down, true), InputEvent::pad_button(0, PadButton::dpad_down, false)},
        {"stick", InputEvent::pad_axis(0, PadAxis::left_y, 0.8), InputEvent::pad_axis(0, PadAxis::left_y, 0.0)},
    };
    for (const auto& src : sources) {
        SCOPED_TRACE(src.name);
        MenuRig rig;
        rig.input.pad_connect({0, "pad"});
        Game& g = rig.begin();
        rig.input.feed(src.press);
        std::vector<int> steps_at;   // frames after the press at which the cursor moved
        // Read after the press was fed, so the step made by the press is not counted a second time
        // in the loop below.
        int64_t last = g.menu_i;
        EXPECT_EQ(last, 1) << "the press itself steps at once";
        // The press is entered as frame 0, which makes steps_at[1] the first repeat. The index
        // arithmetic further down depends on this.
        steps_at.push_back(0);
        // 90 frames are 1.5 s at 60 a second, room for repeats at about 0.42, 0.56, 0.70, 0.84,
        // 0.98, 1.12, 1.26 and 1.40 s.
        for (int f = 1; f <= 90; ++f) {
            rig.frames(1);
            if (g.menu_i != last) steps_at.push_back(f);
            last = g.menu_i;
        }
        // At about 0.42 s and then every 0.14 s, on the rendered frames.
        ASSERT_GE(steps_at.size(), 7u);
        // The six are the press and the repeats at about 0.42, 0.56, 0.70, 0.84 and 0.98 s. The
        // next one, at 1.12 s, falls after frame 60.
        EXPECT_EQ(std::count_if(steps_at.begin(), steps_at.end(), [](int f) { return f <= 60; }), 6);
        // 0.42 s is 25.2 frames, so the step can only land on a whole frame beside it; the
        // tolerance of one frame allows for that.
        EXPECT_NEAR(steps_at[1] / 60.0, 0.42, 1.0 / 60);
        // Each repeat is measured from the first one and not from its neighbour, so rounding to
        // frames may not add up. For i = 3 the target is 0.28 s, or 16.8 frames, still within one
        // frame.
        for (size_t i = 2; i < steps_at.size(); ++i)
            EXPECT_NEAR((steps_at[i] - steps_at[1]) / 60.0, 0.14 * (i - 1), 1.0 / 60);
        // Let go: no more steps.
        rig.input.feed(src.release);
        // Taken after the release. The 60 frames that follow are longer than the 0.42 s delay, so
        // a repeat left running would move the cursor.
        const int64_t at = g.menu_i;
        rig.frames(60);
        EXPECT_EQ(g.menu_i, at);
    }
}

// Two devices hold the same direction here, and the later one owns the repeat. Letting go of the
// earlier one must not end it.
TEST(MenuInput, HeldStickRepeatsUntilItComesBackAndAKeyReleaseLeavesIt) {
    MenuRig rig;
    rig.input.pad_connect({0, "pad"});
    Game& g = rig.begin();
    rig.key(Key::S);                        // a key held down first
    EXPECT_EQ(g.menu_i, 1);
    rig.axis(0, PadAxis::left_y, 0.6);      // then the stick: it becomes the held direction
    EXPECT_EQ(g.menu_i, 2);
    // 30 frames are 0.5 s, after the first repeat at 0.42 s and before the second at 0.56 s, so
    // exactly one step is added.
    rig.frames(30);                         // past 0.42 s
    EXPECT_EQ(g.menu_i, 3);
    rig.axis(0, PadAxis::left_y, 0.35);     // still above the rest line
    rig.key(Key::S, false);                 // the key let go meanwhile
    // This brings the hold to 39 frames, or 0.65 s: past the repeat at 0.56 s and short of the one
    // at 0.70 s. Again one step is added.
    rig.frames(9);
    EXPECT_EQ(g.menu_i, 4) << "the key's release did not stop the stick's repeat";
    rig.axis(0, PadAxis::left_y, 0.1);
    rig.frames(60);
    EXPECT_EQ(g.menu_i, 4) << "back below the rest line it stops";
    rig.axis(0, PadAxis::left_y, 0.6);
    EXPECT_EQ(g.menu_i, 5) << "pushed again it steps at once";
}

// DOWN is pressed in the fight and stays down while the pause menu opens. A player who is
// crouching when pausing must not see the pause cursor run off.
TEST(MenuInput, NoRepeatInTheRunningFightNorAfterThePauseOpens) {
    MenuRig rig;
    Game& g = rig.begin();
    g.start_match({"kapi"}, {"bao"}, "cpu");
    g.screen = "fight";
    rig.key(Key::DOWN);
    rig.frames(2);
    // No direction is stored for repeating while the fight runs, even though the key is down.
    EXPECT_FALSE(g.nav_ev.has_value());
    rig.tap_key(Key::ESCAPE);
    ASSERT_TRUE(g.paused);
    rig.frames(60);
    EXPECT_EQ(g.pause_i, 0) << "the direction held since the fight never repeats in the pause menu";
    // The key has to be released and pressed afresh, because the press made in the fight does not
    // count for the menu.
    rig.key(Key::DOWN, false);
    rig.key(Key::DOWN);
    EXPECT_EQ(g.pause_i, 1);
    // Half a second holds one repeat, so the cursor goes from 1 to 2 and no further.
    rig.frames(30);
    EXPECT_EQ(g.pause_i, 2) << "a direction pressed in the pause menu repeats there";
}

// Each case puts up one zone on the given screen or overlay, taps it, and checks both the flags
// and the tick sound. A row with no flags still ticks: the tap hit a zone, but that zone passed
// nothing on to the menu.
TEST(MenuInput, TapsActOnTheirZonesWithTheirFlags) {
    struct Case {
        const char* name;
        std::string screen;
        std::string overlay;
        std::string kind;
        int idx;
        std::vector<std::string> flags;   // what the tap fed the menus
    };
    // Rows come in pairs around a limit where there is one: result 2 acts and result 3 does not,
    // title 11 acts and title 15 does not.
    const std::vector<Case> cases = {
        {"title row", "title", "", "title", 11, {"ok"}},
        {"a title row that no longer exists", "title", "", "title", 15, {}},
        {"results row", "results", "", "result", 2, {"ok"}},
        {"results row past the list", "results", "", "result", 3, {}},
        {"pause row", "fight", "", "pause", 0, {"ok"}},
        {"online row", "online", "", "online", 4, {"ok"}},
        {"story page", "story", "", "story", 0, {"ok"}},
        {"first-fight question", "title", "tut_ask", "tut", 1, {"ok"}},
        {"scroll row", "title", "scrolls", "scroll", 12, {"ok"}},
        {"settings row not yet selected", "title", "settings", "settings", 3, {}},
        {"settings row that opens a page", "title", "settings", "settings", 10, {"ok"}},
        {"settings BACK", "title", "settings", "settings", 14, {"ok"}},
        {"settings minus and plus", "title", "settings", "settings_dec", 4, {"left"}},
        {"page turns", "title", "howto", "page_next", 0, {"right"}},
        {"back button", "select", "", "back", 0, {"back"}},
        {"an unknown kind", "title", "", "banner", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        Game& g = rig.begin();
        // The pause and results rows are tapped with a match in place, and only the fight is
        // paused, since its row belongs to the pause menu.
        if (c.screen == "fight" || c.screen == "results") {
            g.start_match({"kapi"}, {"bao"}, "cpu");
            g.paused = c.screen == "fight";
        }
        // The online screen is entered through its title row first, and the screen name is
        // assigned afterwards, so the case's own screen stands whatever the earlier calls left
        // there.
        if (c.screen == "online") g._title_go("ONLINE VERSUS  (beta)");
        g.screen = c.screen;
        if (!c.overlay.empty()) g._open_overlay(c.overlay);
        // Counted after the set-up, so sounds played while getting to the screen do not matter.
        // The check below is "at least one more", which leaves room for the action itself to tick
        // as well.
        const size_t ticks = rig.plays("tick");
        rig.tap(c.kind, c.idx);
        EXPECT_EQ(rig.seen, c.flags);
        EXPECT_GE(rig.plays("tick"), ticks + 1) << "every tap on a zone ticks first";
    }
}

// The two zones overlap. Row 6 covers x 100 to 300 and y 100 to 140, row 9 covers x 150 to 350 and
// y 110 to 150, so the point (200, 125) lies in both and (900, 600) in neither.
TEST(MenuInput, TapMovesTheTitleCursorAndAMissDoesNothing) {
    MenuRig rig;
    Game& g = rig.begin();
    rig.zone("title", 6, {100, 100, 200, 40});
    rig.zone("title", 9, {150, 110, 200, 40});   // painted later, on top
    const size_t ticks = rig.plays("tick");
    rig.click({900, 600});
    EXPECT_EQ(rig.plays("tick"), ticks) << "a tap outside every zone does nothing";
    EXPECT_EQ(g.menu_i, 0);
    EXPECT_TRUE(rig.seen.empty());
    rig.click({200, 125});
    EXPECT_EQ(g.menu_i, 9) << "the newest zone under the point";
    EXPECT_EQ(g.mode, "watch");
    EXPECT_NE(g.m, nullptr);
    // The touch layout editor takes its own taps.
    g._open_overlay("touch_layout");
    // The tap on row 9 left its flags in the list; they are cleared so that the next check sees
    // the editor's tap alone. That tap uses the same point that chose row 9.
    rig.seen.clear();
    rig.click({200, 125});
    EXPECT_TRUE(rig.seen.empty());
}

// Asks _is_pause about each event directly instead of feeding it, so no event changes the game and
// one rig serves all cases. Pad east and K mean "back" in the menus, yet they are attacks in a
// fight and must not pause it.
TEST(MenuInput, PauseInputIsEscapeStartOrTheTouchPauseButNeverAFightButton) {
    struct Case {
        const char* name;
        InputEvent ev;
        bool pause;
    };
    const std::vector<Case> cases = {
        {"Escape", key(Key::ESCAPE), true},
        {"START pad 0", InputEvent::pad_button(0, PadButton::start, true), true},
        {"START pad 1", InputEvent::pad_button(1, PadButton::start, true), true},
        {"touch pause box", InputEvent::make_action(Actions::UI_CANCEL, true), true},
        {"pad 0 east: cancel, but heavy", InputEvent::pad_button(0, PadButton::east, true), false},
        {"pad 1 east: cancel, but player 2's heavy", InputEvent::pad_button(1, PadButton::east, true), false},
        {"K: medium", key(Key::K), false},
        {"Escape released", key(Key::ESCAPE, false), false},
    };
    MenuRig rig;
    rig.input.pad_connect({0, "a"});
    rig.input.pad_connect({1, "b"});
    Game& g = rig.begin();
    for (const auto& c : cases) EXPECT_EQ(g._is_pause(c.ev), c.pause) << c.name;
}
