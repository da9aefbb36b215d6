// Browser events to platform input events.
#include "platform/input/html5_input.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/app/html5_event.h"
#include "platform/input/input.h"

namespace velmora {

namespace {

// The standard pad layout's buttons in our order (triggers 6 and 7 are axes here).
PadButton button_of(int b) {
    // PadButton::count means "no such button", and handle() drops an event that maps to it.
    switch (b) {
        case 0: return PadButton::south;
        case 1: return PadButton::east;
        case 2: return PadButton::west;
        case 3: return PadButton::north;
        case 4: return PadButton::left_shoulder;
        case 5: return PadButton::right_shoulder;
        case 8: return PadButton::back;
        case 9: return PadButton::start;
        case 10: return PadButton::left_stick;
        case 11: return PadButton::right_stick;
        case 12: return PadButton::dpad_up;
        case 13: return PadButton::dpad_down;
        case 14: return PadButton::dpad_left;
        case 15: return PadButton::dpad_right;
        case 16: return PadButton::guide;
        default: return PadButton::count;
    }
}

// Looks the pad up again on each call, as getGamepads() may hand out snapshots. An empty slot or a
// pad without an actuator yields 0, and so does a call that throws. A 1 means the effect was
// requested; nothing waits for it to play.
EM_JS(int, vl_pad_rumble, (int slot, double weak, double strong, double ms), {
    try {
        var p = navigator.getGamepads()[slot];
        var act = p && p.vibrationActuator;
        if (!act || !act.playEffect) return 0;
        act.playEffect("dual-rumble", {duration: ms, weakMagnitude: weak, strongMagnitude: strong});
        return 1;
    } catch (e) { return 0; }
});

EM_JS(int, vl_pad_can_rumble, (int slot), {
    try {
        var p = navigator.getGamepads()[slot];
        return p && p.vibrationActuator ? 1 : 0;
    } catch (e) { return 0; }
});

EM_JS(int, vl_has_touch, (), { return (typeof navigator !== "undefined" && navigator.maxTouchPoints > 0) ? 1 : 0; });

}  // namespace

// input_ must outlive this object, since every pad still connected is reported as gone from here.
// The map is emptied first, so a vibrate() call made while the releases go out finds no slot.
Html5Input::~Html5Input() {
    auto pads = std::move(pads_);
    pads_.clear();
    for (auto& [slot, device] : pads) input_.pad_disconnect(device);
}

// Turns a browser touch identifier, which can be any number, into a small finger index. With
// create, an unknown identifier takes the lowest index not in use: with 7 -> 0 and 9 -> 1 held,
// lifting 7 frees 0 and the next touch gets 0. Without create, an unknown identifier gives -1.
int Html5Input::_finger_index(int id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int idx = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& kv) { return kv.second == idx; })) ++idx;
    fingers_[id] = idx;
    return idx;
}

