// SDL events to platform input events; game controllers as numbered pads.
#include "platform/input/input_sdl.h"

#include <algorithm>
#include <cctype>

#include <SDL.h>

#include "platform/input/input.h"

namespace velmora {

namespace {

// Translates SDL events into platform events and feeds them to Input, keeping track of open
// controllers and of fingers that are down. Events enter through handle, which swaps SDL's ids for
// small pad and finger numbers using pads_ and fingers_. A controller must be opened by a
// device-added event before its buttons count, and a finger must go down before its motion or
// release does. Vibration runs the other way, from pad number back to SDL controller, and the
// remaining queries and text entry calls go straight to SDL.
PadType pad_type_of(SDL_GameController* gc) {
    switch (SDL_GameControllerGetType(gc)) {
        case SDL_CONTROLLER_TYPE_XBOX360: return PadType::xbox360;
        case SDL_CONTROLLER_TYPE_XBOXONE: return PadType::xbox_one;
        case SDL_CONTROLLER_TYPE_PS3: return PadType::ps3;
        case SDL_CONTROLLER_TYPE_PS4: return PadType::ps4;
        case SDL_CONTROLLER_TYPE_PS5: return PadType::ps5;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO: return PadType::switch_pro;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT: return PadType::switch_joycon_left;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT: return PadType::switch_joycon_right;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return PadType::switch_joycon_pair;
        case SDL_CONTROLLER_TYPE_VIRTUAL: return PadType::virtual_pad;
        case SDL_CONTROLLER_TYPE_AMAZON_LUNA: return PadType::luna;
        case SDL_CONTROLLER_TYPE_GOOGLE_STADIA: return PadType::stadia;
        case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD: return PadType::shield;
        default: return PadType::unknown;
    }
}

// Window size for turning the normalised touch positions into pixels.
void window_size(std::uint32_t window_id, double& w, double& h) {
    // Tries the event's own window, then the one under the mouse, then the one with the keyboard.
    // Id 0 means the event names no window.
    SDL_Window* win = window_id ? SDL_GetWindowFromID(window_id) : nullptr;
    if (!win) win = SDL_GetMouseFocus();
    if (!win) win = SDL_GetKeyboardFocus();
    int iw = 0, ih = 0;
    if (win) SDL_GetWindowSize(win, &iw, &ih);
    // With no window or an empty size, a fixed size stands in, so touch positions don't all
    // collapse to 0,0.
    w = iw > 0 ? iw : 1280;
    h = ih > 0 ? ih : 720;
}

std::uint32_t typed_char(const SDL_Keysym& ks) {
    SDL_Keycode k = ks.sym;
    // Only printable ASCII gets through. Enter (13) lies below the range, and arrows and function
    // keys, whose codes have bit 30 set, lie far above it.
    if (k < 32 || k > 126) return 0;
    // Shortcuts type nothing: Ctrl+C gives 0, not 'c'.
    if (ks.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return 0;
    // Shift and Caps Lock cancel each other, so the two together give a lower-case letter.
    bool upper = ((ks.mod & KMOD_SHIFT) != 0) != ((ks.mod & KMOD_CAPS) != 0);
    if (k >= 'a' && k <= 'z' && upper) return static_cast<std::uint32_t>(std::toupper(k));
    return static_cast<std::uint32_t>(k);
}

}  // namespace

InputSdl::InputSdl(Input& input) : input_(input) {
    // Mouse clicks must not pose as touches. Touches make mouse events of our own (Input::feed), so
    // SDL's copies of them are skipped below.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Controllers already plugged in arrive as device-added events after this.
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // SDL starts composing text with the window; the game asks for it only while a field is open,
    // so no on-screen keyboard or input method pops up over a fight.
    SDL_StopTextInput();
}

InputSdl::~InputSdl() {
    // The pads go with this layer: a new one numbers them afresh instead of stepping round ghosts.
    auto pads = std::move(pads_);
    // A moved-from map has no promised contents, so it is emptied explicitly. Anything that calls
    // back during the loop, such as vibrate, then finds no pads rather than closed controllers.
    pads_.clear();
    for (auto& [id, pad] : pads) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
        input_.pad_disconnect(pad.device);
    }
    // Comes after the controllers are closed, and only if the start succeeded, because SDL counts
    // subsystem starts and stops.
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputSdl::_open_pad(int joystick_index) {
    if (!SDL_IsGameController(joystick_index)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(joystick_index);
    if (!gc) return;
    // The joystick index can shift as devices come and go; the instance id stays with the device
    // while it is connected, and later events carry it, so it is the key of pads_.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (pads_.count(id)) {
        SDL_GameControllerClose(gc);  // SDL counts opens; ours is already held
        return;
    }
    PadInfo info;
    info.device = input_.free_pad_number();
    // SDL gives null when it knows no name, and a std::string can't be built from null.
    const char* name = SDL_GameControllerName(gc);
    info.name = name ? name : "";
    info.type = pad_type_of(gc);
    info.has_rumble = SDL_GameControllerHasRumble(gc) == SDL_TRUE;
    // Stored before Input hears of the pad, so a vibration requested during pad_connect would
    // already find it.
    pads_[id] = Pad{gc, info.device};
    input_.pad_connect(info);
}

void InputSdl::_close_pad(std::int32_t instance_id) {
    auto it = pads_.find(instance_id);
    // Removals of devices that were never opened here, or are already closed, end at this point.
    if (it == pads_.end()) return;
    // Copied out first, since the erase below destroys the entry and Input is told only
    // afterwards.
    int device = it->second.device;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.controller));
    pads_.erase(it);
    input_.pad_disconnect(device);
}

