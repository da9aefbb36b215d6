// Default bindings, the input word and rebinding with swap.
#include "game/director/controls.h"

#include <algorithm>

#include "platform/input/input.h"

namespace velmora {

namespace {

// Ties twelve named controls per player to keys and pad inputs, and reads them back as one word of
// bits. ROWS, Controls::CONTROLS and BIT run in parallel, so one index serves all three.
// register_actions() gives each action its default events; apply_map() then replaces those of the
// bindable ones from a player's pad and key maps. The maps may be sparse: an action without an
// entry uses its default, both when applied and when bind() looks for a clash.
constexpr int NONE = -1;

// A direction has both a button and an axis, the other controls have one or the other, and NONE
// marks the gap. The rows must keep the order of CONTROLS, since nothing in a row names its
// control.
struct Row {
    int key[2];          // player 1, player 2 (physical keys)
    int button;          // PadButton or NONE
    int axis;            // PadAxis or NONE
    double dir;          // axis direction
};

// One row per control, in Controls::CONTROLS order.
constexpr Row ROWS[12] = {
    {{Key::A, Key::LEFT}, static_cast<int>(PadButton::dpad_left), static_cast<int>(PadAxis::left_x), -1.0},
    {{Key::D, Key::RIGHT}, static_cast<int>(PadButton::dpad_right), static_cast<int>(PadAxis::left_x), 1.0},
    // Sticks grow downward: pushed up is negative.
    {{Key::W, Key::UP}, static_cast<int>(PadButton::dpad_up), static_cast<int>(PadAxis::left_y), -1.0},
    {{Key::S, Key::DOWN}, static_cast<int>(PadButton::dpad_down), static_cast<int>(PadAxis::left_y), 1.0},
    {{Key::J, Key::KP_1}, static_cast<int>(PadButton::west), NONE, 0.0},
    {{Key::K, Key::KP_2}, static_cast<int>(PadButton::north), NONE, 0.0},
    {{Key::L, Key::KP_3}, static_cast<int>(PadButton::east), NONE, 0.0},
    {{Key::I, Key::KP_5}, static_cast<int>(PadButton::south), NONE, 0.0},
    {{Key::U, Key::KP_4}, static_cast<int>(PadButton::left_shoulder), NONE, 0.0},
    {{Key::O, Key::KP_6}, static_cast<int>(PadButton::right_shoulder), NONE, 0.0},
    {{Key::P, Key::KP_0}, NONE, static_cast<int>(PadAxis::trigger_right), 1.0},
    {{Key::H, Key::KP_7}, NONE, static_cast<int>(PadAxis::trigger_left), 1.0},
};

// The -1 for an unknown name must be tested before it is used as an index; bit_of() turns it into
// 0, which adds nothing to an input word.
constexpr int control_index(std::string_view control) {
    for (std::size_t i = 0; i < Controls::CONTROLS.size(); ++i)
        if (control == Controls::CONTROLS[i]) return static_cast<int>(i);
    return -1;
}

constexpr std::pair<const char*, PadButton> CONTROL_BUTTON[8] = {
    {"south", PadButton::south}, {"east", PadButton::east},          {"west", PadButton::west},
    {"north", PadButton::north}, {"lb", PadButton::left_shoulder},   {"rb", PadButton::right_shoulder},
    {"ls", PadButton::left_stick}, {"rs", PadButton::right_stick},
};
constexpr std::pair<const char*, PadAxis> CONTROL_AXIS[2] = {{"lt", PadAxis::trigger_left},
                                                              {"rt", PadAxis::trigger_right}};

// Either kind of map: the entry when present, else the default.
template <class Map>
typename Map::mapped_type current(const Map& map, const Map& defaults, const std::string& action) {
    // The result is returned by value, so a caller may pass a temporary map of defaults, as
    // key_for() does. With no entry in either map it is an empty string or 0.
    auto it = map.find(action);
    if (it != map.end()) return it->second;
    auto d = defaults.find(action);
    return d != defaults.end() ? d->second : typename Map::mapped_type{};
}

// Keeps two actions from sharing an input by swapping. With an empty pad map, binding lp to
// "north" finds mp there by default, writes mp as "west", which lp had, and then lp as "north". An
// action that cannot be bound returns false and leaves the map untouched.
template <class Map>
bool bind_in(Map& map, const Map& defaults, const std::string& action, const typename Map::mapped_type& value) {
    if (!Controls::is_bindable(action)) return false;
    // Read before anything is written, because this is the value handed to the action that loses
    // its input.
    const auto old = current(map, defaults, action);
    for (const char* b : Controls::BINDABLE) {
        if (action == b) continue;
        if (current(map, defaults, b) == value) map[b] = old;
    }
    map[action] = value;
    return true;
}

}  // namespace

// Any player other than 0 gets the second prefix: (1, "tag") gives "p2_tag".
std::string Controls::action_name(int player, std::string_view control) {
    return (player == 0 ? "p1_" : "p2_") + std::string(control);
}

int Controls::bit_of(std::string_view control) {
    int i = control_index(control);
    return i < 0 ? 0 : BIT[static_cast<std::size_t>(i)];
}

bool Controls::is_bindable(std::string_view action) {
    return std::find(BINDABLE.begin(), BINDABLE.end(), action) != BINDABLE.end();
}

std::optional<PadButton> Controls::control_button(std::string_view control) {
    for (const auto& [name, button] : CONTROL_BUTTON)
        if (control == name) return button;
    return std::nullopt;
}

std::optional<PadAxis> Controls::control_axis(std::string_view control) {
    for (const auto& [name, axis] : CONTROL_AXIS)
        if (control == name) return axis;
    return std::nullopt;
}

// apply_map() reads this with at(), which throws for a missing name, so each bindable action needs
// an entry. The same eight inputs stand in the last rows of ROWS; if only one place is changed,
// applying an empty map binds differently from the first registration.
const Controls::PadMap& Controls::default_pad() {
    static const PadMap pad = {{"lp", "west"}, {"mp", "north"}, {"hp", "east"}, {"sp", "south"},
                               {"st", "lb"},   {"tag", "rb"},   {"as", "rt"},   {"gr", "lt"}};
    return pad;
}

Controls::KeyMap Controls::default_keys(int player) {
    const int p = player == 0 ? 0 : 1;
    KeyMap keys;
    // The bindable controls are the last eight rows.
    for (std::size_t i = 0; i < BINDABLE.size(); ++i) keys[BINDABLE[i]] = ROWS[CONTROLS.size() - BINDABLE.size() + i].key[p];
    return keys;
}

void Controls::register_actions(Input& input) {
    Actions& actions = input.actions();
    for (int p = 0; p < PLAYERS; ++p) {
        for (std::size_t i = 0; i < CONTROLS.size(); ++i) {
            const std::string name = action_name(p, CONTROLS[i]);
            // An action that exists is left alone, so this can be called again without doubling
            // events or undoing a player's own bindings.
            if (actions.has_action(name)) continue;
            const Row& row = ROWS[i];
            actions.add_action(name, DEADZONE);
            actions.add_event(name, InputEvent::key(row.key[p], true));
            // The player's index is also the pad's device number, so each pad drives one player.
            if (row.button != NONE) actions.add_event(name, InputEvent::pad_button(p, static_cast<PadButton>(row.button), true));
            if (row.axis != NONE) actions.add_event(name, InputEvent::pad_axis(p, static_cast<PadAxis>(row.axis), row.dir));
        }
    }
}

// Controls held together are simply joined with or: left and right at once set both bits, and
// nothing is cancelled here.
int Controls::bits(const Input& input, int p) {
    if (p != 0 && p != 1) return 0;
    int word = 0;
    for (std::size_t i = 0; i < CONTROLS.size(); ++i)
        if (input.is_action_pressed(action_name(p, CONTROLS[i]))) word |= BIT[i];
    return word;
}

void Controls::apply_map(Input& input, int player, const PadMap& pad_map, const KeyMap& key_map) {
    if (player != 0 && player != 1) return;
    // The actions must exist before their events can be replaced.
    register_actions(input);
    Actions& actions = input.actions();
    const KeyMap keys = default_keys(player);
    for (const char* a : BINDABLE) {
        const std::string name = action_name(player, a);
        // This drops key and pad events alike, so both are added again below. The directions are
        // not in BINDABLE and keep the events they were registered with.
        actions.erase_events(name);
        auto k = key_map.find(a);
        actions.add_event(name, InputEvent::key(k != key_map.end() ? k->second : keys.at(a), true));
        auto c = pad_map.find(a);
        // A control name found in neither table gives no event, which leaves the action on its key
        // alone.
        if (auto ev = control_event(c != pad_map.end() ? c->second : default_pad().at(a), player))
            actions.add_event(name, *ev);
    }
}

std::optional<InputEvent> Controls::control_event(std::string_view control, int device) {
    if (auto b = control_button(control)) return InputEvent::pad_button(device, *b, true);
    if (auto a = control_axis(control)) return InputEvent::pad_axis(device, *a, 1.0);
    return std::nullopt;
}

// The reverse of control_event(), for hearing which input a player chose. A button counts when
// pressed, not when released, and a trigger only beyond 0.6, so a light touch gives "". The D-pad
// and stick directions are in neither table and give "" too.
std::string Controls::control_of(const InputEvent& ev) {
    if (ev.type == InputEventType::pad_button) {
        if (!ev.pressed) return "";
        for (const auto& [name, button] : CONTROL_BUTTON)
            if (ev.button == static_cast<int>(button)) return name;
        return "";
    }
    if (ev.type == InputEventType::pad_axis && ev.value > 0.6) {
        for (const auto& [name, axis] : CONTROL_AXIS)
            if (ev.axis == static_cast<int>(axis)) return name;
    }
    return "";
}

bool Controls::bind(PadMap& map, const PadMap& defaults, const std::string& action, const std::string& value) {
    return bind_in(map, defaults, action, value);
}

bool Controls::bind(KeyMap& map, const KeyMap& defaults, const std::string& action, int value) {
    return bind_in(map, defaults, action, value);
}

std::string Controls::control_for(const PadMap& pad_map, std::string_view action) {
    if (!is_bindable(action)) return "";
    return current(pad_map, default_pad(), std::string(action));
}

int Controls::key_for(int player, const KeyMap& key_map, std::string_view action) {
    if (!is_bindable(action)) return 0;
    return current(key_map, default_keys(player), std::string(action));
}

}  // namespace velmora
