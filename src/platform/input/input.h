// The input state: what is held on every device, pads by device number, actions pressed and their
// strength, and the chain of listeners that sees every event. Backends (SDL, headless) and synthetic
// sources all come in through feed().
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/input/actions.h"
#include "platform/input/input_backend.h"
#include "platform/input/input_event.h"

namespace velmora {

class App;

struct PadInfo {
    int device = 0;
    std::string name;
    PadType type = PadType::unknown;
    bool has_rumble = false;
};

struct Vibration {
    int device = 0;
    double weak = 0.0;
    double strong = 0.0;
    double seconds = 0.0;
};

class Input {
public:
    // A listener returns true to consume an event, so later listeners do not see it.
    using Listener = std::function<bool(const InputEvent&)>;

    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Plugs into the loop: the SDL backend's events when the app runs on SDL, else the headless
    // backend (so tests and unattended runs still get vibration records and key names). Frames are
    // counted at each frame's end, for the "just pressed" queries. Call after app.start(); the app
    // must outlive the attachment (detach() or the input's end undoes it).
    void attach(App& app);
    void detach();
    // Uses a device layer of the caller's (tests); not owned.
    void set_backend(InputBackend* backend);
    InputBackend* backend() const { return backend_; }

    Actions& actions() { return actions_; }
    const Actions& actions() const { return actions_; }

    // One event from a device or a synthetic source: the held state and the actions change, then the
    // listeners see it. A press or release of the first finger is then also fed as a left mouse button
    // event at the same point (and its drags as mouse motion), unless emulate_mouse_from_touch is off.
    void feed(const InputEvent& ev);
    bool emulate_mouse_from_touch = true;

    // Text entry (room codes, names). While it is on, typed text reaches the listeners as text events
    // next to the key events; while it is off, text events are dropped. Off at the start.
    void start_text_entry();
    void stop_text_entry();
    bool text_entry_active() const { return text_entry_; }
    // The field's area in window pixels, for the input method's candidate list.
    void set_text_entry_area(double x, double y, double w, double h);
    // Synthetic typing (tests, the on-screen keyboard): fed as a text event.
    void type_text(const std::string& text) { feed(InputEvent::make_text(text)); }

    // Synthetic actions, fed as action events.
    void action_press(const std::string& action, double strength = 1.0);
    void action_release(const std::string& action);

    // Action queries. An action is held while any of its sources holds it; its strength is the largest.
    bool is_action_pressed(const std::string& action) const;
    // Pressed (or released) during the current frame.
    bool is_action_just_pressed(const std::string& action) const;
    bool is_action_just_released(const std::string& action) const;
    // For fixed-tick code: pressed since the tick before this one, so a press is seen by exactly one
    // tick even when a frame runs two ticks or none.
    bool is_action_just_pressed_tick(const std::string& action) const;
    double action_strength(const std::string& action) const;
    // Releases every action and forgets what is held (focus loss).
    void release_all();

    // How an event bears on an action (for listeners): whether it is the action and pressed.
    bool event_is_action(const InputEvent& ev, const std::string& action) const;
    bool event_is_action_pressed(const InputEvent& ev, const std::string& action, bool allow_echo = false) const;
    bool event_is_action_released(const InputEvent& ev, const std::string& action) const;

    // Listeners: higher priority first, equal priorities in the order added.
    int add_listener(Listener fn, int priority = 0);
    void remove_listener(int id);

    // Devices.
    bool is_key_pressed(int physical) const;
    bool is_mouse_button_pressed(MouseButton b) const;
    double mouse_x() const { return mouse_x_; }
    double mouse_y() const { return mouse_y_; }
    bool is_pad_button_pressed(int device, PadButton b) const;
    double pad_axis(int device, PadAxis a) const;
    // Connected pads by device number, lowest first.
    std::vector<int> connected_pads() const;
    bool pad_connected(int device) const;
    std::string pad_name(int device) const;
    PadType pad_type(int device) const;
    // Whether a connected pad can vibrate; false for a pad that is not there.
    bool pad_has_rumble(int device) const;
    // A backend reports pads coming and going; a pad that goes releases whatever it held.
    void pad_connect(const PadInfo& pad);
    void pad_disconnect(int device);
    // The lowest device number not in use (what a new pad gets).
    int free_pad_number() const;

    // Rumble through the backend; the last request per device is kept.
    void vibrate(int device, double weak, double strong, double seconds);
    void stop_vibration(int device) { vibrate(device, 0.0, 0.0, 0.0); }
    Vibration last_vibration(int device) const;

    // The display name of a physical key: the layout's name when the backend knows it, else the built-in
    // one; "" when the key has no name.
    std::string key_name(int physical) const;
    bool has_touchscreen() const { return backend_ && backend_->has_touchscreen(); }
    double screen_dpi() const { return backend_ ? backend_->screen_dpi() : 0.0; }
    // Touch fingers down now, by finger index.
    std::vector<int> touches() const;

    // Frame counting for the "just" queries; attach() does it at every frame's end.
    void end_frame() { ++frame_; }
    std::uint64_t frame() const { return frame_; }
    // Ticks come from the attached app; without one, a test counts them with end_tick().
    void end_tick() { ++manual_ticks_; }
    std::uint64_t tick_clock() const;

private:
    struct ActionState {
        std::map<std::uint64_t, double> sources;  // what holds the action, with its strength
        bool pressed = false;
        double strength = 0.0;
        std::uint64_t press_frame = ~0ull;
        std::uint64_t release_frame = ~0ull;
        std::uint64_t press_tick = ~0ull;
    };
    struct Sub {
        int id;
        int priority;
        Listener fn;
    };
    struct PadState {
        PadInfo info;
        bool connected = false;
        std::array<bool, static_cast<int>(PadButton::count)> buttons{};
        std::array<double, static_cast<int>(PadAxis::count)> axes{};
    };
    class Hook;

    static std::uint64_t source_of(const InputEvent& ev);
    const ActionState* _state(const std::string& action) const;
    void _update_devices(const InputEvent& ev);
    void _update_actions(const InputEvent& ev);
    void _dispatch(const InputEvent& ev);

    Actions actions_;
    std::map<std::string, ActionState> states_;
    std::vector<Sub> subs_;
    int next_sub_ = 1;
    std::set<int> keys_;
    std::set<int> mouse_buttons_;
    double mouse_x_ = 0.0, mouse_y_ = 0.0;
    std::map<int, PadState> pads_;
    std::map<int, std::pair<double, double>> fingers_;
    std::map<int, Vibration> vibration_;
    std::uint64_t frame_ = 0;
    std::uint64_t manual_ticks_ = 0;
    InputBackend* backend_ = nullptr;
    bool text_entry_ = false;
    std::unique_ptr<InputBackend> owned_backend_;
    std::unique_ptr<Hook> hook_;
    App* app_ = nullptr;
};

}  // namespace velmora
