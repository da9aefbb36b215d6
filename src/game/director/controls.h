// The two local players' input actions: 24 named actions over the keyboard and pads 0 and 1, their
// default bindings, the input word read from them, and rebinding of the eight button actions.
// Stateless: the binding maps live in the settings, the actions in the platform's input state.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/input_event.h"

namespace velmora {

class Input;

class Controls {
public:
    // Bindable action -> pad control name ("south", "lt", ...), and bindable action -> physical key.
    using PadMap = std::map<std::string, std::string>;
    using KeyMap = std::map<std::string, int>;

    static constexpr double DEADZONE = 0.4;
    static constexpr int PLAYERS = 2;

    // The controls of one player, in registering and reading order.
    static constexpr std::array<const char*, 12> CONTROLS = {"left", "right", "up", "down", "lp", "mp",
                                                             "hp",   "sp",    "st", "tag",  "as", "gr"};
    // Input word bits per control; grapple holds light and medium together.
    static constexpr std::array<int, 12> BIT = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 16 | 32};
    // The rebindable actions; the directions are never rebound.
    static constexpr std::array<const char*, 8> BINDABLE = {"lp", "mp", "hp", "sp", "st", "tag", "as", "gr"};
    // The positions a pad binding may name: eight buttons, then the two triggers.
    static constexpr std::array<const char*, 10> PAD_CONTROLS = {"south", "east", "west", "north", "lb",
                                                                 "rb",    "ls",   "rs",   "lt",    "rt"};

    // "p1_lp" for player 0, "p2_lp" for player 1.
    static std::string action_name(int player, std::string_view control);
    // The bit of a control name, 0 for an unknown one.
    static int bit_of(std::string_view control);
    static bool is_bindable(std::string_view action);

    // Pad control name -> button (the eight button names) or trigger axis ("lt", "rt").
    static std::optional<PadButton> control_button(std::string_view control);
    static std::optional<PadAxis> control_axis(std::string_view control);

    // The default pad control of each bindable action.
    static const PadMap& default_pad();
    // The default key of each bindable action for player 0 or 1.
    static KeyMap default_keys(int player);

    // Creates the 24 actions with their default bindings; existing actions are left as they are.
    // ("register" itself is a reserved word.)
    static void register_actions(Input& input);
    // Player p's input word from the actions held now; 0 for a player other than 0 or 1.
    static int bits(const Input& input, int p);
    // Rebinds the player's eight button actions from the maps (a missing entry takes its default).
    static void apply_map(Input& input, int player, const PadMap& pad_map, const KeyMap& key_map);

    // The pad event a control name stands for on a device; none for an unknown name.
    static std::optional<InputEvent> control_event(std::string_view control, int device);
    // The control name that a pad event presses ("" for none); either pad counts.
    static std::string control_of(const InputEvent& ev);

    // Sets map[action] = value; any other bindable action that held value takes the action's old one.
    // False (and nothing changed) when action is not bindable.
    static bool bind(PadMap& map, const PadMap& defaults, const std::string& action, const std::string& value);
    static bool bind(KeyMap& map, const KeyMap& defaults, const std::string& action, int value);

    // What a bindable action is bound to now: the map's entry, else the default ("" / 0 when unknown).
    static std::string control_for(const PadMap& pad_map, std::string_view action);
    static int key_for(int player, const KeyMap& key_map, std::string_view action);
};

}  // namespace velmora
