// The input state and its event chain.
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/app/app.h"
#include "platform/input/input_headless.h"
#ifdef __EMSCRIPTEN__
#include "platform/input/html5_input.h"
#else
#include "platform/input/input_sdl.h"
#endif

namespace velmora {

// The device layer of this build's window backend.
#ifdef __EMSCRIPTEN__
using NativeInput = Html5Input;
// attach() compares this with the name of the app's backend. The device layer gets untyped event
// pointers and casts them, so it is created only for the backend whose events it can read.
static constexpr const char* NATIVE_BACKEND = "html5";
#else
using NativeInput = InputSdl;
static constexpr const char* NATIVE_BACKEND = "sdl";
#endif

// Plugs the input into the loop: native events to the SDL layer, frame counting at each frame's end.
class Input::Hook final : public AppHook {
public:
    // sdl is null when the headless backend is used, and native events are then ignored. Nothing
    // here is owned: Input keeps the device layer alive for as long as the app holds the hook.
    Hook(Input& input, NativeInput* sdl) : input_(input), sdl_(sdl) {}
    void on_native_event(const void* event) override {
        if (sdl_) sdl_->handle(event);
    }
    void on_frame_end(App&) override { input_.end_frame(); }

private:
    Input& input_;
    NativeInput* sdl_;
};

Input::Input() { actions_.add_standard_menu_actions(); }

Input::~Input() {
    // Nobody listens any more: the releases a detaching device layer sends go nowhere.
    subs_.clear();
    // Done here rather than left to the members' own destruction, since a device layer can call
    // back into pads_, states_ and actions_ as it goes.
    detach();
}

// Detaches first, so attaching twice leaves one hook. A backend given to set_backend() is
// replaced. The text entry state is passed on because it may have been switched on before there
// was a backend.
void Input::attach(App& app) {
    detach();
    NativeInput* sdl = nullptr;
    if (std::strcmp(app.backend().name(), NATIVE_BACKEND) == 0) {
        auto s = std::make_unique<NativeInput>(*this);
        sdl = s.get();
        owned_backend_ = std::move(s);
    } else {
        owned_backend_ = std::make_unique<InputHeadless>();
    }
    backend_ = owned_backend_.get();
    backend_->set_text_entry(text_entry_);
    hook_ = std::make_unique<Hook>(*this, sdl);
    app.add_hook(hook_.get());
    app_ = &app;
}

// The hook leaves the app before it is destroyed, and is destroyed before the device layer it
// points to. backend_ is cleared only when it is the owned one, so a caller's own backend stays in
// use. Without an attachment this changes nothing.
void Input::detach() {
    if (app_ && hook_) app_->remove_hook(hook_.get());
    app_ = nullptr;
    hook_.reset();
    if (backend_ == owned_backend_.get()) backend_ = nullptr;
    owned_backend_.reset();
}

// Packs where an event comes from into one number, so that the press and the release of one button
// find the same entry in ActionState::sources. The kind sits in the top byte, with the device from
// bit 24 and the code in the low 24 bits: button 3 of pad 1 is 3 << 56 | 1 << 24 | 3. Keys without
// a physical position go by key code under a kind of their own, so the two numberings cannot
// clash. 0 marks events that hold no action, such as motion and touch.
std::uint64_t Input::source_of(const InputEvent& ev) {
    auto tag = [](std::uint64_t kind, std::uint64_t a, std::uint64_t b) {
        return (kind << 56) | ((a & 0xFFFFFFull) << 24) | (b & 0xFFFFFFull);
    };
    switch (ev.type) {
        case InputEventType::key:
            return ev.physical ? tag(1, 0, static_cast<std::uint64_t>(ev.physical))
                               : tag(2, 0, static_cast<std::uint64_t>(ev.keycode));
        case InputEventType::pad_button:
            return tag(3, static_cast<std::uint64_t>(ev.device), static_cast<std::uint64_t>(ev.button));
        case InputEventType::pad_axis:
            return tag(4, static_cast<std::uint64_t>(ev.device), static_cast<std::uint64_t>(ev.axis));
        case InputEventType::mouse_button:
            return tag(5, 0, static_cast<std::uint64_t>(ev.button));
        case InputEventType::action:
            return tag(6, 0, 0);
        default:
            return 0;
    }
}

void Input::_update_devices(const InputEvent& ev) {
    switch (ev.type) {
        case InputEventType::key:
            if (ev.pressed) keys_.insert(ev.physical);
            else keys_.erase(ev.physical);
            break;
        case InputEventType::mouse_button:
            if (ev.pressed) mouse_buttons_.insert(ev.button);
            else mouse_buttons_.erase(ev.button);
            mouse_x_ = ev.x;
            mouse_y_ = ev.y;
            break;
        case InputEventType::mouse_motion:
            mouse_x_ = ev.x;
            mouse_y_ = ev.y;
            break;
        case InputEventType::pad_button:
            // An event from a device that was never reported still makes an entry, with connected
            // false: its buttons can be queried, but connected_pads() leaves it out.
            if (ev.button >= 0 && ev.button < static_cast<int>(PadButton::count))
                pads_[ev.device].buttons[static_cast<std::size_t>(ev.button)] = ev.pressed;
            break;
        case InputEventType::pad_axis:
            // std::clamp would let NaN through, so a value that is not finite counts as a centred
            // axis.
            if (ev.axis >= 0 && ev.axis < static_cast<int>(PadAxis::count))
                pads_[ev.device].axes[static_cast<std::size_t>(ev.axis)] =
                    std::isfinite(ev.value) ? std::clamp(ev.value, -1.0, 1.0) : 0.0;
            break;
        case InputEventType::touch:
            if (ev.pressed) fingers_[ev.finger] = {ev.x, ev.y};
            else fingers_.erase(ev.finger);
            break;
        case InputEventType::touch_drag:
            // A drag puts no finger down; without its touch it is ignored.
            if (fingers_.count(ev.finger)) fingers_[ev.finger] = {ev.x, ev.y};
            break;
        default:
            break;
    }
}

void Input::_update_actions(const InputEvent& ev) {
    if (ev.echo) return;  // an auto-repeat changes nothing that is held
    const std::uint64_t src = source_of(ev);
    if (src == 0) return;
    // What an erased action held is forgotten, so it comes back released.
    for (auto it = states_.begin(); it != states_.end();)
        it = actions_.has_action(it->first) ? std::next(it) : states_.erase(it);
    for (const std::string& name : actions_.actions()) {
        Actions::Match m = actions_.match(ev, name);
        if (!m.matched) {
            // A source unbound while it held the action lets go with its next event, or it would stick.
            auto held = states_.find(name);
            // Synthetic events share one source number, so an action event naming another action
            // must not release this one.
            if (ev.type == InputEventType::action || held == states_.end() || !held->second.sources.count(src))
                continue;
            m.pressed = false;
        }
        ActionState& st = states_[name];
        // Each source keeps its own strength, so letting go of one leaves the others: a key at 1
        // and a stick at 0.4 give 1, then 0.4 once the key is up. A held axis that moves just
        // overwrites its entry.
        if (m.pressed) st.sources[src] = m.strength;
        else st.sources.erase(src);
        bool was = st.pressed;
        st.pressed = !st.sources.empty();
        st.strength = 0.0;
        for (const auto& kv : st.sources) st.strength = std::max(st.strength, kv.second);
        // Stamped only on the change, so a second source joining in is not a new press.
        if (st.pressed && !was) {
            st.press_frame = frame_;
            st.press_tick = tick_clock();
        }
        if (!st.pressed && was) st.release_frame = frame_;
    }
}

void Input::_dispatch(const InputEvent& ev) {
    // A copy: listeners may add or remove listeners while they run.
    std::vector<Sub> subs = subs_;
    for (const Sub& s : subs) {
        // A listener removed earlier in this round is not called, and one added during it first
        // hears the next event. The first to return true ends the round.
        bool still = std::any_of(subs_.begin(), subs_.end(), [&](const Sub& x) { return x.id == s.id; });
        if (still && s.fn && s.fn(ev)) return;
    }
}

void Input::set_backend(InputBackend* backend) {
    backend_ = backend;
    if (backend_) backend_->set_text_entry(text_entry_);
}

void Input::start_text_entry() {
    text_entry_ = true;
    if (backend_) backend_->set_text_entry(true);
}

void Input::stop_text_entry() {
    text_entry_ = false;
    if (backend_) backend_->set_text_entry(false);
}

void Input::set_text_entry_area(double x, double y, double w, double h) {
    // One number that is not finite discards the whole request, while a negative size just becomes
    // 0.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return;
    if (backend_) backend_->set_text_entry_area(x, y, std::max(w, 0.0), std::max(h, 0.0));
}

void Input::feed(const InputEvent& ev) {
    if (ev.type == InputEventType::none) return;
    if (ev.type == InputEventType::text) {
        // Text holds nothing down and binds no action: it only goes to the listeners, cleaned, and
        // only while a field wants it.
        if (!text_entry_) return;
        InputEvent clean = ev;
        clean.text = InputEvent::clean_text(ev.text);
        if (!clean.text.empty()) _dispatch(clean);
        return;
    }
    // State comes before listeners, so one that asks is_action_pressed() finds this event already
    // counted, and one that consumes the event does not keep it from the actions.
    _update_devices(ev);
    _update_actions(ev);
    _dispatch(ev);
    // Happens even when a listener consumed the touch. The event made here is a mouse event, so
    // the nested feed() does not come back to this step; from_touch marks it for listeners.
    if (emulate_mouse_from_touch && ev.finger == 0) {
        if (ev.type == InputEventType::touch) {
            InputEvent m = InputEvent::mouse_button(MouseButton::left, ev.pressed, ev.x, ev.y);
            m.from_touch = true;
            feed(m);
        } else if (ev.type == InputEventType::touch_drag) {
            InputEvent m = InputEvent::mouse_motion(ev.x, ev.y, ev.dx, ev.dy);
            m.from_touch = true;
            feed(m);
        }
    }
}

// All synthetic presses of an action are one source, so they do not add up: two presses are undone
// by one release.
void Input::action_press(const std::string& action, double strength) {
    feed(InputEvent::make_action(action, true, std::clamp(strength, 0.0, 1.0)));
}

void Input::action_release(const std::string& action) { feed(InputEvent::make_action(action, false, 0.0)); }

const Input::ActionState* Input::_state(const std::string& action) const {
    // An erased action answers as released even before the next event tidies its state away.
    if (!actions_.has_action(action)) return nullptr;
    auto it = states_.find(action);
    return it == states_.end() ? nullptr : &it->second;
}

bool Input::is_action_pressed(const std::string& action) const {
    const ActionState* st = _state(action);
    return st && st->pressed;
}

// Compares frames and not the held state, so a tap pressed and released within one frame still
// answers true until end_frame().
bool Input::is_action_just_pressed(const std::string& action) const {
    const ActionState* st = _state(action);
    return st && st->press_frame == frame_;
}

std::uint64_t Input::tick_clock() const { return app_ ? app_->ticks_done() : manual_ticks_; }

// Pressed with the clock at 10, the action is seen by the tick at 11 and not by the one at 12; a
// frame without ticks leaves it waiting. The test against ~0ull is for an action never pressed, as
// ~0ull + 1 wraps to 0 and would equal a clock still at 0.
bool Input::is_action_just_pressed_tick(const std::string& action) const {
    const ActionState* st = _state(action);
    // The app counts a tick before running its callbacks, so the first tick after the press sees
    // the clock one past the press's stamp.
    return st && st->press_tick != ~0ull && st->press_tick + 1 == tick_clock();
}

bool Input::is_action_just_released(const std::string& action) const {
    const ActionState* st = _state(action);
    return st && st->release_frame == frame_;
}

double Input::action_strength(const std::string& action) const {
    const ActionState* st = _state(action);
    return st ? st->strength : 0.0;
}

// Changes the state without feeding events: listeners hear no releases, but
// is_action_just_released() answers true this frame for what was held. Pads stay connected and the
// mouse keeps its position.
void Input::release_all() {
    for (auto& [name, st] : states_) {
        if (st.pressed) st.release_frame = frame_;
        st.pressed = false;
        st.strength = 0.0;
        st.sources.clear();
    }
    keys_.clear();
    mouse_buttons_.clear();
    fingers_.clear();
    for (auto& [dev, pad] : pads_) {
        pad.buttons.fill(false);
        pad.axes.fill(0.0);
    }
}

bool Input::event_is_action(const InputEvent& ev, const std::string& action) const {
    return actions_.match(ev, action).matched;
}

bool Input::event_is_action_pressed(const InputEvent& ev, const std::string& action, bool allow_echo) const {
    // Auto-repeats are refused unless asked for, so a held key counts once.
    if (ev.echo && !allow_echo) return false;
    Actions::Match m = actions_.match(ev, action);
    return m.matched && m.pressed;
}

bool Input::event_is_action_released(const InputEvent& ev, const std::string& action) const {
    Actions::Match m = actions_.match(ev, action);
    return m.matched && !m.pressed;
}

// Goes in before the first listener of lower priority, and so after its equals: adding 5 to 10, 5,
// 0 gives 10, 5, 5, 0. The id returned is the one remove_listener() takes; ids count up from 1 and
// are not reused after a removal.
int Input::add_listener(Listener fn, int priority) {
    Sub s{next_sub_++, priority, std::move(fn)};
    auto pos = std::find_if(subs_.begin(), subs_.end(), [&](const Sub& x) { return x.priority < priority; });
    subs_.insert(pos, std::move(s));
    return next_sub_ - 1;
}

void Input::remove_listener(int id) {
    subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [&](const Sub& s) { return s.id == id; }), subs_.end());
}

