// Input events of every device in the platform's own terms: game code never sees SDL.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// Physical key positions, numbered as USB HID usages (independent of the keyboard layout).
namespace Key {
enum : int {
    NONE = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    NUM_1 = 30, NUM_2, NUM_3, NUM_4, NUM_5, NUM_6, NUM_7, NUM_8, NUM_9, NUM_0,
    ENTER = 40, ESCAPE = 41, BACKSPACE = 42, TAB = 43, SPACE = 44, MINUS = 45, EQUALS = 46,
    LEFT_BRACKET = 47, RIGHT_BRACKET = 48, BACKSLASH = 49, SEMICOLON = 51, APOSTROPHE = 52, GRAVE = 53,
    COMMA = 54, PERIOD = 55, SLASH = 56, CAPS_LOCK = 57,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    PRINT_SCREEN = 70, SCROLL_LOCK = 71, PAUSE = 72, INSERT = 73, HOME = 74, PAGE_UP = 75, DELETE = 76,
    END = 77, PAGE_DOWN = 78, RIGHT = 79, LEFT = 80, DOWN = 81, UP = 82, NUM_LOCK = 83,
    KP_DIVIDE = 84, KP_MULTIPLY = 85, KP_MINUS = 86, KP_PLUS = 87, KP_ENTER = 88,
    KP_1 = 89, KP_2, KP_3, KP_4, KP_5, KP_6, KP_7, KP_8, KP_9, KP_0 = 98, KP_PERIOD = 99,
    LEFT_CTRL = 224, LEFT_SHIFT = 225, LEFT_ALT = 226, LEFT_META = 227,
    RIGHT_CTRL = 228, RIGHT_SHIFT = 229, RIGHT_ALT = 230, RIGHT_META = 231,
    MAX = 512
};
// The layout-independent name of a physical key ("A", "Left", "Kp 1"), or "" when it has none.
const char* default_name(int physical);
// The key code that a US layout gives for a physical key: the lower-case character for printable
// keys, else the physical code with bit 30 set.
int default_keycode(int physical);
}  // namespace Key

// Gamepad buttons by position (south is the bottom face button), as game controllers report them.
enum class PadButton : int {
    south = 0, east, west, north, back, guide, start, left_stick, right_stick, left_shoulder,
    right_shoulder, dpad_up, dpad_down, dpad_left, dpad_right, misc, count
};
// Sticks run -1..1 (y grows downward); triggers 0..1.
enum class PadAxis : int { left_x = 0, left_y, right_x, right_y, trigger_left, trigger_right, count };

enum class PadType {
    unknown, xbox360, xbox_one, ps3, ps4, ps5, switch_pro, switch_joycon_left, switch_joycon_right,
    switch_joycon_pair, virtual_pad, luna, stadia, shield
};
const char* pad_type_name(PadType t);

enum class MouseButton : int { none = 0, left = 1, middle = 2, right = 3, wheel_up = 4, wheel_down = 5 };

enum class InputEventType : std::uint8_t {
    none, key, mouse_button, mouse_motion, pad_button, pad_axis, touch, touch_drag, action,
    // Text typed while text entry is on (room codes, names): whole characters as the keyboard
    // layout and input method make them, apart from the key events that still come.
    text
};

struct InputEvent {
    InputEventType type = InputEventType::none;
    // Pad number for pad events (0, 1, ...); 0 for the keyboard and the mouse; in a binding, -1 = any pad.
    int device = 0;
    // Keys.
    int physical = 0;          // Key:: position
    int keycode = 0;           // the layout's key
    std::uint32_t unicode = 0; // the typed character, 0 for none
    bool echo = false;         // the platform's auto-repeat
    // Keys, buttons, touches, actions.
    bool pressed = false;
    // Pad buttons (PadButton) and mouse buttons (MouseButton).
    int button = 0;
    // Pad axes (PadAxis) and their value; in a binding, the value's sign is the direction.
    int axis = 0;
    double value = 0.0;
    // Mouse and touch: position in window pixels, motion since the last event.
    double x = 0.0, y = 0.0, dx = 0.0, dy = 0.0;
    int finger = 0;            // touch finger index (0 for the first finger down)
    bool from_touch = false;   // a mouse event made from a touch
    // Synthetic actions.
    std::string action;
    double strength = 0.0;
    // Text: valid UTF-8 without control characters, never empty.
    std::string text;

    static InputEvent key(int physical, bool pressed, bool echo = false, int keycode = 0, std::uint32_t unicode = 0);
    static InputEvent pad_button(int device, PadButton button, bool pressed);
    static InputEvent pad_axis(int device, PadAxis axis, double value);
    static InputEvent mouse_button(MouseButton button, bool pressed, double x, double y);
    static InputEvent mouse_motion(double x, double y, double dx = 0.0, double dy = 0.0);
    static InputEvent touch(int finger, bool pressed, double x, double y);
    static InputEvent touch_drag(int finger, double x, double y, double dx = 0.0, double dy = 0.0);
    static InputEvent make_action(const std::string& action, bool pressed, double strength = -1.0);
    // Typed text, cleaned by clean_text.
    static InputEvent make_text(const std::string& text);
    // Keeps the printable characters of valid UTF-8: malformed sequences, overlong forms, surrogates
    // and control characters (C0, DEL, C1) are dropped.
    static std::string clean_text(const std::string& utf8);

    bool is_key() const { return type == InputEventType::key; }
    bool is_pad() const { return type == InputEventType::pad_button || type == InputEventType::pad_axis; }
    bool is_mouse() const { return type == InputEventType::mouse_button || type == InputEventType::mouse_motion; }
    bool is_touch() const { return type == InputEventType::touch || type == InputEventType::touch_drag; }
    bool is_text() const { return type == InputEventType::text; }
    // A press of a key, button, touch or action (axis events are judged through actions).
    bool is_press() const { return pressed && !echo; }
    // Same kind and same source (key, pad button, axis and direction, mouse button, action).
    bool same_binding(const InputEvent& other) const;
    // A short text for logs and tests: "key A down", "pad 1 button south up", "pad 0 axis left_x -1.00",
    // "text \"AB\"".
    std::string describe() const;
};

}  // namespace velmora