// Maps SDL's touch and finger ids to a small index that holds until the finger lifts. With create
// false, an unknown finger gives -1 and nothing is stored. With fingers 0 and 1 down, lifting 0
// makes the next new finger 0 again while the other stays 1.
int InputSdl::_finger_index(std::int64_t touch, std::int64_t finger, bool create) {
    auto key = std::make_pair(touch, finger);
    auto it = fingers_.find(key);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest free index, so the first finger down is always 0.
    int idx = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& kv) { return kv.second == idx; })) ++idx;
    fingers_[key] = idx;
    return idx;
}

// The pointer must refer to an SDL_Event; event types without a case are ignored.
void InputSdl::handle(const void* event) {
    const SDL_Event& ev = *static_cast<const SDL_Event*>(event);
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = ev.type == SDL_KEYDOWN;
            // The scancode is passed on unchanged because SDL and Key both number positions by USB
            // HID usage. Releases carry no character.
            InputEvent e = InputEvent::key(static_cast<int>(ev.key.keysym.scancode), down, ev.key.repeat != 0,
                                           static_cast<int>(ev.key.keysym.sym), down ? typed_char(ev.key.keysym) : 0);
            input_.feed(e);
            break;
        }
        case SDL_TEXTINPUT: {
            // A fixed buffer from SDL: read up to its end even without a terminator.
            const char* t = ev.text.text;
            std::size_t n = 0;
            while (n < sizeof ev.text.text && t[n]) ++n;
            input_.feed(InputEvent::make_text(std::string(t, n)));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            MouseButton b = ev.button.button == SDL_BUTTON_LEFT     ? MouseButton::left
                            : ev.button.button == SDL_BUTTON_RIGHT  ? MouseButton::right
                            : ev.button.button == SDL_BUTTON_MIDDLE ? MouseButton::middle
                                                                    : MouseButton::none;
            // Extra buttons, such as the side buttons, have no MouseButton and are dropped.
            if (b == MouseButton::none) break;
            input_.feed(InputEvent::mouse_button(b, ev.type == SDL_MOUSEBUTTONDOWN, ev.button.x, ev.button.y));
            break;
        }
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            input_.feed(InputEvent::mouse_motion(ev.motion.x, ev.motion.y, ev.motion.xrel, ev.motion.yrel));
            break;
        case SDL_MOUSEWHEEL: {
            // Purely sideways scrolling has y 0 and makes no event.
            if (ev.wheel.which == SDL_TOUCH_MOUSEID || ev.wheel.y == 0) break;
            MouseButton b = ev.wheel.y > 0 ? MouseButton::wheel_up : MouseButton::wheel_down;
            // A wheel has no held state, so each event makes a press and a release at once;
            // without the release the button would seem held down. The size of y doesn't matter: 3
            // still gives one click.
            input_.feed(InputEvent::mouse_button(b, true, input_.mouse_x(), input_.mouse_y()));
            input_.feed(InputEvent::mouse_button(b, false, input_.mouse_x(), input_.mouse_y()));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            double w = 0, h = 0;
            window_size(ev.tfinger.windowID, w, h);
            // Touch positions come as fractions of the window: 0.5 across a width of 1280 is pixel
            // 640. The motion below is scaled the same way.
            double x = ev.tfinger.x * w, y = ev.tfinger.y * h;
            if (ev.type == SDL_FINGERDOWN) {
                int idx = _finger_index(ev.tfinger.touchId, ev.tfinger.fingerId, true);
                input_.feed(InputEvent::touch(idx, true, x, y));
            } else if (ev.type == SDL_FINGERUP) {
                int idx = _finger_index(ev.tfinger.touchId, ev.tfinger.fingerId, false);
                if (idx < 0) break;
                // The index is freed before the release is fed, so the next finger down can take
                // it.
                fingers_.erase(std::make_pair(ev.tfinger.touchId, ev.tfinger.fingerId));
                input_.feed(InputEvent::touch(idx, false, x, y));
            } else {
                int idx = _finger_index(ev.tfinger.touchId, ev.tfinger.fingerId, false);
                if (idx < 0) break;
                input_.feed(InputEvent::touch_drag(idx, x, y, ev.tfinger.dx * w, ev.tfinger.dy * h));
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device this field is a joystick index, but for a removed one it is the
            // instance id, hence the different parameters of the two helpers.
            _open_pad(ev.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            _close_pad(ev.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads_.find(ev.cbutton.which);
            // The cast below relies on PadButton following SDL's numbering up to misc; higher
            // ones, such as paddles, are dropped.
            if (it == pads_.end() || ev.cbutton.button >= static_cast<int>(PadButton::count)) break;
            input_.feed(InputEvent::pad_button(it->second.device, static_cast<PadButton>(ev.cbutton.button),
                                               ev.type == SDL_CONTROLLERBUTTONDOWN));
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(ev.caxis.which);
            if (it == pads_.end() || ev.caxis.axis >= static_cast<int>(PadAxis::count)) break;
            // The raw range is lopsided: -32768 / 32767 is slightly below -1, so the clamp brings
            // it back to -1.
            double v = std::clamp(ev.caxis.value / 32767.0, -1.0, 1.0);
            input_.feed(InputEvent::pad_axis(it->second.device, static_cast<PadAxis>(ev.caxis.axis), v));
            break;
        }
        case SDL_WINDOWEVENT:
            // Keys released while another window has focus never arrive.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.release_all();
            break;
        default:
            break;
    }
}

void InputSdl::vibrate(int device, double weak, double strong, double seconds) {
    for (auto& [id, pad] : pads_) {
        if (pad.device != device) continue;
        // SDL takes the low-frequency motor first, which is the strong one. Clamping before the
        // cast keeps the result within 16 bits: 0.5 becomes 32767.
        auto lo = static_cast<Uint16>(std::clamp(strong, 0.0, 1.0) * 65535.0);
        auto hi = static_cast<Uint16>(std::clamp(weak, 0.0, 1.0) * 65535.0);
        // SDL wants milliseconds: 1.5 seconds becomes 1500, and anything over a minute is cut to
        // 60000.
        auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0, 60.0) * 1000.0);
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(pad.controller), lo, hi, ms);
    }
}

