// The title menu, the results menu, the online menu with its room-code entry, the pause menu and the
// first-fight question: how each cursor moves and what each choice does.
#include <algorithm>
#include <cctype>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "platform/app/app.h"
#include "platform/input/input.h"
#include "sim/gauntlet.h"
#include "sim/match.h"

namespace velmora {

namespace {

// C++ keeps the sign of the left operand in %, so n is added before the second %: wrap(-1, 5)
// gives -1, then 4, the last row. An empty list gives 0 instead of a division by zero.
int64_t wrap(int64_t i, int64_t n) { return n > 0 ? ((i % n) + n) % n : 0; }

bool starts(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// The character a key types: what the platform reports, else the layout's key for printable keys.
char typed(const InputEvent& ev) {
    // The keycode stands in only when no unicode value came, and only from 33 to 126, so space and
    // the control keys never type anything.
    const uint32_t c = ev.unicode ? ev.unicode : (ev.keycode > 32 && ev.keycode < 127 ? ev.keycode : 0);
    // Upper case lets a typed 'a' match a code alphabet of capitals. 0 means no usable character,
    // and callers must test for it.
    return c > 32 && c < 127 ? static_cast<char>(std::toupper(static_cast<int>(c))) : 0;
}

}  // namespace

// ---------------------------------------------------------------- title

void Game::_title_input(const MenuFlags& f) {
    const int64_t n = static_cast<int64_t>(TITLE_ITEMS.size());
    // Left and right jump by this many entries, a whole column. They stop at the edges instead of
    // wrapping: with 10 items in columns of 6, right from 2 lands on 8, while right from 5 stays
    // because 11 does not exist.
    const int64_t rows = title_rows();
    if (f.up || f.down) {
        menu_i = wrap(menu_i + (f.down ? 1 : -1), n);
    } else if (f.right) {
        if (menu_i + rows < n) menu_i += rows;
    } else if (f.left) {
        if (menu_i >= rows) menu_i -= rows;
    } else if (f.ok) {
        _title_pick();
    }
}

void Game::_title_pick() {
    if (menu_i < 0 || menu_i >= static_cast<int64_t>(TITLE_ITEMS.size())) return;
    if (sfx) sfx->play("tick", 1.2);
    const std::string_view row = TITLE_ITEMS[static_cast<size_t>(menu_i)];
    // Set here because _title_go leaves tag alone for the fight rows. It therefore also holds when
    // the tutorial question comes in between and _title_go runs only after the answer.
    tag = starts(row, "TAG") || starts(row, "GAUNTLET");
    const bool fight_row = starts(row, "VS CPU") || starts(row, "TAG") || starts(row, "2P") || starts(row, "GAUNTLET");
    if (fight_row && settings && !settings->tutorial_done && !test_mode && !autoplay) {
        // Keeps the chosen row, so that declining the tutorial continues to the fight that was
        // asked for.
        tut_after = menu_i;
        _open_overlay("tut_ask");
        return;
    }
    _title_go(row);
}

// Reached straight from _title_pick or after the tutorial question. Rows are matched by their
// text, some by prefix and some exactly, so a renamed row in TITLE_ITEMS that matches no branch
// does nothing.
void Game::_title_go(std::string_view item) {
    if (starts(item, "VS CPU") || starts(item, "TAG BATTLE")) {
        // Both rows play as "cpu"; only the tag flag set by the pick tells them apart.
        mode = "cpu";
        _to_select();
    } else if (starts(item, "2P VERSUS")) {
        mode = "2p";
        _to_select();
    } else if (starts(item, "ONLINE")) {
        mode = "online";
        tag = false;
        if (OnlineService* o = _online_node()) o->reset();
        online_i = 0;
        // Leftovers of an earlier visit are dropped before the screen changes. code_buf is not
        // among them: the join and watch rows empty it when they open the entry.
        online_entry = false;
        online_msg.clear();
        online_pending.clear();
        screen = "online";
        if (sfx) sfx->music("select");
    } else if (starts(item, "GAUNTLET")) {
        mode = "gauntlet";
        _to_select();
    } else if (starts(item, "STORY")) {
        mode = "story";
        tag = false;
        _to_select();
    } else if (item == "TRAINING") {
        mode = "training";
        _to_select();
    } else if (item == "TUTORIAL") {
        start_tutorial();
    } else if (item == "COMBO TRIALS") {
        mode = "trials";
        tag = false;
        _to_select();
    } else if (starts(item, "WATCH")) {
        // Drawn one after the other, side 0 first: a fighter may meet itself.
        const auto t0 = _cpu_team();
        const auto t1 = _cpu_team();
        start_match(t0, t1, "watch");
    } else if (starts(item, "CONTROLLERS")) {
        _open_overlay("controls");
    } else if (item == "HOW TO PLAY") {
        _open_overlay("howto");
    } else if (item == "SETTINGS") {
        _open_overlay("settings");
    } else if (starts(item, "MARTIAL ARTS")) {
        scroll_fid.clear();
        _open_overlay("scrolls");
    } else if (item == "CREDITS") {
        _open_overlay("credits");
    }
}

// ---------------------------------------------------------------- overlays and pause

void Game::_overlay_input(const MenuFlags& f) {
    if (overlay == "tut_ask") {
        if (f.up || f.down) {
            // With two rows, up and down are the same move.
            overlay_i = overlay_i == 0 ? 1 : 0;
        } else if (f.ok) {
            const int64_t answer = overlay_i;
            if (settings) {
                // Either answer settles the question for good and is saved at once. Backing out
                // skips this.
                settings->tutorial_done = true;
                settings->save_cfg();
            }
            // Closed before the choice is carried out, because _input sends every press to an open
            // overlay instead of the screen.
            overlay.clear();
            if (answer == 0)
                start_tutorial();
            else
                _title_go(TITLE_ITEMS[static_cast<size_t>(std::clamp<int64_t>(tut_after, 0, TITLE_ITEMS.size() - 1))]);
        } else if (f.back) {
            overlay.clear();   // asked again at the next fight row
        }
        // Returns even when nothing matched, so that no press reaches the general closing rule at
        // the end.
        return;
    }
    if (overlay == "touch_layout") {
        if (f.ok || f.back) {
            if (settings) settings->save_cfg();
            _open_overlay("settings");
            // Set after the overlay is opened, so the cursor ends on the touch row whatever row
            // opening it chose.
            overlay_i = Settings::ROW_TOUCH;
        }
        return;
    }
    // The other overlays bring their own rows with them; until they do, ok or back closes them as
    // the credits close.
    if (f.ok || f.back) overlay.clear();
}

void Game::_pause_input(const InputEvent& ev, const MenuFlags& f) {
    const int64_t n = static_cast<int64_t>(PAUSE_ITEMS.size());
    // While paused, the cancel and pause keys are tested before ok, so a press that means both
    // resumes the fight. f.back is not used, so p1_mp alone does not close the menu.
    if (paused) {
        if (f.up || f.down)
            pause_i = wrap(pause_i + (f.down ? 1 : -1), n);
        else if (input->event_is_action_pressed(ev, Actions::UI_CANCEL, true) || _is_pause(ev))
            paused = false;
        else if (f.ok)
            _pause_pick();
        return;
    }
    // An online or spectated fight never pauses: a double press leaves it.
    if (screen != "fight" || !_is_pause(ev)) return;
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
    // The cases follow the order of PAUSE_ITEMS and must change with it. The overlay rows leave
    // paused set, so closing the overlay leads back to this menu.
    switch (pause_i) {
        case 0: paused = false; break;
        case 1: _open_overlay("moves"); break;
        case 2: _open_overlay("howto"); break;
        case 3: _open_overlay("settings"); break;
        case 4:
            paused = false;
            // The scale belongs to the app and not to the fight, so a slowed fight must not hand
            // its pace to the title.
            app->time_scale = 1.0;
            _leave_fight();
            screen = "title";
            if (sfx) sfx->music("title");
            break;
        default: break;
    }
}

// _clear_fight runs while the match is still in place, and only then is the match dropped. Callers
// choose the next screen themselves.
void Game::_leave_fight() {
    _clear_fight();
    _replace_match(nullptr);
}

// ---------------------------------------------------------------- results

std::vector<std::string> Game::result_items() const {
    // Any winner other than side 0 offers RETRY. The number of rows depends on the mode, so the
    // input code asks for this list each time instead of keeping a count.
    if (mode == "story" && m) return {m->winner == 0 ? "CONTINUE" : "RETRY", "CHARACTER SELECT", "TITLE"};
    if (mode == "online") return {"REMATCH", "LEAVE"};
    if (mode == "spectate") return {"STOP WATCHING"};
    return {RESULT_ITEMS.begin(), RESULT_ITEMS.end()};
}

void Game::_results_input(const InputEvent& ev, const MenuFlags& f) {
    if (ev.type == InputEventType::key && ev.physical >= Key::NUM_1 && ev.physical <= Key::NUM_5 && settings &&
        settings->ratings) {
        // The physical number keys map straight to ratings, so NUM_3 rates 3. The press ends here
        // and does not move or pick a row.
        rate(ev.physical - Key::NUM_1 + 1);
        return;
    }
    const int64_t n = static_cast<int64_t>(result_items().size());
    if (f.up || f.down || f.left || f.right) {
        results_i = wrap(results_i + (f.down || f.right ? 1 : -1), n);
    } else if (f.ok) {
        _results_pick();
    } else if (input->event_is_action_pressed(ev, Actions::UI_CANCEL, true) && !input->event_is_action(ev, "p1_mp")) {
        // Cancel counts as picking the last row, such as LEAVE online or TITLE in the story. A
        // press that is also p1_mp is excluded.
        results_i = n - 1;
        _results_pick();
    }
}

void Game::_results_pick() {
    if (sfx) sfx->play("tick", 1.2);
    const int64_t n = static_cast<int64_t>(result_items().size());
    // The cursor may come from a longer list: 2 from a three-row menu becomes 1 in the two-row
    // online menu.
    results_i = std::clamp<int64_t>(results_i, 0, n - 1);
    const int64_t row = results_i;
    // A vote needs a live link. Without one, REMATCH falls through to the next block and leaves
    // the session.
    if (mode == "online" && row == 0 && online && online->tx && online->state != "lost") {
        online->vote_rematch();
        _say("REMATCH? waiting for your opponent...", online->side, 30.0, "vote");
        return;
    }
    if (mode == "online" || mode == "spectate") {
        if (online) online->leave();
        _leave_fight();
        // Spectating ends here too, so "spectate" must not stay behind as the mode.
        mode = "online";
        screen = "title";
        if (sfx) sfx->music("title");
        return;
    }
    if (mode == "gauntlet" && gauntlet && !gauntlet->over() && row == 0) {
        // The run supplies the player's team, while two opponents are drawn afresh for each fight.
        const auto t0 = gauntlet->team();
        const auto t1 = _cpu_team(2);
        start_match(t0, t1, "gauntlet");
        return;
    }
    if (mode == "story" && row == 0) {
        _story_next();
        return;
    }
    if (row == 0) {
        if (mode == "trials") {
            if (!last_teams[0].empty()) start_trials(last_teams[0][0]);
        } else {
            // A copy, so both teams stay intact even if start_match rewrites last_teams while it
            // runs.
            const auto teams = last_teams;
            start_match(teams[0], teams[1], mode);
        }
        return;
    }
    _leave_fight();
    if (row == 1) {
        // The select screen has no launch for "watch", so picking a team after a watched fight
        // leads to a cpu fight.
        if (mode == "watch") mode = "cpu";
        _to_select();
        return;
    }
    screen = "title";
    if (sfx) sfx->music("title");
}

// ---------------------------------------------------------------- online menu and code entry

void Game::_online_input(const InputEvent& ev, const MenuFlags& f) {
    OnlineService* o = _online_node();
    // Without a service the state reads "idle", which passes both checks below. That is why they
    // may use o without testing it.
    const std::string state = o ? o->state : "idle";
    if (state == "error" || state == "lost") {
        if (f.ok || f.back) {
            o->reset();
            online_msg.clear();
        }
        return;
    }
    // "left" counts as idle, so the menu works again after a session was left.
    if (state != "idle" && state != "left") {
        // A room being made, waited for, joined or watched: back cancels it.
        if (f.back || _is_pause(ev)) o->reset();
        return;
    }
    if (online_entry) {
        // Typed characters are handled before the menu flags, so a letter bound to a direction or
        // a button enters the code instead of moving the picker.
        if (ev.type == InputEventType::key) {
            const char c = typed(ev);
            if (c && CODE_ABC.find(c) != std::string_view::npos) {
                if (code_buf.size() < 4) {
                    code_buf += c;
                    if (sfx) sfx->play("tick", 1.4);
                }
                // Also taken when the code is already full, so a fifth letter does not act as a
                // menu press.
                return;
            }
            if (ev.physical == Key::BACKSPACE) {
                if (!code_buf.empty()) code_buf.pop_back();
                return;
            }
            if (ev.physical == Key::ENTER || ev.physical == Key::KP_ENTER) {
                if (code_buf.size() == 4) _online_submit();
                return;
            }
            if (ev.physical == Key::ESCAPE) {
                // Escape closes the entry at once, while the menu's back further down first
                // deletes one character per press.
                online_entry = false;
                return;
            }
        }
        const int64_t n = static_cast<int64_t>(CODE_ABC.size());
        if (f.up || f.down) {
            code_pick = wrap(code_pick + (f.down ? 1 : -1), n);
        } else if (f.ok || f.right) {
            // Without a keyboard, four presses fill the code and the fifth sends it.
            if (code_buf.size() < 4)
                code_buf += CODE_ABC[static_cast<size_t>(wrap(code_pick, n))];
            else
                _online_submit();
        } else if (f.back) {
            if (code_buf.empty())
                online_entry = false;
            else
                code_buf.pop_back();
        }
        return;
    }
    const int64_t n = static_cast<int64_t>(ONLINE_ITEMS.size());
    auto back_to_title = [&] {
        if (o) o->reset();
        screen = "title";
        if (sfx) sfx->music("title");
    };
    if (f.up || f.down) {
        online_i = wrap(online_i + (f.down ? 1 : -1), n);
    } else if (f.back) {
        back_to_title();
    } else if (f.ok) {
        if (sfx) sfx->play("tick", 1.2);
        online_msg.clear();
        switch (wrap(online_i, n)) {
            case 0:
            case 1:
                tag = online_i == 1;
                // Tells _launch to make a room with the picked team instead of sending the team to
                // an existing one.
                online_pending = "host";
                _to_select();   // the mode stays "online"; the room is made once the team is picked
                break;
            case 2:
            case 3:
                online_entry = true;
                code_buf.clear();
                online_kind = online_i == 2 ? "join" : "watch";
                break;
            default: back_to_title(); break;
        }
    }
}

// Callers submit only a full four-character code. The entry is closed first, so later presses are
// judged by the service's state.
void Game::_online_submit() {
    online_msg.clear();
    online_entry = false;
    OnlineService* o = _online_node();
    if (!o) return;
    if (online_kind == "watch") {
        mode = "spectate";
        o->watch(code_buf);
    } else {
        mode = "online";
        // The guest passes easy[0], as the host does, although it plays as side 1.
        o->join(code_buf, easy[0]);
    }
}

}  // namespace velmora
