// Input: actions over keys, pads and axes; rebinding; two pads; touches as taps; synthetic actions;
// the listener chain; vibration requests on the headless backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/input_headless.h"

using namespace velmora;

namespace {

// Player bindings as the game registers them: player p's keys, pad p's buttons and stick.
void bind_player(Input& in, int p) {
    // Both players get the same four action names behind their own prefix, so a test can check
    // that input for one leaves the other alone. The pad number goes into the binding itself:
    // player 0 answers to pad 0, player 1 to pad 1.
    Actions& a = in.actions();
    std::string pre = p == 0 ? "p1_" : "p2_";
    // The 0.4 is the dead zone of the action, shared by the axes bound to it; keys and buttons are
    // simply on or off.
    a.add_action(pre + "left", 0.4);
    a.add_event(pre + "left", InputEvent::key(p == 0 ? Key::A : Key::LEFT, true));
    a.add_event(pre + "left", InputEvent::pad_button(p, PadButton::dpad_left, true));
    // The sign of the bound value picks the half of the axis: -1.0 here and 1.0 under "right" let
    // one stick axis drive two opposite actions.
    a.add_event(pre + "left", InputEvent::pad_axis(p, PadAxis::left_x, -1.0));
    a.add_action(pre + "right", 0.4);
    a.add_event(pre + "right", InputEvent::key(p == 0 ? Key::D : Key::RIGHT, true));
    a.add_event(pre + "right", InputEvent::pad_axis(p, PadAxis::left_x, 1.0));
    a.add_action(pre + "lp", 0.4);
    a.add_event(pre + "lp", InputEvent::key(p == 0 ? Key::J : Key::KP_1, true));
    a.add_event(pre + "lp", InputEvent::pad_button(p, PadButton::west, true));
    a.add_action(pre + "as", 0.4);
    a.add_event(pre + "as", InputEvent::key(p == 0 ? Key::P : Key::KP_0, true));
    a.add_event(pre + "as", InputEvent::pad_axis(p, PadAxis::trigger_right, 1.0));
}

// A ready input for most tests: headless device, both players' bindings, and a log of each event
// the listener gets, in its describe() wording. The listener captures this, so a rig must stay
// where it was built. It returns false so that listeners of lower rank still get the event, and
// tests read the log by position, counting from the front or the back.
struct InputRig {
    Input in;
    InputHeadless dev;
    std::vector<std::string> seen;
    InputRig() {
        in.set_backend(&dev);
        bind_player(in, 0);
        bind_player(in, 1);
        in.add_listener([this](const InputEvent& e) {
            seen.push_back(e.describe());
            return false;
        });
    }
};

}  // namespace

TEST(InputActions, KeysButtonsAndAxesHoldActions) {
    InputRig r;
    Input& in = r.in;
    in.feed(InputEvent::key(Key::J, true));
    EXPECT_TRUE(in.is_action_pressed("p1_lp"));
    EXPECT_TRUE(in.is_action_just_pressed("p1_lp"));
    EXPECT_EQ(in.action_strength("p1_lp"), 1.0);
    EXPECT_FALSE(in.is_action_pressed("p2_lp"));
    // Ends the frame in which the press counted as new; the action itself stays held until the key
    // goes up.
    in.end_frame();
    EXPECT_FALSE(in.is_action_just_pressed("p1_lp"));
    in.feed(InputEvent::key(Key::J, false));
    EXPECT_FALSE(in.is_action_pressed("p1_lp"));
    EXPECT_TRUE(in.is_action_just_released("p1_lp"));

    // The stick counts from the dead zone on; its strength is the value in the bound direction.
    in.feed(InputEvent::pad_axis(0, PadAxis::left_x, -0.39));
    // 0.39 is just under the dead zone of 0.4, so the stick does not count yet.
    EXPECT_FALSE(in.is_action_pressed("p1_left"));
    in.feed(InputEvent::pad_axis(0, PadAxis::left_x, -0.4));
    EXPECT_TRUE(in.is_action_pressed("p1_left"));
    // The dead zone is inclusive, and the strength is the raw travel, not rescaled from the edge
    // of the zone: at exactly -0.4 it is 0.4, where rescaling would give 0.
    EXPECT_NEAR(in.action_strength("p1_left"), 0.4, 1e-12);
    // Swinging across releases the side it left.
    in.feed(InputEvent::pad_axis(0, PadAxis::left_x, 0.9));
    // One axis event has to update both actions: 0.9 lies on the wrong side for the -1.0 binding,
    // which drops "left", and passes 0.4 for the 1.0 binding, which presses "right". No centred
    // reading comes in between.
    EXPECT_FALSE(in.is_action_pressed("p1_left"));
    EXPECT_TRUE(in.is_action_pressed("p1_right"));
    in.feed(InputEvent::pad_axis(0, PadAxis::left_x, 0.0));
    EXPECT_FALSE(in.is_action_pressed("p1_right"));

    in.feed(InputEvent::pad_axis(0, PadAxis::trigger_right, 0.5));
    EXPECT_TRUE(in.is_action_pressed("p1_as"));
}