bool Input::is_key_pressed(int physical) const { return keys_.count(physical) > 0; }

bool Input::is_mouse_button_pressed(MouseButton b) const { return mouse_buttons_.count(static_cast<int>(b)) > 0; }

bool Input::is_pad_button_pressed(int device, PadButton b) const {
    auto it = pads_.find(device);
    int i = static_cast<int>(b);
    return it != pads_.end() && i >= 0 && i < static_cast<int>(PadButton::count) &&
           it->second.buttons[static_cast<std::size_t>(i)];
}

double Input::pad_axis(int device, PadAxis a) const {
    auto it = pads_.find(device);
    int i = static_cast<int>(a);
    if (it == pads_.end() || i < 0 || i >= static_cast<int>(PadAxis::count)) return 0.0;
    return it->second.axes[static_cast<std::size_t>(i)];
}

bool Input::pad_connected(int device) const {
    auto it = pads_.find(device);
    return it != pads_.end() && it->second.connected;
}

std::vector<int> Input::connected_pads() const {
    std::vector<int> out;
    for (const auto& [dev, pad] : pads_)
        if (pad.connected) out.push_back(dev);
    return out;
}

std::string Input::pad_name(int device) const {
    auto it = pads_.find(device);
    return it != pads_.end() && it->second.connected ? it->second.info.name : std::string();
}

