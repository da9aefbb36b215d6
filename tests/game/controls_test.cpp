// The players' input actions: the input words that each default binding gives, rebinding with swap,
// pad controls named for rebinding, and pads that come and go. Driven with synthetic device events.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/director/controls.h"
#include "platform/input/input.h"
#include "platform/input/input_headless.h"

using namespace velmora;

namespace {

constexpr int LEFT = 1, RIGHT = 2, UP = 4, DOWN = 8, LP = 16, MP = 32, HP = 64, SP = 128, ST = 256, TAG = 512,
              AS = 1024;

struct Rig {
    Input in;
    InputHeadless dev;
    Rig() {
        in.set_backend(&dev);
        in.pad_connect({0, "pad zero"});
        in.pad_connect({1, "pad one"});
        in.pad_connect({2, "pad two"});
        Controls::register_actions(in);
    }
    std::pair<int, int> words() const { return {Controls::bits(in, 0), Controls::bits(in, 1)}; }
};

// A press and its release: axes go back to rest, keys and buttons let go.
InputEvent released(InputEvent ev) {
    if (ev.type == InputEventType::pad_axis) ev.value = 0.0;
    else ev.pressed = false;
    return ev;
}

std::multiset<std::string> bindings(const Input& in, const std::string& action) {
    std::multiset<std::string> out;
    for (const InputEvent& e : in.actions().events(action)) out.insert(e.describe());
    return out;
}

}  // namespace

TEST(ControlsDefaults, EveryBindingGivesItsPlayersWord) {
    using K = InputEvent;
    struct Case {
        InputEvent ev;
        int p1, p2;
    };
    auto pad = [](int d, PadButton b) { return InputEvent::pad_button(d, b, true); };
    auto axis = [](int d, PadAxis a, double v) { return InputEvent::pad_axis(d, a, v); };
    std::vector<Case> cases = {
        // Player 1's keys.
        {K::key(Key::A, true), LEFT, 0}, {K::key(Key::D, true), RIGHT, 0}, {K::key(Key::W, true), UP, 0},
        {K::key(Key::S, true), DOWN, 0}, {K::key(Key::J, true), LP, 0}, {K::key(Key::K, true), MP, 0},
        {K::key(Key::L, true), HP, 0}, {K::key(Key::I, true), SP, 0}, {K::key(Key::U, true), ST, 0},
        {K::key(Key::O, true), TAG, 0}, {K::key(Key::P, true), AS, 0}, {K::key(Key::H, true), LP | MP, 0},
        // Player 2's keys.
        {K::key(Key::LEFT, true), 0, LEFT}, {K::key(Key::RIGHT, true), 0, RIGHT}, {K::key(Key::UP, true), 0, UP},
        {K::key(Key::DOWN, true), 0, DOWN}, {K::key(Key::KP_1, true), 0, LP}, {K::key(Key::KP_2, true), 0, MP},
        {K::key(Key::KP_3, true), 0, HP}, {K::key(Key::KP_5, true), 0, SP}, {K::key(Key::KP_4, true), 0, ST},
        {K::key(Key::KP_6, true), 0, TAG}, {K::key(Key::KP_0, true), 0, AS}, {K::key(Key::KP_7, true), 0, LP | MP},
        // Pad 0 is player 1's, pad 1 player 2's: D-pad, face buttons by position, shoulders.
        {pad(0, PadButton::dpad_left), LEFT, 0}, {pad(0, PadButton::dpad_right), RIGHT, 0},
        {pad(0, PadButton::dpad_up), UP, 0}, {pad(0, PadButton::dpad_down), DOWN, 0},
        {pad(0, PadButton::west), LP, 0}, {pad(0, PadButton::north), MP, 0}, {pad(0, PadButton::east), HP, 0},
        {pad(0, PadButton::south), SP, 0}, {pad(0, PadButton::left_shoulder), ST, 0},
        {pad(0, PadButton::right_shoulder), TAG, 0},
        {pad(1, PadButton::dpad_left), 0, LEFT}, {pad(1, PadButton::west), 0, LP}, {pad(1, PadButton::east), 0, HP},
        {pad(1, PadButton::south), 0, SP}, {pad(1, PadButton::right_shoulder), 0, TAG},
        // Sticks and triggers count from 0.4; the stick pushed up is negative.
        {axis(0, PadAxis::left_x, -0.4), LEFT, 0}, {axis(0, PadAxis::left_x, 0.39), 0, 0},
        {axis(0, PadAxis::left_x, 1.0), RIGHT, 0}, {axis(0, PadAxis::left_y, -0.7), UP, 0},
        {axis(0, PadAxis::left_y, 0.5), DOWN, 0}, {axis(0, PadAxis::trigger_right, 0.4), AS, 0},
        {axis(0, PadAxis::trigger_right, 0.3), 0, 0}, {axis(0, PadAxis::trigger_left, 1.0), LP | MP, 0},
        {axis(1, PadAxis::left_x, -1.0), 0, LEFT}, {axis(1, PadAxis::left_y, 1.0), 0, DOWN},
        {axis(1, PadAxis::trigger_right, 0.9), 0, AS}, {axis(1, PadAxis::trigger_left, 0.5), 0, LP | MP},
        // Buttons that are no control, the right stick, and any pad past the second press nothing.
        {pad(0, PadButton::start), 0, 0}, {pad(0, PadButton::left_stick), 0, 0},
        {axis(0, PadAxis::right_x, 1.0), 0, 0}, {pad(2, PadButton::south), 0, 0},
        {axis(2, PadAxis::left_x, -1.0), 0, 0}, {axis(2, PadAxis::trigger_left, 1.0), 0, 0},
    };
    Rig r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ev.describe());
        r.in.feed(c.ev);
        EXPECT_EQ(r.words(), std::make_pair(c.p1, c.p2));
        r.in.feed(released(c.ev));
        EXPECT_EQ(r.words(), std::make_pair(0, 0));
    }
}

