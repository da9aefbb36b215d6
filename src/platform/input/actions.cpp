// The action map.
#include "platform/input/actions.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Decides what counts as a duplicate when adding and as a target when erasing. Pad bindings must
// name the same device, so one for any pad (-1) and one for pad 0 are different.
bool same_binding_any_device(const InputEvent& a, const InputEvent& b) {
    if (a.type != b.type) return false;
    if (a.is_pad() && a.device != b.device) return false;
    return a.same_binding(b);
}

}  // namespace

// Can be called again: existing actions keep their deadzone and present bindings are not doubled,
// but standard bindings erased since then come back.
void Actions::add_standard_menu_actions() {
    add_action(UI_ACCEPT);
    add_event(UI_ACCEPT, InputEvent::key(Key::ENTER, true));
    add_event(UI_ACCEPT, InputEvent::key(Key::KP_ENTER, true));
    add_event(UI_ACCEPT, InputEvent::key(Key::SPACE, true));
    add_event(UI_ACCEPT, InputEvent::pad_button(-1, PadButton::south, true));
    add_action(UI_CANCEL);
    add_event(UI_CANCEL, InputEvent::key(Key::ESCAPE, true));
    add_event(UI_CANCEL, InputEvent::pad_button(-1, PadButton::east, true));
    struct Dir {
        const char* name;
        int key;
        PadButton dpad;
        PadAxis axis;
        double dir;
    };
    const Dir dirs[] = {{UI_UP, Key::UP, PadButton::dpad_up, PadAxis::left_y, -1.0},
                        {UI_DOWN, Key::DOWN, PadButton::dpad_down, PadAxis::left_y, 1.0},
                        {UI_LEFT, Key::LEFT, PadButton::dpad_left, PadAxis::left_x, -1.0},
                        {UI_RIGHT, Key::RIGHT, PadButton::dpad_right, PadAxis::left_x, 1.0}};
    for (const Dir& d : dirs) {
        add_action(d.name);
        add_event(d.name, InputEvent::key(d.key, true));
        add_event(d.name, InputEvent::pad_button(-1, d.dpad, true));
        add_event(d.name, InputEvent::pad_axis(-1, d.axis, d.dir));
    }
}

void Actions::add_action(const std::string& name, double deadzone) {
    // An existing action is left as it is, deadzone and bindings included. This also keeps each
    // name in order_ once, in step with map_.
    if (name.empty() || has_action(name)) return;
    Action a;
    a.deadzone = std::clamp(deadzone, 0.0, 1.0);
    map_.emplace(name, std::move(a));
    order_.push_back(name);
}

void Actions::erase_action(const std::string& name) {
    map_.erase(name);
    order_.erase(std::remove(order_.begin(), order_.end(), name), order_.end());
}

void Actions::set_deadzone(const std::string& name, double deadzone) {
    auto it = map_.find(name);
    if (it != map_.end()) it->second.deadzone = std::clamp(deadzone, 0.0, 1.0);
}

double Actions::deadzone(const std::string& name) const {
    auto it = map_.find(name);
    return it == map_.end() ? DEFAULT_DEADZONE : it->second.deadzone;
}

void Actions::add_event(const std::string& name, const InputEvent& binding) {
    auto it = map_.find(name);
    if (it == map_.end() || binding.type == InputEventType::none) return;
    if (has_event(name, binding)) return;
    InputEvent b = binding;
    // Bindings describe a source, not a moment.
    b.echo = false;
    b.pressed = true;
    // Only the direction of an axis is kept: -0.3 becomes -1, and 0 counts as positive.
    if (b.type == InputEventType::pad_axis) b.value = b.value < 0 ? -1.0 : 1.0;
    it->second.events.push_back(b);
}

