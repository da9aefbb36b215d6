// Input events: constructors, key names and descriptions.
#include "platform/input/input_event.h"

#include <cstdio>

namespace velmora {

namespace Key {

// Builds InputEvent values from raw input facts, compares them and prints them. The static
// builders start from a default event and set the fields their type uses, so the rest keep their
// zero defaults. Key events that come without a key code borrow one from the physical key tables,
// and typed text goes through a UTF-8 filter before it is stored. No state is kept between calls,
// as the tables are constant, so calls can come in any order.
const char* default_name(int k) {
    static const char* const LETTERS[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const DIGITS[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    static const char* const KP[] = {"Kp 1", "Kp 2", "Kp 3", "Kp 4", "Kp 5", "Kp 6", "Kp 7", "Kp 8", "Kp 9", "Kp 0"};
    static const char* const FN[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    // The range checks index by offset, so each table must keep the order of its run in the Key
    // enum: position 6 gives LETTERS[2], "C".
    if (k >= A && k <= Z) return LETTERS[k - A];
    // NUM_0 follows NUM_9 in the enum, which is why "0" is the last entry: position 39 gives
    // DIGITS[9].
    if (k >= NUM_1 && k <= NUM_0) return DIGITS[k - NUM_1];
    if (k >= KP_1 && k <= KP_0) return KP[k - KP_1];
    if (k >= F1 && k <= F12) return FN[k - F1];
    switch (k) {
        case ENTER: return "Enter";
        case ESCAPE: return "Escape";
        case BACKSPACE: return "Backspace";
        case TAB: return "Tab";
        case SPACE: return "Space";
        case MINUS: return "-";
        case EQUALS: return "=";
        case LEFT_BRACKET: return "[";
        case RIGHT_BRACKET: return "]";
        case BACKSLASH: return "\\";
        case SEMICOLON: return ";";
        case APOSTROPHE: return "'";
        case GRAVE: return "`";
        case COMMA: return ",";
        case PERIOD: return ".";
        case SLASH: return "/";
        case CAPS_LOCK: return "CapsLock";
        case PRINT_SCREEN: return "PrintScreen";
        case SCROLL_LOCK: return "ScrollLock";
        case PAUSE: return "Pause";
        case INSERT: return "Insert";
        case HOME: return "Home";
        case PAGE_UP: return "PageUp";
        case DELETE: return "Delete";
        case END: return "End";
        case PAGE_DOWN: return "PageDown";
        case RIGHT: return "Right";
        case LEFT: return "Left";
        case DOWN: return "Down";
        case UP: return "Up";
        case NUM_LOCK: return "NumLock";
        case KP_DIVIDE: return "Kp /";
        case KP_MULTIPLY: return "Kp *";
        case KP_MINUS: return "Kp -";
        case KP_PLUS: return "Kp +";
        case KP_ENTER: return "Kp Enter";
        case KP_PERIOD: return "Kp .";
        case LEFT_CTRL: return "Ctrl";
        case LEFT_SHIFT: return "Shift";
        case LEFT_ALT: return "Alt";
        case LEFT_META: return "Meta";
        case RIGHT_CTRL: return "Right Ctrl";
        case RIGHT_SHIFT: return "Right Shift";
        case RIGHT_ALT: return "Right Alt";
        case RIGHT_META: return "Right Meta";
        // No name is an empty string rather than null, so describe can look at the first character
        // without a null check.
        default: return "";
    }
}

int default_keycode(int k) {
    if (k >= A && k <= Z) return 'a' + (k - A);
    if (k >= NUM_1 && k <= NUM_9) return '1' + (k - NUM_1);
    // Zero sits after nine in the enum, so the offset from '1' would give ':' here; it needs its
    // own line.
    if (k == NUM_0) return '0';
    switch (k) {
        case ENTER: return '\r';
        case ESCAPE: return 27;
        case BACKSPACE: return 8;
        case TAB: return '\t';
        case SPACE: return ' ';
        case MINUS: return '-';
        case EQUALS: return '=';
        case LEFT_BRACKET: return '[';
        case RIGHT_BRACKET: return ']';
        case BACKSLASH: return '\\';
        case SEMICOLON: return ';';
        case APOSTROPHE: return '\'';
        case GRAVE: return '`';
        case COMMA: return ',';
        case PERIOD: return '.';
        case SLASH: return '/';
        // Setting bit 30 keeps these codes clear of the character codes: F1, position 58, becomes
        // 1073741882. Keypad keys also land here. Zero and negative positions give 0, which means
        // no key code.
        default: return k > 0 ? (k | (1 << 30)) : 0;
    }
}

}  // namespace Key

const char* pad_type_name(PadType t) {
    switch (t) {
        case PadType::xbox360: return "xbox360";
        case PadType::xbox_one: return "xbox_one";
        case PadType::ps3: return "ps3";
        case PadType::ps4: return "ps4";
        case PadType::ps5: return "ps5";
        case PadType::switch_pro: return "switch_pro";
        case PadType::switch_joycon_left: return "switch_joycon_left";
        case PadType::switch_joycon_right: return "switch_joycon_right";
        case PadType::switch_joycon_pair: return "switch_joycon_pair";
        case PadType::virtual_pad: return "virtual";
        case PadType::luna: return "luna";
        case PadType::stadia: return "stadia";
        case PadType::shield: return "shield";
        // Leaves the switch for the shared return below, which also catches a value outside the
        // enumerators. With no default label, a compiler can warn when a new pad type lacks a
        // name.
        case PadType::unknown: break;
    }
    return "unknown";
}

InputEvent InputEvent::key(int physical, bool pressed, bool echo, int keycode, std::uint32_t unicode) {
    InputEvent e;
    e.type = InputEventType::key;
    e.physical = physical;
    // Zero counts as "not given": key(Key::A, true) ends up with the code 97, 'a'.
    e.keycode = keycode ? keycode : Key::default_keycode(physical);
    e.unicode = unicode;
    e.pressed = pressed;
    e.echo = echo;
    return e;
}

InputEvent InputEvent::pad_button(int device, PadButton button, bool pressed) {
    InputEvent e;
    e.type = InputEventType::pad_button;
    e.device = device;
    e.button = static_cast<int>(button);
    e.pressed = pressed;
    // The value mirrors the pressed flag, so a button can be read as an axis that is either 0 or
    // 1.
    e.value = pressed ? 1.0 : 0.0;
    return e;
}

InputEvent InputEvent::pad_axis(int device, PadAxis axis, double value) {
    InputEvent e;
    e.type = InputEventType::pad_axis;
    e.device = device;
    e.axis = static_cast<int>(axis);
    // The pressed flag stays false however far the axis moves, so is_press never holds for an axis
    // event.
    e.value = value;
    return e;
}

namespace {

// A mouse or touch event of the given type at x,y, moved by dx,dy since the last one.
InputEvent pointer_at(InputEventType type, double x, double y, double dx = 0.0, double dy = 0.0) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.dx = dx;
    e.dy = dy;
    return e;
}

}  // namespace

InputEvent InputEvent::mouse_button(MouseButton button, bool pressed, double x, double y) {
    // The motion is left at zero, since a click has a place but no movement.
    InputEvent e = pointer_at(InputEventType::mouse_button, x, y);
    e.button = static_cast<int>(button);
    e.pressed = pressed;
    return e;
}

InputEvent InputEvent::mouse_motion(double x, double y, double dx, double dy) {
    return pointer_at(InputEventType::mouse_motion, x, y, dx, dy);
}

InputEvent InputEvent::touch(int finger, bool pressed, double x, double y) {
    InputEvent e = pointer_at(InputEventType::touch, x, y);
    e.finger = finger;
    e.pressed = pressed;
    return e;
}

InputEvent InputEvent::touch_drag(int finger, double x, double y, double dx, double dy) {
    InputEvent e = pointer_at(InputEventType::touch_drag, x, y, dx, dy);
    e.finger = finger;
    return e;
}

InputEvent InputEvent::make_action(const std::string& action, bool pressed, double strength) {
    InputEvent e;
    e.type = InputEventType::action;
    e.action = action;
    e.pressed = pressed;
    // A negative strength, the default, means "derive it": 1 for a press, 0 for a release. An
    // explicit 0.0 is kept even when pressed is true.
    e.strength = strength >= 0.0 ? strength : (pressed ? 1.0 : 0.0);
    return e;
}

InputEvent InputEvent::make_text(const std::string& text) {
    InputEvent e;
    e.type = InputEventType::text;
    e.text = clean_text(text);
    return e;
}

// Walks the bytes once: the lead byte gives the length, the continuation bytes complete the code
// point, and the original bytes are copied only if it passes the checks. So "a\tb" becomes "ab".
std::string InputEvent::clean_text(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    // The bound is tested before the byte is read, so a sequence cut off at the end of the string
    // counts as malformed instead of reading past it.
    auto cont = [&](std::size_t i) { return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = 0;
        std::size_t n = 0;
        // The lead byte ranges leave out 0xC0, 0xC1 and all above 0xF4, which can't start a valid
        // character; n then stays 0.
        if (b < 0x80) { cp = b; n = 1; }
        else if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) { cp = b & 0x1Fu; n = 2; }
        else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) { cp = b & 0x0Fu; n = 3; }
        else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) { cp = b & 0x07u; n = 4; }
        if (n == 0) {
            ++i;  // a stray or malformed byte
            continue;
        }
        // Each continuation byte adds six bits: E2 82 AC starts with 2, goes to 130, then to 8364,
        // which is U+20AC.
        for (std::size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        // Indexed by sequence length, to refuse characters written longer than they need: E0 80 80
        // decodes to 0, below the 0x800 that three bytes must reach.
        static constexpr std::uint32_t MIN_OF_LEN[5] = {0, 0, 0x80, 0x800, 0x10000};
        bool ok = cp >= MIN_OF_LEN[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
        if (ok && !control) out.append(s, i, n);
        // A well-formed character is stepped over whole, even a dropped control character. A bad
        // one loses only its lead byte; its continuation bytes match no lead range and are then
        // skipped one by one, so valid text after it survives.
        i += ok ? n : 1;
    }
    return out;
}

bool InputEvent::same_binding(const InputEvent& o) const {
    if (type != o.type) return false;
    switch (type) {
        case InputEventType::key:
            // This event's position decides the test: if it is nonzero the positions must match,
            // otherwise the layout's key codes are compared.
            return physical ? physical == o.physical : keycode == o.keycode;
        case InputEventType::pad_button:
            // Devices are compared exactly, so the "any pad" value -1 equals only another -1 here
            // and not pad 0.
            return device == o.device && button == o.button;
        case InputEventType::pad_axis:
            // Only the direction counts, not the distance: -0.2 and -1.0 match, 0.5 and -0.5
            // don't. Zero falls on the positive side.
            return device == o.device && axis == o.axis && (value < 0) == (o.value < 0);
        case InputEventType::mouse_button:
            return button == o.button;
        case InputEventType::action:
            return action == o.action;
        // Motion, touches and text aren't bindable sources, so such an event doesn't even match
        // itself.
        default:
            return false;
    }
}

std::string InputEvent::describe() const {
    static const char* const BUTTONS[] = {"south", "east", "west", "north", "back", "guide", "start", "left_stick",
                                          "right_stick", "left_shoulder", "right_shoulder", "dpad_up", "dpad_down",
                                          "dpad_left", "dpad_right", "misc"};
    static const char* const AXES[] = {"left_x", "left_y", "right_x", "right_y", "trigger_left", "trigger_right"};
    // snprintf cuts off what doesn't fit and still terminates. Actions and text have no length
    // limit and return their own strings instead. A new event type needs a case that fills this
    // buffer or returns.
    char buf[160];
    switch (type) {
        case InputEventType::key:
            std::snprintf(buf, sizeof buf, "key %s %s%s", *Key::default_name(physical) ? Key::default_name(physical) : "?",
                          pressed ? "down" : "up", echo ? " echo" : "");
            break;
        case InputEventType::pad_button:
            // The names follow the order of PadButton. The index is checked first because these
            // fields are plain ints that anyone can set; an unknown button prints "?".
            std::snprintf(buf, sizeof buf, "pad %d button %s %s", device,
                          button >= 0 && button < 16 ? BUTTONS[button] : "?", pressed ? "down" : "up");
            break;
        case InputEventType::pad_axis:
            std::snprintf(buf, sizeof buf, "pad %d axis %s %.2f", device, axis >= 0 && axis < 6 ? AXES[axis] : "?", value);
            break;
        case InputEventType::mouse_button:
            // Mouse buttons print as their MouseButton number, so a left press reads "mouse 1 down
            // at 10,20".
            std::snprintf(buf, sizeof buf, "mouse %d %s at %.0f,%.0f", button, pressed ? "down" : "up", x, y);
            break;
        case InputEventType::mouse_motion:
            std::snprintf(buf, sizeof buf, "mouse motion to %.0f,%.0f", x, y);
            break;
        case InputEventType::touch:
            std::snprintf(buf, sizeof buf, "touch %d %s at %.0f,%.0f", finger, pressed ? "down" : "up", x, y);
            break;
        case InputEventType::touch_drag:
            std::snprintf(buf, sizeof buf, "touch %d drag to %.0f,%.0f", finger, x, y);
            break;
        case InputEventType::action:
            return "action " + action + (pressed ? " down" : " up");
        case InputEventType::text:
            return "text \"" + text + "\"";
        case InputEventType::none:
            return "none";
    }
    return buf;
}

}  // namespace velmora