// Each source is tracked on its own, so a release takes away just that source's share. Here three
// of them hold p1_left: key, direction pad and stick. It stays pressed as the key and then the
// button go, and drops with the stick.
TEST(InputActions, TwoSourcesHoldOneActionUntilBothLetGo) {
    InputRig r;
    Input& in = r.in;
    in.feed(InputEvent::key(Key::A, true));
    in.feed(InputEvent::pad_button(0, PadButton::dpad_left, true));
    in.feed(InputEvent::pad_axis(0, PadAxis::left_x, -1.0));
    in.feed(InputEvent::key(Key::A, false));
    EXPECT_TRUE(in.is_action_pressed("p1_left"));
    in.feed(InputEvent::pad_button(0, PadButton::dpad_left, false));
    EXPECT_TRUE(in.is_action_pressed("p1_left"));
    // A stick seldom rests at exactly zero, so falling back inside the dead zone is enough to let
    // go: 0.1 is under 0.4.
    in.feed(InputEvent::pad_axis(0, PadAxis::left_x, -0.1));
    EXPECT_FALSE(in.is_action_pressed("p1_left"));
    // Auto-repeats change nothing.
    in.feed(InputEvent::key(Key::A, true, true));
    // The repeat came after A was let go, so it must not start a new hold by itself.
    EXPECT_FALSE(in.is_action_pressed("p1_left"));
}

TEST(InputPads, TwoDevicesDriveTheirOwnPlayersAndNamesAreKept) {
    InputRig r;
    Input& in = r.in;
    in.pad_connect(PadInfo{0, "Xbox Wireless Controller", PadType::xbox_one, true});
    in.pad_connect(PadInfo{1, "DualSense Wireless Controller", PadType::ps5, true});
    EXPECT_EQ(in.connected_pads(), (std::vector<int>{0, 1}));
    EXPECT_EQ(in.pad_name(1), "DualSense Wireless Controller");
    EXPECT_EQ(in.pad_type(0), PadType::xbox_one);
    EXPECT_STREQ(pad_type_name(in.pad_type(1)), "ps5");
    // The lowest number not in use is handed out: with 0 and 1 taken that is 2, and once pad 1 is
    // gone it is 1, not 2.
    EXPECT_EQ(in.free_pad_number(), 2);

    in.feed(InputEvent::pad_button(1, PadButton::west, true));
    EXPECT_TRUE(in.is_action_pressed("p2_lp"));
    EXPECT_FALSE(in.is_action_pressed("p1_lp"));
    EXPECT_TRUE(in.is_pad_button_pressed(1, PadButton::west));
    in.feed(InputEvent::pad_axis(0, PadAxis::left_x, -0.8));
    EXPECT_TRUE(in.is_action_pressed("p1_left"));
    EXPECT_FALSE(in.is_action_pressed("p2_left"));
    EXPECT_DOUBLE_EQ(in.pad_axis(0, PadAxis::left_x), -0.8);
    // A third pad drives neither player.
    in.feed(InputEvent::pad_button(2, PadButton::west, true));
    in.feed(InputEvent::pad_axis(2, PadAxis::left_x, 1.0));
    // The player bindings name pads 0 and 1, so a full push on pad 2 matches neither, although the
    // axis and direction are the same.
    EXPECT_FALSE(in.is_action_pressed("p1_right"));
    EXPECT_FALSE(in.is_action_pressed("p2_right"));

    // Pulling out pad 1 releases what it held; its number is free again.
    in.pad_disconnect(1);
    EXPECT_FALSE(in.is_action_pressed("p2_lp"));
    EXPECT_EQ(in.connected_pads(), (std::vector<int>{0}));
    EXPECT_EQ(in.free_pad_number(), 1);
    EXPECT_EQ(in.pad_name(1), "");
    // Disconnecting sends a real release through the listeners as well as clearing the state, so
    // code that follows events sees the button come up.
    EXPECT_EQ(r.seen.back(), "pad 1 button west up");
}