PadType Input::pad_type(int device) const {
    auto it = pads_.find(device);
    return it != pads_.end() && it->second.connected ? it->second.info.type : PadType::unknown;
}

bool Input::pad_has_rumble(int device) const {
    auto it = pads_.find(device);
    return it != pads_.end() && it->second.connected && it->second.info.has_rumble;
}

void Input::pad_connect(const PadInfo& pad) {
    // An entry already made by the device's events keeps its buttons and axes.
    PadState& st = pads_[pad.device];
    st.info = pad;
    st.connected = true;
}

void Input::pad_disconnect(int device) {
    auto it = pads_.find(device);
    if (it == pads_.end()) return;
    // Releases first, so actions held by this pad let go and listeners hear it.
    PadState st = it->second;
    for (int b = 0; b < static_cast<int>(PadButton::count); ++b)
        if (st.buttons[static_cast<std::size_t>(b)]) feed(InputEvent::pad_button(device, static_cast<PadButton>(b), false));
    for (int a = 0; a < static_cast<int>(PadAxis::count); ++a)
        if (st.axes[static_cast<std::size_t>(a)] != 0.0) feed(InputEvent::pad_axis(device, static_cast<PadAxis>(a), 0.0));
    // Erased last, because each feed() above would make the entry again. The loops read the copy
    // st, since feeding the releases changes the original.
    pads_.erase(device);
    vibration_.erase(device);
}