std::string InputSdl::key_name(int physical) const {
    // SDL's lookup accepts only real scancodes, and Key::MAX isn't checked here, so the range is
    // tested before the cast.
    if (physical <= 0 || physical >= SDL_NUM_SCANCODES) return "";
    SDL_Keycode k = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(physical));
    // Printable keys show the layout's character; the rest keep the built-in names.
    if (k >= 33 && k <= 126) {
        // The name may live in a buffer that SDL reuses, so it is returned as a string copy. On a
        // French layout, position A gives "Q". Space (32) is outside the range above and keeps its
        // built-in name.
        const char* n = SDL_GetKeyName(k);
        if (n && *n) return n;
    }
    return "";
}

void InputSdl::set_text_entry(bool on) {
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void InputSdl::set_text_entry_area(double x, double y, double w, double h) {
    // Casting a double that doesn't fit an int is undefined, so values are limited to a million
    // either way first.
    auto px = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    SDL_Rect r{px(x), px(y), px(w), px(h)};
    SDL_SetTextInputRect(&r);
}

bool InputSdl::has_touchscreen() const {
    int n = SDL_GetNumTouchDevices();
    // Only direct devices, where the finger touches the picture itself, count; trackpads are
    // reported with other types.
    for (int i = 0; i < n; ++i)
        if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) return true;
    return false;
}

double InputSdl::screen_dpi() const {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    // Asks about the first display only; a nonzero result is SDL's failure code and becomes 0,
    // "unknown".
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0) return 0.0;
    // The vertical density is preferred, with the diagonal one as fallback when it is missing.
    return vdpi > 0 ? vdpi : ddpi;
}

}  // namespace velmora
