// The overlays over any screen (settings, controllers and rebinding, how to play, scrolls, move list,
// credits, the tutorial question, the touch layout), the pause menu of a fight and the double press
// that leaves an online match instead.
#include <algorithm>

#include "game/director/controls.h"
#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/pad_ui.h"
#include "platform/app/app.h"
#include "platform/input/input.h"
#include "sim/match.h"
#include "sim/souls.h"
#include "sim/story.h"

namespace velmora {

namespace {

// The remainder takes the sign of the dividend in C++, so n is added and the remainder taken again
// to bring a step above row 0 back into range: wrap(-1, 11) goes -1, 10, 10. An n of zero or less
// gives 0 instead of a division by zero.
int64_t wrap(int64_t i, int64_t n) { return n > 0 ? ((i % n) + n) % n : 0; }


}  // namespace

// ---------------------------------------------------------------- overlays

void Game::_overlay_input(const MenuFlags& f) {
    // Each branch returns, so a press acts only on the overlay that was open when it arrived.
    // Without that, the ok that opens "controls" from the settings would also reach
    // _controls_input.
    if (overlay == "tut_ask") {
        if (f.up || f.down) {
            overlay_i = overlay_i == 0 ? 1 : 0;
        } else if (f.ok) {
            const int64_t answer = overlay_i;
            // Both answers set the flag and save it; only back leaves the question open.
            if (settings) {
                settings->tutorial_done = true;
                settings->save_cfg();
            }
            overlay.clear();
            // Row 0 starts the tutorial. The other row carries on with the title item kept in
            // tut_after, clamped so that it is a valid index.
            if (answer == 0)
                start_tutorial();
            else
                _title_go(TITLE_ITEMS[static_cast<size_t>(std::clamp<int64_t>(tut_after, 0, TITLE_ITEMS.size() - 1))]);
        } else if (f.back) {
            overlay.clear();   // asked again at the next fight row
        }
        return;
    }
    if (overlay == "touch_layout") {
        if (f.ok || f.back) {
            if (settings) settings->save_cfg();
            _open_overlay("settings");
            // Set after _open_overlay, so the cursor ends on the row that led to the touch layout
            // whatever row the call left it on.
            overlay_i = Settings::ROW_TOUCH;
        }
        return;
    }
    if (overlay == "settings") {
        if (!settings) {
            if (f.back) overlay.clear();
            return;
        }
        const int64_t row = overlay_i;
        // The two rows that open another overlay are tested before the general branch, so ok and
        // right on them never reach settings->change. Left still does.
        if ((f.ok || f.right) && row == Settings::ROW_MAPPING) {
            _open_overlay("controls");
        } else if ((f.ok || f.right) && row == Settings::ROW_TOUCH) {
            _open_overlay("touch_layout");
        } else if (f.up || f.down) {
            overlay_i = wrap(overlay_i + (f.down ? 1 : -1), Settings::ROWS);
        } else if (f.left || f.right || f.ok) {
            // The step is -1 for left, 1 for right and 0 for a plain ok. A true result asks for
            // the overlay to be closed.
            const bool back = settings->change(static_cast<int>(row), f.left ? -1 : f.right ? 1 : 0, *this);
            if (sfx) sfx->play("tick", 1.0 + 0.1 * double(row));
            if (back) overlay.clear();
        } else if (f.back) {
            settings->save_cfg();
            overlay.clear();
        }
        return;
    }
    if (overlay == "scrolls") {
        _scrolls_input(f);
        return;
    }
    if (overlay == "howto") {
        // Pages stop at both ends instead of wrapping. The test for ok on the last page has to
        // come before the one for right or ok, since that is what makes ok close there while right
        // just stays.
        const int64_t last = HudService::HOWTO_PAGES - 1;
        if (f.left)
            howto_page = std::max<int64_t>(0, howto_page - 1);
        else if (f.ok && howto_page >= last)
            overlay.clear();
        else if (f.right || f.ok)
            howto_page = std::min(last, howto_page + 1);
        else if (f.back)
            overlay.clear();
        return;
    }
    if (overlay == "controls") {
        _controls_input(f);
        return;
    }
    if (overlay == "moves") {
        // An empty list still has one row to stand on, so the wrap never divides by zero.
        const int64_t n = std::max<int64_t>(1, m && hud ? hud->move_rows(&m->cur(0), easy[0]) : 1);
        if (f.up || f.down) {
            overlay_i = wrap(overlay_i + (f.down ? 1 : -1), n);
        } else if (f.left || f.right) {
            if (settings) {
                // Left and right change the first player's pad profile from inside the move list,
                // and the choice is saved at once.
                settings->pad_profile[0] = _next_profile(settings->pad_profile[0], f.left ? -1 : 1);
                settings->save_cfg();
            }
        } else if (f.ok || f.back) {
            overlay.clear();
        }
        return;
    }
    // The credits, and anything else: ok or back closes it.
    if (f.ok || f.back) overlay.clear();
}

// Finds the profile's place in the cycle and moves one step, wrapping at both ends: from index 0
// with d = -1 it returns the last entry. Only the sign of d counts, and 0 steps forward.
std::string Game::_next_profile(const std::string& profile, int d) {
    const int64_t n = static_cast<int64_t>(PadUi::PROFILES.size());
    int64_t i = 0;   // a profile outside the cycle counts as "auto"
    for (int64_t k = 0; k < n; ++k)
        if (PadUi::PROFILES[static_cast<size_t>(k)] == profile) i = k;
    return std::string(PadUi::PROFILES[static_cast<size_t>(wrap(i + (d < 0 ? -1 : 1), n))]);
}

// ---------------------------------------------------------------- controllers and rebinding

void Game::_controls_input(const MenuFlags& f) {
    // While a control waits for its new key, the raw events belong to _capture. Ignoring the menu
    // flags here keeps the pressed key from also moving the cursor.
    if (!binding.empty() || !settings) return;
    const int p = ctl_player == 1 ? 1 : 0;
    const int64_t row = overlay_i;
    const bool any = f.left || f.right || f.ok;
    if (f.up || f.down) {
        overlay_i = wrap(overlay_i + (f.down ? 1 : -1), CTL_ROWS);
    } else if (row == 0 && any) {
        ctl_player = 1 - p;
    } else if (row == 1 && any) {
        settings->pad_profile[p] = _next_profile(settings->pad_profile[p], f.left ? -1 : 1);
        settings->save_cfg();
    } else if (row >= 2 && row <= 9 && f.ok) {
        // Rows 2 to 9 stand for BINDABLE entries 0 to 7, so row 5 rebinds entry 3. A non-empty
        // binding is itself the waiting state, and bind_t starts the grace time that _capture
        // checks.
        binding = Controls::BINDABLE[static_cast<size_t>(row - 2)];
        bind_t = double(app->ticks_msec());
    } else if (row == 10 && f.ok) {
        // Empties both the pad and the key map of this player only, then applies and saves. The
        // early return keeps the tick from sounding on top of "good".
        settings->pad_map[p].clear();
        settings->key_map[p].clear();
        settings->apply(*this);
        settings->save_cfg();
        if (sfx) sfx->play("good", 1.0);
        return;
    } else if ((row == 11 && f.ok) || f.back) {
        settings->save_cfg();
        overlay.clear();
        return;
    }
    if (sfx) sfx->play("tick", 1.0 + 0.05 * double(overlay_i));
}

// Offers a raw event to the waiting control. True means that the event ended the wait, by a cancel
// or a new binding; false means it was not used, and a wait in progress goes on.
bool Game::_capture(const InputEvent& ev) {
    if (overlay != "controls" || binding.empty() || !settings) return false;
    // The press that started the wait (and anything else this early) is not the new control.
    const double since = double(app->ticks_msec()) - bind_t;
    if (since < double(BIND_GRACE_MS)) return false;
    const int p = ctl_player == 1 ? 1 : 0;
    if (ev.type == InputEventType::key) {
        // Releases and auto-repeats are passed over, so holding a key down cannot bind it.
        if (!ev.pressed || ev.echo) return false;
        // Escape cancels and so can never be bound itself. The maps are untouched, which is why
        // nothing is applied or saved.
        if (ev.physical == Key::ESCAPE) {
            binding.clear();
            return true;
        }
        if (ev.physical <= 0) return false;
        Controls::bind(settings->key_map[p], Controls::default_keys(p), binding, ev.physical);
    } else {
        const std::string control = Controls::control_of(ev);
        if (control.empty()) return false;
        Controls::bind(settings->pad_map[p], Controls::default_pad(), binding, control);
    }
    // Cleared only after bind has used the name; from here on _controls_input takes menu presses
    // again.
    binding.clear();
    settings->apply(*this);
    settings->save_cfg();
    if (sfx) sfx->play("good", 1.1);
    return true;
}

// ---------------------------------------------------------------- pause

void Game::_pause_input(const InputEvent& ev, const MenuFlags& f) {
    const int64_t n = static_cast<int64_t>(PAUSE_ITEMS.size());
    // The open menu is handled first and returns, so the press that closes it cannot fall through
    // and pause the fight again. The cancel test stands before ok and wins if one event is both.
    if (paused) {
        if (f.up || f.down)
            pause_i = wrap(pause_i + (f.down ? 1 : -1), n);
        else if (input->event_is_action_pressed(ev, Actions::UI_CANCEL, true) || _is_pause(ev))
            paused = false;
        else if (f.ok)
            _pause_pick();
        return;
    }
    // Only the "fight" screen can be paused; the intro and victory shots run on other screen
    // names.
    if (screen != "fight" || !_is_pause(ev)) return;
    // An online match never pauses: a second press within two seconds leaves it.
    if (mode == "online" || mode == "spectate") {
        _online_pause_key();
        return;
    }
    paused = true;
    pause_i = 0;
    overlay.clear();
    if (sfx) sfx->play("tick", 0.8);
}

void Game::_pause_pick() {
    if (sfx) sfx->play("tick", 1.2);
    // The cases follow the order of PAUSE_ITEMS, so reordering that list means renumbering them.
    // Rows 1 to 3 leave paused as it is and just lay an overlay on top.
    switch (pause_i) {
        case 0: paused = false; break;
        case 1: _open_overlay("moves"); break;
        case 2: _open_overlay("howto"); break;
        case 3: _open_overlay("settings"); break;
        case 4:
            paused = false;
            app->time_scale = 1.0;
            _leave_fight();
            // A story run left for the title is over: its ladder and souls go with it.
            story_.reset();
            // The plain pointer is cleared together with its owner, because code such as
            // _story_next tests story alone and a leftover value would pass that test.
            story = nullptr;
            souls_.reset();
            souls = nullptr;
            screen = "title";
            if (sfx) sfx->music("title");
            break;
        default: break;
    }
}

// Clears the fight's own state first, then drops the match. The callers, the pause menu and
// _finish_tutorial, choose the next screen themselves.
void Game::_leave_fight() {
    _clear_fight();
    _replace_match(nullptr);
}

}  // namespace velmora