// Stops at the first gap: with 0 and 2 connected it gives 1. An entry that is not connected counts
// as free.
int Input::free_pad_number() const {
    int n = 0;
    while (pad_connected(n)) ++n;
    return n;
}

// The request is recorded as cleaned, with or without a backend: a strength of 1.5 becomes 1, NaN
// becomes 0 and 90 seconds become 60.
void Input::vibrate(int device, double weak, double strong, double seconds) {
    auto clean = [](double v, double hi) { return std::isfinite(v) ? std::clamp(v, 0.0, hi) : 0.0; };
    Vibration v{device, clean(weak, 1.0), clean(strong, 1.0), clean(seconds, 60.0)};
    vibration_[device] = v;
    if (backend_) backend_->vibrate(device, v.weak, v.strong, v.seconds);
}

Vibration Input::last_vibration(int device) const {
    auto it = vibration_.find(device);
    // Also the answer after a disconnect, which drops the record.
    if (it == vibration_.end()) return Vibration{device, 0.0, 0.0, 0.0};
    return it->second;
}

std::string Input::key_name(int physical) const {
    if (backend_) {
        std::string n = backend_->key_name(physical);
        if (!n.empty()) return n;
    }
    return Key::default_name(physical);
}

std::vector<int> Input::touches() const {
    std::vector<int> out;
    for (const auto& kv : fingers_) out.push_back(kv.first);
    return out;
}

}  // namespace velmora