TEST(InputRebinding, EventsCanBeReplacedAtRunTime) {
    InputRig r;
    Input& in = r.in;
    Actions& a = in.actions();
    // Player 1's light attack moves from J and west to K and the left trigger.
    a.erase_events("p1_lp");
    a.add_event("p1_lp", InputEvent::key(Key::K, true));
    a.add_event("p1_lp", InputEvent::pad_axis(0, PadAxis::trigger_left, 1.0));
    a.add_event("p1_lp", InputEvent::key(Key::K, true));  // a duplicate is not added twice
    // Three adds, two events: the second K equals one already in the list.
    EXPECT_EQ(a.events("p1_lp").size(), 2u);
    in.feed(InputEvent::key(Key::J, true));
    EXPECT_FALSE(in.is_action_pressed("p1_lp"));
    in.feed(InputEvent::key(Key::K, true));
    EXPECT_TRUE(in.is_action_pressed("p1_lp"));
    in.feed(InputEvent::key(Key::K, false));
    // Erasing the events left the action and its dead zone in place, so 0.7 is measured against
    // the 0.4 set when the rig was built.
    in.feed(InputEvent::pad_axis(0, PadAxis::trigger_left, 0.7));
    EXPECT_TRUE(in.is_action_pressed("p1_lp"));

    // The binding is named by its own value, 1.0, not by the 0.7 the trigger was last fed.
    a.erase_event("p1_lp", InputEvent::pad_axis(0, PadAxis::trigger_left, 1.0));
    EXPECT_EQ(a.events("p1_lp").size(), 1u);
    EXPECT_TRUE(a.has_event("p1_lp", InputEvent::key(Key::K, true)));
    // Adding an existing action again keeps its events.
    a.add_action("p1_lp", 0.9);
    // The 0.9 is ignored because the action exists; registering the defaults again after a player
    // has rebound something changes neither events nor dead zone.
    EXPECT_EQ(a.deadzone("p1_lp"), 0.4);
    EXPECT_EQ(a.events("p1_lp").size(), 1u);
}

