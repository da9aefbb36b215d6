// Named input actions and the events bound to them (keys, pad buttons, pad axes with a direction,
// mouse buttons). Rebinding at run time is erasing and adding events.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/input/input_event.h"

namespace velmora {

class Actions {
public:
    // The standard menu actions and their default events.
    static constexpr const char* UI_ACCEPT = "ui_accept";
    static constexpr const char* UI_CANCEL = "ui_cancel";
    static constexpr const char* UI_UP = "ui_up";
    static constexpr const char* UI_DOWN = "ui_down";
    static constexpr const char* UI_LEFT = "ui_left";
    static constexpr const char* UI_RIGHT = "ui_right";
    static constexpr double DEFAULT_DEADZONE = 0.5;

    // Accept: Enter, keypad Enter, Space, pad south. Cancel: Escape, pad east. Directions: arrow keys,
    // the D-pad and the left stick, on any pad.
    void add_standard_menu_actions();

    // Adds an action without events; an existing one keeps its events and dead zone.
    void add_action(const std::string& name, double deadzone = DEFAULT_DEADZONE);
    bool has_action(const std::string& name) const { return map_.count(name) > 0; }
    void erase_action(const std::string& name);
    // In the order they were added.
    std::vector<std::string> actions() const { return order_; }
    void set_deadzone(const std::string& name, double deadzone);
    double deadzone(const std::string& name) const;

    // A binding is an event: a key (by physical position, or by key code when physical is 0), a pad button
    // or axis of one device (or of any with device -1; an axis's direction is the sign of its value), or a
    // mouse button. Adding a binding the action already has changes nothing.
    void add_event(const std::string& name, const InputEvent& binding);
    void erase_event(const std::string& name, const InputEvent& binding);
    void erase_events(const std::string& name);
    std::vector<InputEvent> events(const std::string& name) const;
    bool has_event(const std::string& name, const InputEvent& binding) const;

    struct Match {
        bool matched = false;
        bool pressed = false;
        double strength = 0.0;      // 0..1: 1 for keys and buttons held, the axis value past the dead zone
        double raw_strength = 0.0;  // the axis value in the binding's direction, before the dead zone
    };
    // How an event bears on an action. An axis bound to one direction also matches its other direction,
    // as a release, so that swinging a stick across releases the side it left.
    Match match(const InputEvent& event, const std::string& name) const;
    // Whether a binding accepts an event (same source; for axes the same axis of an accepted device).
    static bool binding_accepts(const InputEvent& binding, const InputEvent& event);

private:
    struct Action {
        double deadzone = DEFAULT_DEADZONE;
        std::vector<InputEvent> events;
    };
    std::map<std::string, Action> map_;
    std::vector<std::string> order_;
};

}  // namespace velmora