void Actions::erase_event(const std::string& name, const InputEvent& binding) {
    auto it = map_.find(name);
    if (it == map_.end()) return;
    auto& ev = it->second.events;
    // Uses the same comparison as has_event(), so erasing a button for any pad (-1) leaves a
    // binding of that button to pad 0 in place.
    ev.erase(std::remove_if(ev.begin(), ev.end(), [&](const InputEvent& e) { return same_binding_any_device(e, binding); }),
             ev.end());
}

void Actions::erase_events(const std::string& name) {
    auto it = map_.find(name);
    if (it != map_.end()) it->second.events.clear();
}

std::vector<InputEvent> Actions::events(const std::string& name) const {
    auto it = map_.find(name);
    return it == map_.end() ? std::vector<InputEvent>{} : it->second.events;
}

bool Actions::has_event(const std::string& name, const InputEvent& binding) const {
    auto it = map_.find(name);
    if (it == map_.end()) return false;
    for (const InputEvent& e : it->second.events)
        if (same_binding_any_device(e, binding)) return true;
    return false;
}

// Tells whether the event comes from the binding's source. A negative pad device accepts every
// pad. The direction of an axis is not checked here; match() does that.
bool Actions::binding_accepts(const InputEvent& b, const InputEvent& ev) {
    if (b.type != ev.type) return false;
    switch (b.type) {
        case InputEventType::key:
            // A binding with a physical key is compared by that alone and never falls back to the
            // keycode. Without one, keycode 0 matches nothing.
            return b.physical ? b.physical == ev.physical : (b.keycode != 0 && b.keycode == ev.keycode);
        case InputEventType::pad_button:
            return (b.device < 0 || b.device == ev.device) && b.button == ev.button;
        case InputEventType::pad_axis:
            return (b.device < 0 || b.device == ev.device) && b.axis == ev.axis;
        case InputEventType::mouse_button:
            return b.button == ev.button;
        default:
            return false;
    }
}

// matched means the event concerns the action, pressed that it holds it down. A key release
// therefore gives matched without pressed, and an unknown action gives neither.
Actions::Match Actions::match(const InputEvent& ev, const std::string& name) const {
    Match m;
    auto it = map_.find(name);
    if (it == map_.end()) return m;
    // An action event names its action directly, so neither the bindings nor the deadzone play a
    // part.
    if (ev.type == InputEventType::action) {
        if (ev.action != name) return m;
        m.matched = true;
        m.pressed = ev.pressed;
        m.strength = m.raw_strength = ev.pressed ? std::clamp(ev.strength, 0.0, 1.0) : 0.0;
        return m;
    }
    const double dz = it->second.deadzone;
    for (const InputEvent& b : it->second.events) {
        if (!binding_accepts(b, ev)) continue;
        Match one;
        one.matched = true;
        if (ev.type == InputEventType::pad_axis) {
            // A reading that is NaN or infinite counts as a stick at rest.
            double v = std::isfinite(ev.value) ? ev.value : 0.0;
            // Movement away from the bound direction reads as 0 but still matches. For a binding
            // of -1, a value of -0.6 gives 0.6 and a value of 0.6 gives 0, so swinging to the
            // other side releases the action.
            double raw = (v < 0) == (b.value < 0) ? std::min(std::fabs(v), 1.0) : 0.0;
            one.raw_strength = raw;
            // The test against 0 keeps a resting stick from pressing an action whose deadzone is
            // 0. Strength is not rescaled past the deadzone: with 0.5, a raw 0.6 stays 0.6, while
            // 0.3 gives strength 0 and keeps raw_strength 0.3.
            one.pressed = raw > 0.0 && raw >= dz;
            one.strength = one.pressed ? raw : 0.0;
        } else {
            one.pressed = ev.pressed;
            one.strength = one.raw_strength = ev.pressed ? 1.0 : 0.0;
        }
        // Of several bindings that accept the event, the strongest reading counts.
        if (!m.matched || one.raw_strength > m.raw_strength) m = one;
    }
    return m;
}

}  // namespace velmora