// A release cannot be looked up in the current bindings alone: after a rebind mid-press it would
// match nothing and the action would stay stuck. What a source pressed must be let go even when
// its binding is gone.
TEST(InputRebinding, ASourceUnboundWhileHeldStillLetsGo) {
    InputRig r;
    Input& in = r.in;
    Actions& a = in.actions();
    in.feed(InputEvent::key(Key::J, true));
    in.feed(InputEvent::pad_axis(0, PadAxis::left_x, -0.9));
    ASSERT_TRUE(in.is_action_pressed("p1_lp"));
    ASSERT_TRUE(in.is_action_pressed("p1_left"));
    // Rebinding mid-press: the old key's release and the stick's return no longer match the actions.
    a.erase_events("p1_lp");
    a.add_event("p1_lp", InputEvent::key(Key::K, true));
    a.erase_event("p1_left", InputEvent::pad_axis(0, PadAxis::left_x, -1.0));
    in.feed(InputEvent::key(Key::J, false));
    in.feed(InputEvent::pad_axis(0, PadAxis::left_x, 0.0));
    EXPECT_FALSE(in.is_action_pressed("p1_lp"));
    EXPECT_EQ(in.action_strength("p1_lp"), 0.0);
    EXPECT_FALSE(in.is_action_pressed("p1_left"));
    // An action taken away while held is no longer pressed, and comes back released.
    in.feed(InputEvent::key(Key::P, true));
    ASSERT_TRUE(in.is_action_pressed("p1_as"));
    a.erase_action("p1_as");
    EXPECT_FALSE(in.is_action_pressed("p1_as"));
    in.feed(InputEvent::key(Key::P, false));
    a.add_action("p1_as");
    a.add_event("p1_as", InputEvent::key(Key::P, true));
    // P went up while the action did not exist. Had the old hold survived the erase, the action
    // would come back pressed with no release left to end it.
    EXPECT_FALSE(in.is_action_pressed("p1_as"));
    in.feed(InputEvent::key(Key::P, true));
    EXPECT_TRUE(in.is_action_just_pressed("p1_as"));
    // A synthetic press of one action is not released by another action's events.
    in.action_press("p2_lp");
    in.action_press("p1_lp");
    in.action_release("p1_lp");
    // Both presses come from code, not a device, so they must be kept apart by action name; one
    // shared synthetic source would let the release of p1_lp drop p2_lp too.
    EXPECT_TRUE(in.is_action_pressed("p2_lp"));
}

TEST(InputMenus, StandardActionsFromKeysAndAnyPad) {
    InputRig r;
    Input& in = r.in;
    struct Case {
        InputEvent ev;
        const char* action;
    } cases[] = {
        {InputEvent::key(Key::ENTER, true), Actions::UI_ACCEPT},
        {InputEvent::key(Key::SPACE, true), Actions::UI_ACCEPT},
        {InputEvent::pad_button(3, PadButton::south, true), Actions::UI_ACCEPT},
        {InputEvent::key(Key::ESCAPE, true), Actions::UI_CANCEL},
        {InputEvent::pad_button(1, PadButton::east, true), Actions::UI_CANCEL},
        {InputEvent::key(Key::UP, true), Actions::UI_UP},
        {InputEvent::pad_button(0, PadButton::dpad_down, true), Actions::UI_DOWN},
        {InputEvent::pad_axis(1, PadAxis::left_x, -0.7), Actions::UI_LEFT},
        {InputEvent::pad_axis(0, PadAxis::left_x, 0.7), Actions::UI_RIGHT},
    };
    // The events are matched against the bindings directly and not fed, so no case leaves anything
    // held for the next. Pads 0, 1 and 3 appear because menu actions take any pad, unlike the
    // player bindings.
    for (const Case& c : cases) {
        EXPECT_TRUE(in.event_is_action_pressed(c.ev, c.action)) << c.ev.describe();
        // Rejects an event that also matches accept, except in the cases where accept is the
        // expected action. The std::string makes this compare the text, not two pointers.
        EXPECT_FALSE(in.event_is_action_pressed(c.ev, Actions::UI_ACCEPT) && std::string(c.action) != Actions::UI_ACCEPT)
            << c.ev.describe();
    }
    // An auto-repeat counts as a press only when asked for.
    InputEvent echo = InputEvent::key(Key::DOWN, true, true);
    // Menus that scroll while a key is held ask for repeats with the last argument; without it a
    // held key moves once.
    EXPECT_FALSE(in.event_is_action_pressed(echo, Actions::UI_DOWN));
    EXPECT_TRUE(in.event_is_action_pressed(echo, Actions::UI_DOWN, true));
    EXPECT_TRUE(in.event_is_action_released(InputEvent::key(Key::DOWN, false), Actions::UI_DOWN));
}

