// Browser key codes to USB HID positions.
#include "platform/input/html5_keys.h"

#include <utility>

#include "platform/input/input_event.h"

namespace velmora::Html5Keys {

namespace {

// The names that follow no pattern: physical_of() works out letters, digits, keypad digits and
// function keys by arithmetic and scans this table last. Names must match the browser's spelling
// exactly, case included. A code with neither a pattern nor an entry here comes out as 0.
const std::pair<std::string_view, int> NAMED[] = {
    {"Enter", Key::ENTER}, {"Escape", Key::ESCAPE}, {"Backspace", Key::BACKSPACE}, {"Tab", Key::TAB},
    {"Space", Key::SPACE}, {"Minus", Key::MINUS}, {"Equal", Key::EQUALS}, {"BracketLeft", Key::LEFT_BRACKET},
    {"BracketRight", Key::RIGHT_BRACKET}, {"Backslash", Key::BACKSLASH}, {"Semicolon", Key::SEMICOLON},
    {"Quote", Key::APOSTROPHE}, {"Backquote", Key::GRAVE}, {"Comma", Key::COMMA}, {"Period", Key::PERIOD},
    {"Slash", Key::SLASH}, {"CapsLock", Key::CAPS_LOCK}, {"PrintScreen", Key::PRINT_SCREEN},
    {"ScrollLock", Key::SCROLL_LOCK}, {"Pause", Key::PAUSE}, {"Insert", Key::INSERT}, {"Home", Key::HOME},
    {"PageUp", Key::PAGE_UP}, {"Delete", Key::DELETE}, {"End", Key::END}, {"PageDown", Key::PAGE_DOWN},
    {"ArrowRight", Key::RIGHT}, {"ArrowLeft", Key::LEFT}, {"ArrowDown", Key::DOWN}, {"ArrowUp", Key::UP},
    {"NumLock", Key::NUM_LOCK}, {"NumpadDivide", Key::KP_DIVIDE}, {"NumpadMultiply", Key::KP_MULTIPLY},
    {"NumpadSubtract", Key::KP_MINUS}, {"NumpadAdd", Key::KP_PLUS}, {"NumpadEnter", Key::KP_ENTER},
    {"NumpadDecimal", Key::KP_PERIOD}, {"ControlLeft", Key::LEFT_CTRL}, {"ShiftLeft", Key::LEFT_SHIFT},
    {"AltLeft", Key::LEFT_ALT}, {"MetaLeft", Key::LEFT_META}, {"ControlRight", Key::RIGHT_CTRL},
    {"ShiftRight", Key::RIGHT_SHIFT}, {"AltRight", Key::RIGHT_ALT}, {"MetaRight", Key::RIGHT_META},
};

int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

}  // namespace

int physical_of(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return Key::A + (code[3] - 'A');
    // The key positions run from 1 to 9 and then 0, so 0 is picked on its own, here and for the
    // keypad: "Digit4" gives NUM_1 + 3.
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && digit(code[5]) >= 0)
        return code[5] == '0' ? Key::NUM_0 : Key::NUM_1 + (code[5] - '1');
    // Longer keypad names such as "NumpadAdd" fail the length test and go on to the table.
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && digit(code[6]) >= 0)
        return code[6] == '0' ? Key::KP_0 : Key::KP_1 + (code[6] - '1');
    // "F12" reads as 1 * 10 + 2 = 12 and gives F1 + 11, while "F0" and "F13" give 0. Returning
    // without a look at the table loses nothing, as no name in it starts with F.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) {
            if (digit(c) < 0) return 0;
            n = n * 10 + digit(c);
        }
        return n >= 1 && n <= 12 ? Key::F1 + (n - 1) : 0;
    }
    for (const auto& [name, key] : NAMED)
        if (name == code) return key;
    return 0;
}

}  // namespace velmora::Html5Keys