TEST(ControlsDefaults, HeldTogether) {
    Rig r;
    // Grapple alone or with light is light + medium; opposite directions both stay for the match to sort.
    r.in.feed(InputEvent::key(Key::H, true));
    EXPECT_EQ(Controls::bits(r.in, 0), LP | MP);
    r.in.feed(InputEvent::key(Key::J, true));
    EXPECT_EQ(Controls::bits(r.in, 0), LP | MP);
    r.in.feed(InputEvent::key(Key::A, true));
    r.in.feed(InputEvent::key(Key::D, true));
    EXPECT_EQ(Controls::bits(r.in, 0), LEFT | RIGHT | LP | MP);
    // The keyboard and a pad add up for one player; a player index past 1 reads nothing.
    r.in.feed(InputEvent::pad_button(0, PadButton::south, true));
    EXPECT_EQ(Controls::bits(r.in, 0), LEFT | RIGHT | LP | MP | SP);
    EXPECT_EQ(Controls::bits(r.in, 2), 0);
    EXPECT_EQ(Controls::bits(r.in, -1), 0);
    // The touch layer's synthetic presses count like bound keys.
    r.in.action_press("p2_gr");
    r.in.action_press("p2_tag");
    EXPECT_EQ(Controls::bits(r.in, 1), LP | MP | TAG);
    r.in.action_release("p2_gr");
    EXPECT_EQ(Controls::bits(r.in, 1), TAG);
}

// The players' actions in the order registered (the platform's menu actions stand beside them).
std::vector<std::string> player_actions(const Input& in) {
    std::vector<std::string> out;
    for (const std::string& a : in.actions().actions())
        if (a.rfind("p1_", 0) == 0 || a.rfind("p2_", 0) == 0) out.push_back(a);
    return out;
}

TEST(ControlsDefaults, RegisteringAgainChangesNothing) {
    Rig r;
    const std::vector<std::string> names = player_actions(r.in);
    ASSERT_EQ(names.size(), 24u);
    EXPECT_EQ(names.front(), "p1_left");
    EXPECT_EQ(names[11], "p1_gr");
    EXPECT_EQ(names[12], "p2_left");
    EXPECT_EQ(names.back(), "p2_gr");
    EXPECT_DOUBLE_EQ(r.in.actions().deadzone("p2_as"), 0.4);
    // An action someone rebound by hand keeps its binding.
    r.in.actions().erase_events("p1_lp");
    r.in.actions().add_event("p1_lp", InputEvent::key(Key::Z, true));
    Controls::register_actions(r.in);
    EXPECT_EQ(player_actions(r.in), names);
    EXPECT_EQ(bindings(r.in, "p1_lp"), (std::multiset<std::string>{InputEvent::key(Key::Z, true).describe()}));
}