TEST(InputTouch, TapArrivesAsALeftPressAtTheSamePoint) {
    InputRig r;
    Input& in = r.in;
    std::vector<InputEvent> mouse;
    in.add_listener([&](const InputEvent& e) {
        if (e.is_mouse()) mouse.push_back(e);
        return false;
    });
    in.feed(InputEvent::touch(0, true, 320, 200));
    in.feed(InputEvent::touch(1, true, 900, 600));  // a second finger is no mouse
    in.feed(InputEvent::touch_drag(0, 330, 210, 10, 10));
    in.feed(InputEvent::touch(0, false, 330, 210));
    in.feed(InputEvent::touch(1, false, 900, 600));
    // Five touch events make three mouse events: finger 0's press, drag and release. Finger 1 went
    // down while finger 0 was held and adds none.
    ASSERT_EQ(mouse.size(), 3u);
    EXPECT_EQ(mouse[0].type, InputEventType::mouse_button);
    EXPECT_EQ(mouse[0].button, static_cast<int>(MouseButton::left));
    EXPECT_TRUE(mouse[0].pressed);
    EXPECT_TRUE(mouse[0].from_touch);
    EXPECT_EQ(mouse[0].x, 320);
    EXPECT_EQ(mouse[0].y, 200);
    EXPECT_EQ(mouse[1].type, InputEventType::mouse_motion);
    EXPECT_FALSE(mouse[2].pressed);
    EXPECT_EQ(mouse[2].x, 330);
    // The touch comes first, then its mouse copy.
    EXPECT_EQ(r.seen[0], "touch 0 down at 320,200");
    EXPECT_EQ(r.seen[1], "mouse 1 down at 320,200");
    EXPECT_TRUE(in.touches().empty());

    // Switches off the mouse copies alone; the touch itself is still tracked, as the list of
    // fingers shows.
    in.emulate_mouse_from_touch = false;
    mouse.clear();
    in.feed(InputEvent::touch(0, true, 1, 1));
    EXPECT_TRUE(mouse.empty());
    EXPECT_EQ(in.touches(), (std::vector<int>{0}));
}

TEST(InputSynthetic, InjectedActionsHoldAndReachListeners) {
    InputRig r;
    Input& in = r.in;
    in.action_press("p1_lp");
    in.action_press("p1_left", 0.6);
    EXPECT_TRUE(in.is_action_pressed("p1_lp"));
    EXPECT_NEAR(in.action_strength("p1_left"), 0.6, 1e-12);
    // A key and the synthetic source hold the action together.
    in.feed(InputEvent::key(Key::J, true));
    in.action_release("p1_lp");
    EXPECT_TRUE(in.is_action_pressed("p1_lp"));
    in.feed(InputEvent::key(Key::J, false));
    EXPECT_FALSE(in.is_action_pressed("p1_lp"));
    // A press and an instant release, as the touch pause box sends: listeners see both.
    in.action_press(Actions::UI_CANCEL);
    in.action_release(Actions::UI_CANCEL);
    EXPECT_EQ(r.seen[r.seen.size() - 2], "action ui_cancel down");
    EXPECT_EQ(r.seen.back(), "action ui_cancel up");
    // No end_frame() came between press and release, so the press still counts as new although
    // nothing holds the action. Code that polls once a frame would otherwise miss such a tap.
    EXPECT_TRUE(in.is_action_just_pressed(Actions::UI_CANCEL));
    EXPECT_FALSE(in.is_action_pressed(Actions::UI_CANCEL));
    EXPECT_TRUE(in.event_is_action_pressed(InputEvent::make_action("ui_cancel", true), Actions::UI_CANCEL));
    EXPECT_FALSE(in.event_is_action(InputEvent::make_action("ui_cancel", true), Actions::UI_ACCEPT));
}

