// The menu input handler: taps on the HUD's hit zones, the gate that steps a held direction at a
// steady pace, and the six flags that every menu, overlay and screen is driven by.
#include <algorithm>
#include <cmath>

#include "game/director/controls.h"
#include "game/director/game.h"
#include "game/director/settings.h"
#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "sim/moves.h"

namespace velmora {

namespace {

constexpr const char* NAV_DIRS[] = {Actions::UI_UP, Actions::UI_DOWN, Actions::UI_LEFT, Actions::UI_RIGHT,
                                    "p1_up",        "p1_down",        "p1_left",        "p1_right",
                                    "p2_up",        "p2_down",        "p2_left",        "p2_right"};

// A stick pushed past PUSH steps once and must fall below REST before it can step again.
constexpr double AXIS_PUSH = 0.55;
constexpr double AXIS_REST = 0.3;

std::string axis_key(const InputEvent& ev) { return std::to_string(ev.device) + ":" + std::to_string(ev.axis); }

bool same_axis(const InputEvent& a, const InputEvent& b) {
    return a.type == InputEventType::pad_axis && b.type == InputEventType::pad_axis && a.device == b.device &&
           a.axis == b.axis;
}

// Index i of a list of n rows, or false when a zone painted for an older list points past it.
bool in_range(int i, size_t n) { return i >= 0 && static_cast<size_t>(i) < n; }

}  // namespace

bool Game::_is_nav_dir(const InputEvent& ev) const {
    for (const char* a : NAV_DIRS)
        if (input->event_is_action(ev, a)) return true;
    return false;
}

bool Game::_is_pause(const InputEvent& ev) const {
    if (ev.type == InputEventType::pad_button && ev.button == static_cast<int>(PadButton::start) && ev.pressed)
        return true;
    if (!input->event_is_action_pressed(ev, Actions::UI_CANCEL)) return false;
    // A button that is also a fight control never pauses: the pad's cancel button is heavy, and
    // heavy must hit, not stop the fight.
    for (int p = 0; p < Controls::PLAYERS; ++p)
        for (const char* c : Controls::CONTROLS)
            if (input->event_is_action(ev, Controls::action_name(p, c))) return false;
    return true;
}

MenuFlags Game::_menu_flags(const InputEvent& ev) const {
    auto on = [&](const char* a) { return input->event_is_action_pressed(ev, a, true); };
    MenuFlags f;
    f.up = on(Actions::UI_UP) || on("p1_up");
    f.down = on(Actions::UI_DOWN) || on("p1_down");
    f.left = on(Actions::UI_LEFT) || on("p1_left");
    f.right = on(Actions::UI_RIGHT) || on("p1_right");
    f.ok = on(Actions::UI_ACCEPT) || on("p1_lp");
    f.back = on(Actions::UI_CANCEL) || on("p1_mp");
    return f;
}

bool Game::_nav_gate(const InputEvent& ev) {
    if (ev.type == InputEventType::pad_axis) {
        const std::string key = axis_key(ev);
        auto it = axis_dir.find(key);
        const int last = it == axis_dir.end() ? 0 : it->second;
        const double v = std::isfinite(ev.value) ? ev.value : 0.0;
        int d = last;
        if (std::fabs(v) >= AXIS_PUSH)
            d = v < 0 ? -1 : 1;
        else if (std::fabs(v) < AXIS_REST)
            d = 0;
        axis_dir[key] = d;
        if (d == last) return false;
        if (d == 0) {
            if (nav_ev && same_axis(*nav_ev, ev)) nav_ev.reset();
            return false;
        }
        if (_is_nav_dir(ev)) {
            nav_ev = ev;
            nav_t = NAV_DELAY;
        }
        return true;
    }
    if (ev.echo) return false;
    if (_is_nav_dir(ev)) {
        if (ev.pressed) {
            nav_ev = ev;
            nav_t = NAV_DELAY;
        } else if (!(nav_ev && nav_ev->type == InputEventType::pad_axis)) {
            nav_ev.reset();
        }
    }
    return true;
}

bool Game::_input(const InputEvent& ev) {
    // 1. Clicks and taps act on the HUD's zone under the pointer, nothing else.
    if (ev.type == InputEventType::mouse_button && ev.button == static_cast<int>(MouseButton::left) && ev.pressed) {
        if (overlay == "touch_layout" || !hud) return false;
        const Vec2 p = app->canvas().to_logical({static_cast<float>(ev.x), static_cast<float>(ev.y)});
        const HitZone z = hud->zone_at(p);
        if (z.empty()) return false;
        _tap(z);
        return true;
    }
    // 2. The gate (repeats and synthetic presses have passed it already).
    if (!nav_repeat && !_nav_gate(ev)) return false;
    // 3. Presses only; an axis event that got through the gate is a push.
    const bool press = ev.type == InputEventType::pad_axis || (ev.pressed && !ev.echo);
    if (!press) return false;
    // 4.
    MenuFlags f = _menu_flags(ev);
    if (menu_probe) menu_probe(f);
    // 5. An open overlay takes everything.
    if (!overlay.empty()) {
        f.back = f.back || _is_pause(ev);
        _overlay_input(f);
        return true;
    }
    // 6.
    if (screen == "title") {
        _title_input(f);
    } else if (screen == "online") {
        _online_input(ev, f);
    } else if (screen == "story") {
        _story_input(f);
    } else if (screen == "select") {
        _select_input(ev, f);
    } else if (screen == "intro" || screen == "victory") {
        if (f.ok || input->event_is_action_pressed(ev, Actions::UI_CANCEL, true)) cine_t = 99.0;
    } else if (screen == "fight" || screen == "seal" || screen == "finish") {
        const bool was = paused;
        _pause_input(ev, f);
        return was || paused;
    } else if (screen == "results") {
        _results_input(ev, f);
    } else {
        return false;
    }
    return true;
}

void Game::_nav_tick(double real) {
    if (!nav_ev) return;
    // The running fight reads its controls itself: a held direction never repeats there.
    if (screen == "fight" && !paused && overlay.empty()) {
        nav_ev.reset();
        return;
    }
    nav_t -= real;
    if (nav_t > 0.0) return;
    // The overshoot carries into the next wait, so the cadence holds at any frame rate instead of
    // losing part of a frame at every repeat; after a long stall it restarts rather than bursting.
    nav_t += NAV_EVERY;
    if (nav_t <= 0.0) nav_t = NAV_EVERY;
    const InputEvent held = *nav_ev;
    const bool was = nav_repeat;
    nav_repeat = true;
    _input(held);
    nav_repeat = was;
}

void Game::_press(const std::string& action) {
    const bool was = nav_repeat;
    nav_repeat = true;
    _input(InputEvent::make_action(action, true, 1.0));
    nav_repeat = was;
}

void Game::_tap(const HitZone& zone) {
    if (sfx) sfx->play("tick", 1.2);
    const std::string& kind = zone.kind;
    const int i = zone.idx;
    if (kind == "title") {
        if (!in_range(i, TITLE_ITEMS.size())) return;
        menu_i = i;
        _press(Actions::UI_ACCEPT);
    } else if (kind == "select") {
        if (!in_range(i, Moves::ORDER.size())) return;
        if (sel_i == i)
            _press(Actions::UI_ACCEPT);
        else
            sel_i = i;
    } else if (kind == "skin") {
        if (in_range(static_cast<int>(sel_i), Moves::ORDER.size())) cycle_skin(Moves::ORDER[sel_i]);
    } else if (kind == "result") {
        if (!in_range(i, result_items().size())) return;
        results_i = i;
        _press(Actions::UI_ACCEPT);
    } else if (kind == "pause") {
        if (!in_range(i, PAUSE_ITEMS.size())) return;
        pause_i = i;
        _press(Actions::UI_ACCEPT);
    } else if (kind == "online") {
        if (!in_range(i, ONLINE_ITEMS.size())) return;
        online_i = i;
        _press(Actions::UI_ACCEPT);
    } else if (kind == "story") {
        _press(Actions::UI_ACCEPT);
    } else if (kind == "tut") {
        if (!in_range(i, 2)) return;
        overlay_i = i;
        _press(Actions::UI_ACCEPT);
    } else if (kind == "scroll") {
        if (!in_range(i, Moves::ORDER.size())) return;
        overlay_i = i;
        _press(Actions::UI_ACCEPT);
    } else if (kind == "settings") {
        if (!settings) return;
        std::vector<std::string> levels(LEVEL_NAMES.begin(), LEVEL_NAMES.end());
        const auto rows = settings->items(stage_ids(), stage_names(), levels);
        if (!in_range(i, rows.size())) return;
        const std::string& value = rows[static_cast<size_t>(i)][1];
        const std::string arrow = "\u25B6";
        const bool opens = value.size() >= arrow.size() && value.compare(value.size() - arrow.size(), arrow.size(), arrow) == 0;
        const bool accept = overlay_i == i || opens || rows[static_cast<size_t>(i)][0] == "BACK";
        overlay_i = i;
        if (accept) _press(Actions::UI_ACCEPT);
    } else if (kind == "settings_dec" || kind == "settings_inc") {
        if (!in_range(i, Settings::ROWS)) return;
        overlay_i = i;
        _press(kind == "settings_dec" ? Actions::UI_LEFT : Actions::UI_RIGHT);
    } else if (kind == "page_prev") {
        _press(Actions::UI_LEFT);
    } else if (kind == "page_next") {
        _press(Actions::UI_RIGHT);
    } else if (kind == "code_key") {
        // The keys are painted only with the entry open; a stale GO must not submit a closed entry.
        if (!online_entry) return;
        if (in_range(i, CODE_ABC.size())) {
            if (code_buf.size() < 4) code_buf += CODE_ABC[static_cast<size_t>(i)];
        } else if (i == 32) {
            if (!code_buf.empty()) code_buf.pop_back();
        } else if (i == 33) {
            if (code_buf.size() == 4) _online_submit();
        }
    } else if (kind == "back") {
        _press(Actions::UI_CANCEL);
    }
}

}  // namespace velmora