TEST(ControlsDefaults, UnpluggedPadReleasesWhatItHeld) {
    Rig r;
    r.in.feed(InputEvent::pad_button(0, PadButton::south, true));
    r.in.feed(InputEvent::pad_axis(0, PadAxis::trigger_left, 1.0));
    r.in.feed(InputEvent::pad_axis(0, PadAxis::left_x, -1.0));
    r.in.feed(InputEvent::key(Key::U, true));
    r.in.feed(InputEvent::pad_button(1, PadButton::east, true));
    ASSERT_EQ(Controls::bits(r.in, 0), SP | LP | MP | LEFT | ST);
    r.in.pad_disconnect(0);
    // Only pad 0's share lets go: the key and the other pad still hold.
    EXPECT_EQ(Controls::bits(r.in, 0), ST);
    EXPECT_EQ(Controls::bits(r.in, 1), HP);
    r.in.pad_disconnect(1);
    EXPECT_EQ(Controls::bits(r.in, 1), 0);
    // A pad plugged in again starts from rest and works as before.
    r.in.pad_connect({0, "pad zero"});
    EXPECT_EQ(Controls::bits(r.in, 0), ST);
    r.in.feed(InputEvent::pad_button(0, PadButton::west, true));
    EXPECT_EQ(Controls::bits(r.in, 0), ST | LP);
}

TEST(ControlsRebind, SwapsWithinOnePlayer) {
    Controls::KeyMap keys0;
    Controls::PadMap pad0;
    // Medium onto light's key: light takes medium's old key; only the key map changes.
    ASSERT_TRUE(Controls::bind(keys0, Controls::default_keys(0), "mp", Key::J));
    EXPECT_EQ(keys0, (Controls::KeyMap{{"lp", Key::K}, {"mp", Key::J}}));
    // The control an action already has: no other action moves, the entry equals the default.
    Controls::KeyMap same;
    ASSERT_TRUE(Controls::bind(same, Controls::default_keys(0), "hp", Key::L));
    EXPECT_EQ(same, (Controls::KeyMap{{"hp", Key::L}}));
    // Heavy onto the left trigger (grapple's): grapple moves to heavy's east button.
    ASSERT_TRUE(Controls::bind(pad0, Controls::default_pad(), "hp", "lt"));
    EXPECT_EQ(pad0, (Controls::PadMap{{"gr", "east"}, {"hp", "lt"}}));
    // A free control moves nothing else; the directions are never rebound.
    ASSERT_TRUE(Controls::bind(pad0, Controls::default_pad(), "st", "ls"));
    EXPECT_EQ(pad0.size(), 3u);
    EXPECT_FALSE(Controls::bind(pad0, Controls::default_pad(), "left", "south"));
    EXPECT_EQ(pad0.size(), 3u);

    Rig r;
    Controls::apply_map(r.in, 0, pad0, keys0);
    struct Case {
        InputEvent ev;
        int word;
    };
    const std::vector<Case> cases = {
        {InputEvent::key(Key::J, true), MP},
        {InputEvent::key(Key::K, true), LP},
        {InputEvent::key(Key::L, true), HP},
        {InputEvent::pad_axis(0, PadAxis::trigger_left, 1.0), HP},
        {InputEvent::pad_button(0, PadButton::east, true), LP | MP},
        {InputEvent::pad_button(0, PadButton::left_stick, true), ST},
        {InputEvent::pad_button(0, PadButton::left_shoulder, true), 0},
        {InputEvent::key(Key::H, true), LP | MP},
        {InputEvent::pad_button(0, PadButton::dpad_left, true), LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ev.describe());
        r.in.feed(c.ev);
        EXPECT_EQ(r.words(), std::make_pair(c.word, 0));
        r.in.feed(released(c.ev));
    }
    // The control lookups the HUD draws from follow the maps.
    EXPECT_EQ(Controls::control_for(pad0, "hp"), "lt");
    EXPECT_EQ(Controls::control_for(pad0, "sp"), "south");
    EXPECT_EQ(Controls::control_for(pad0, "left"), "");
    EXPECT_EQ(Controls::key_for(0, keys0, "mp"), Key::J);
    EXPECT_EQ(Controls::key_for(1, keys0, "mp"), Key::J);
    EXPECT_EQ(Controls::key_for(1, {}, "gr"), Key::KP_7);
}