TEST(InputListeners, PriorityOrderAndConsumption) {
    Input in;
    std::vector<std::string> order;
    // Added first with the lowest priority, so the expected order cannot come from the order of
    // adding. The returned number is what remove_listener() takes later.
    int low = in.add_listener([&](const InputEvent&) { order.push_back("menu"); return false; }, 0);
    in.add_listener([&](const InputEvent& e) {
        order.push_back("capture");
        // True consumes the event and stops the chain: the key reaches "capture" alone, while the
        // mouse button before it passes on to "hud" and "menu".
        return e.is_key();  // the rebinding capture swallows keys
    }, 10);
    in.add_listener([&](const InputEvent&) { order.push_back("hud"); return false; }, 5);
    in.feed(InputEvent::mouse_button(MouseButton::left, true, 1, 1));
    EXPECT_EQ(order, (std::vector<std::string>{"capture", "hud", "menu"}));
    order.clear();
    in.feed(InputEvent::key(Key::Q, true));
    EXPECT_EQ(order, (std::vector<std::string>{"capture"}));
    // Even a consumed event changes what is held.
    EXPECT_TRUE(in.is_key_pressed(Key::Q));
    in.remove_listener(low);
    order.clear();
    in.feed(InputEvent::mouse_motion(5, 5));
    EXPECT_EQ(order, (std::vector<std::string>{"capture", "hud"}));
    EXPECT_EQ(in.mouse_x(), 5);
}

TEST(InputVibration, RequestsReachTheBackendClamped) {
    InputRig r;
    Input& in = r.in;
    in.vibrate(0, 0.3, 0.8, 0.25);
    in.vibrate(1, 2.0, -1.0, 0.1);
    in.stop_vibration(0);
    // Stopping is a request of its own with zero strength, so two vibrations and one stop make
    // three.
    ASSERT_EQ(r.dev.requests.size(), 3u);
    EXPECT_EQ(r.dev.requests[0].device, 0);
    EXPECT_DOUBLE_EQ(r.dev.requests[0].weak, 0.3);
    EXPECT_DOUBLE_EQ(r.dev.requests[0].strong, 0.8);
    EXPECT_DOUBLE_EQ(r.dev.requests[0].seconds, 0.25);
    // Each strength is clamped to 0..1 before it reaches the device: 2.0 becomes 1.0 and -1.0
    // becomes 0.0.
    EXPECT_DOUBLE_EQ(r.dev.requests[1].weak, 1.0);
    EXPECT_DOUBLE_EQ(r.dev.requests[1].strong, 0.0);
    EXPECT_DOUBLE_EQ(r.dev.requests[2].strong, 0.0);
    // The last request is kept per pad and after clamping, so stopping pad 0 leaves pad 1's at
    // 1.0.
    EXPECT_DOUBLE_EQ(in.last_vibration(1).weak, 1.0);
    EXPECT_DOUBLE_EQ(in.last_vibration(0).strong, 0.0);
}

TEST(InputKeys, DisplayNamesOfPhysicalKeys) {
    Input in;
    InputHeadless dev;
    in.set_backend(&dev);
    EXPECT_EQ(in.key_name(Key::A), "A");
    EXPECT_EQ(in.key_name(Key::LEFT), "Left");
    EXPECT_EQ(in.key_name(Key::KP_7), "Kp 7");
    EXPECT_EQ(in.key_name(Key::KP_0), "Kp 0");
    EXPECT_EQ(in.key_name(Key::NUM_0), "0");
    EXPECT_EQ(in.key_name(Key::ENTER), "Enter");
    // A code with no known key gives an empty name, not an error.
    EXPECT_EQ(in.key_name(400), "");
    EXPECT_EQ(InputEvent::key(Key::J, true).keycode, 'j');
    EXPECT_FALSE(in.has_touchscreen());
    dev.touchscreen = true;
    // The input asks the device at each call, so a change shows without setting the backend again.
    EXPECT_TRUE(in.has_touchscreen());
}