void Html5Input::handle(const void* event) {
    const Html5Event& ev = *static_cast<const Html5Event*>(event);
    switch (ev.kind) {
        case Html5Event::key:
            input_.feed(InputEvent::key(ev.code, ev.down, ev.repeat, Key::default_keycode(ev.code), ev.unicode));
            // text_entry_ is read after the key event went out, so a listener that ends text entry
            // on this key also keeps its character from being typed. Repeats pass too, so a held
            // key goes on typing.
            if (ev.down && ev.unicode && text_entry_) input_.feed(InputEvent::make_text(std::string(1, static_cast<char>(ev.unicode))));
            break;
        case Html5Event::mouse_button: {
            MouseButton b = ev.code == 0 ? MouseButton::left : ev.code == 1 ? MouseButton::middle
                            : ev.code == 2 ? MouseButton::right : MouseButton::none;
            if (b != MouseButton::none) input_.feed(InputEvent::mouse_button(b, ev.down, ev.x, ev.y));
            break;
        }
        case Html5Event::mouse_move:
            // The deltas are taken against the position input_ still holds, which feed() replaces
            // only afterwards: going from x 100 to 130 gives 30.
            input_.feed(InputEvent::mouse_motion(ev.x, ev.y, ev.x - input_.mouse_x(), ev.y - input_.mouse_y()));
            break;
        case Html5Event::wheel: {
            MouseButton b = ev.y < 0 ? MouseButton::wheel_up : MouseButton::wheel_down;
            // A wheel step has no release of its own, so both are sent at once; otherwise the
            // button would stay held.
            input_.feed(InputEvent::mouse_button(b, true, input_.mouse_x(), input_.mouse_y()));
            input_.feed(InputEvent::mouse_button(b, false, input_.mouse_x(), input_.mouse_y()));
            break;
        }
        case Html5Event::touch_start:
            input_.feed(InputEvent::touch(_finger_index(ev.id, true), true, ev.x, ev.y));
            break;
        case Html5Event::touch_move: {
            int idx = _finger_index(ev.id, false);
            if (idx >= 0) input_.feed(InputEvent::touch_drag(idx, ev.x, ev.y));
            break;
        }
        case Html5Event::touch_end: {
            int idx = _finger_index(ev.id, false);
            if (idx < 0) break;
            fingers_.erase(ev.id);
            input_.feed(InputEvent::touch(idx, false, ev.x, ev.y));
            break;
        }
        case Html5Event::pad_connected: {
            if (pads_.count(ev.id)) break;
            PadInfo info;
            // The number comes from what is free, not from the slot: a first pad in slot 2 still
            // becomes device 0.
            info.device = input_.free_pad_number();
            // strnlen stops at the array's end, so a name that fills it needs no terminator.
            info.name = std::string(ev.name, strnlen(ev.name, sizeof ev.name));
            info.has_rumble = vl_pad_can_rumble(ev.id) != 0;
            pads_[ev.id] = info.device;
            input_.pad_connect(info);
            break;
        }
        case Html5Event::pad_disconnected: {
            auto it = pads_.find(ev.id);
            if (it == pads_.end()) break;
            int device = it->second;
            // Erased before input_ sends the releases, so a rumble request made by a listener no
            // longer reaches the slot.
            pads_.erase(it);
            input_.pad_disconnect(device);
            break;
        }
        case Html5Event::pad_button: {
            auto it = pads_.find(ev.id);
            PadButton b = button_of(ev.code);
            if (it != pads_.end() && b != PadButton::count) input_.feed(InputEvent::pad_button(it->second, b, ev.down));
            break;
        }
        case Html5Event::pad_axis: {
            auto it = pads_.find(ev.id);
            if (it == pads_.end() || ev.code < 0 || ev.code >= static_cast<int>(PadAxis::count)) break;
            input_.feed(InputEvent::pad_axis(it->second, static_cast<PadAxis>(ev.code), std::clamp(ev.x, -1.0, 1.0)));
            break;
        }
        case Html5Event::blur:
            // Keys released while the page had no focus never arrive.
            input_.release_all();
            break;
    }
}

// Clamps the strengths to 0..1 and the time to a minute, then turns seconds into the milliseconds
// the browser takes: 0.25 becomes 250. A device that no slot maps to is ignored.
void Html5Input::vibrate(int device, double weak, double strong, double seconds) {
    for (auto& [slot, dev] : pads_)
        if (dev == device)
            vl_pad_rumble(slot, std::clamp(weak, 0.0, 1.0), std::clamp(strong, 0.0, 1.0),
                          std::clamp(seconds, 0.0, 60.0) * 1000.0);
}

bool Html5Input::has_touchscreen() const { return vl_has_touch() != 0; }

// CSS counts 96 pixels to the inch, so a pixel ratio of 2 gives 192. The ratio follows page zoom
// too, so this is no measure of the real panel.
double Html5Input::screen_dpi() const { return 96.0 * emscripten_get_device_pixel_ratio(); }

}  // namespace velmora

#endif