TEST(ControlsRebind, OtherPlayersKeyIsShared) {
    Rig r;
    Controls::KeyMap keys1;
    ASSERT_TRUE(Controls::bind(keys1, Controls::default_keys(1), "lp", Key::J));
    EXPECT_EQ(keys1, (Controls::KeyMap{{"lp", Key::J}}));
    Controls::apply_map(r.in, 1, {}, keys1);
    r.in.feed(InputEvent::key(Key::J, true));
    EXPECT_EQ(r.words(), std::make_pair(LP, LP));
    r.in.feed(InputEvent::key(Key::J, false));
    r.in.feed(InputEvent::key(Key::KP_1, true));
    EXPECT_EQ(r.words(), std::make_pair(0, 0));
}

TEST(ControlsRebind, EmptyMapsGiveTheDefaultsBack) {
    Rig r;
    Input fresh;
    Controls::register_actions(fresh);
    Controls::PadMap pad = {{"as", "south"}, {"sp", "rt"}};
    Controls::KeyMap keys = {{"gr", Key::Q}};
    for (int p = 0; p < 2; ++p) Controls::apply_map(r.in, p, pad, keys);
    for (int p = 0; p < 2; ++p) Controls::apply_map(r.in, p, {}, {});
    for (const std::string& a : r.in.actions().actions()) {
        SCOPED_TRACE(a);
        EXPECT_EQ(bindings(r.in, a), bindings(fresh, a));
    }
    for (const char* a : Controls::BINDABLE) {
        int keys_n = 0, pad_n = 0;
        for (const InputEvent& e : r.in.actions().events(Controls::action_name(1, a))) {
            keys_n += e.is_key();
            pad_n += e.is_pad();
        }
        EXPECT_EQ(keys_n, 1) << a;
        EXPECT_EQ(pad_n, 1) << a;
    }
    r.in.feed(InputEvent::pad_axis(1, PadAxis::trigger_right, 0.5));
    r.in.feed(InputEvent::pad_axis(1, PadAxis::trigger_left, 0.5));
    EXPECT_EQ(Controls::bits(r.in, 1), AS | LP | MP);
}

TEST(ControlsRebind, UnknownPadControlLeavesTheKey) {
    Rig r;
    Controls::apply_map(r.in, 0, {{"sp", "paddle"}}, {});
    r.in.feed(InputEvent::pad_button(0, PadButton::south, true));
    EXPECT_EQ(Controls::bits(r.in, 0), 0);
    r.in.feed(InputEvent::key(Key::I, true));
    EXPECT_EQ(Controls::bits(r.in, 0), SP);
}

TEST(ControlsRebind, PadControlNames) {
    struct Case {
        InputEvent ev;
        std::string control;
    };
    const std::vector<Case> cases = {
        {InputEvent::pad_button(0, PadButton::south, true), "south"},
        {InputEvent::pad_button(1, PadButton::east, true), "east"},
        {InputEvent::pad_button(3, PadButton::north, true), "north"},
        {InputEvent::pad_button(0, PadButton::right_stick, true), "rs"},
        {InputEvent::pad_button(0, PadButton::south, false), ""},
        {InputEvent::pad_button(0, PadButton::dpad_up, true), ""},
        {InputEvent::pad_button(0, PadButton::start, true), ""},
        {InputEvent::pad_button(0, PadButton::back, true), ""},
        {InputEvent::pad_axis(0, PadAxis::trigger_left, 0.61), "lt"},
        {InputEvent::pad_axis(1, PadAxis::trigger_right, 1.0), "rt"},
        {InputEvent::pad_axis(0, PadAxis::trigger_left, 0.6), ""},
        {InputEvent::pad_axis(0, PadAxis::left_x, 1.0), ""},
        {InputEvent::key(Key::J, true), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Controls::control_of(c.ev), c.control) << c.ev.describe();
    // Every nameable control makes an event on the given device that reads back as its name.
    for (const char* name : Controls::PAD_CONTROLS) {
        auto ev = Controls::control_event(name, 1);
        ASSERT_TRUE(ev) << name;
        EXPECT_EQ(ev->device, 1);
        EXPECT_EQ(Controls::control_of(*ev), name);
    }
    EXPECT_FALSE(Controls::control_event("start", 0));
    EXPECT_FALSE(Controls::control_event("", 0));
}
