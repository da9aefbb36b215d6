// The fighter select screen: one player's and two players' cursors and picks, each fighter's look,
// and the showcase, a private match in which the fighter under the cursor demonstrates its moves.
#include <algorithm>
#include <array>

#include "game/director/controls.h"
#include "game/director/game.h"
#include "game/director/settings.h"
#include "platform/input/input.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {

namespace {

// The cursor distance of a vertical step, for one player and for two.
constexpr int64_t CARDS_PER_ROW = 7;
constexpr double DEMO_GAP = 0.9;       // seconds between demonstrations
constexpr double EVO_CHANCE = 0.15;
constexpr double SHOW_REACH = 0.6;     // the shown fighter stays within this of the centre

// The second modulo is needed because % keeps the sign of i: for i = -1 and n = 7 it gives -1,
// then 6. An n of 0 gives 0 instead of dividing by zero.
int64_t wrap(int64_t i, int64_t n) { return n > 0 ? ((i % n) + n) % n : 0; }

// n words of nothing.
std::vector<int64_t> idle(int n) { return std::vector<int64_t>(static_cast<size_t>(n), 0); }

std::vector<int64_t> join(std::initializer_list<std::vector<int64_t>> parts) {
    std::vector<int64_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The eight demonstrations, one input word per rendered frame.
const std::array<std::vector<int64_t>, 8>& demos() {
    using M = Match;
    // Built once, on first use, and copied into show_plan for each run. The first row is 1 + 5 + 1
    // + 8 + 1 = 16 words, so it lasts 16 frames.
    static const std::array<std::vector<int64_t>, 8> d = {
        join({{M::LP}, idle(5), {M::MP}, idle(8), {M::HP}}),
        join({{M::ST}, idle(2), {M::LP}, idle(5), {M::MP}, idle(6), {M::SP}}),
        join({{M::DOWN | M::LP}, std::vector<int64_t>(5, M::DOWN), {M::DOWN | M::HP}}),
        {M::SP},
        {M::DOWN | M::SP},
        {M::LEFT | M::SP},
        {M::SP | M::HP},
        join({{M::UP | M::RIGHT}, idle(16), {M::HP}}),
    };
    return d;
}

const std::vector<int64_t>& evo_demo() {
    using M = Match;
    // 1 + 39 + 1 = 41 words: the closing input reaches the match on the 41st step.
    static const std::vector<int64_t> d = join({{M::SP | M::MP | M::HP}, idle(39), {M::SP | M::HP}});
    return d;
}

Color element_colour(const std::string& fid) {
    auto it = Moves::FIGHTERS.find(fid);
    // A fighter missing from the table still gets a colour, the one element_color gives for an
    // empty element.
    const Rgb c = Moves::element_color(it != Moves::FIGHTERS.end() ? it->second.element : "");
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1.f};
}

}  // namespace

void Game::_to_select() {
    _clear_fight();
    _replace_match(nullptr);
    sel.clear();
    sel2.clear();
    sel_i = 0;
    // Player 2 starts one card further on, so the two cursors do not begin on the same fighter.
    sel_i2 = 1;
    screen = "select";
    if (sfx) {
        sfx->music("select");
        sfx->announce("choose");
    }
}

bool Game::is_skin_key(const InputEvent& ev) const {
    // Echoes are refused, so holding the key down changes the look once and does not run through
    // all of them.
    if (ev.type == InputEventType::key) return ev.physical == Key::C && ev.pressed && !ev.echo;
    return ev.type == InputEventType::pad_button && ev.device == 0 && ev.button == static_cast<int>(PadButton::north) &&
           ev.pressed;
}

void Game::_select_input(const InputEvent& ev, const MenuFlags& f) {
    const int64_t n = static_cast<int64_t>(Moves::ORDER.size());
    // sel_i is used as an index right below, so it is brought into the roster's range first.
    sel_i = wrap(sel_i, n);
    // Tested before the mode branch, so it works with two players as well, where it acts on player
    // 1's cursor.
    if (is_skin_key(ev)) {
        cycle_skin(Moves::ORDER[static_cast<size_t>(sel_i)]);
        return;
    }
    if (mode == "2p") {
        _select_2p(ev);
        return;
    }
    if (f.left || f.right) {
        sel_i = wrap(sel_i + (f.right ? 1 : -1), n);
    } else if (f.up || f.down) {
        // Up and down share this one forward step. In a roster of 14, card 10 goes to 17, which
        // wraps to 3, the same column of the other row.
        sel_i = wrap(sel_i + CARDS_PER_ROW, n);
    } else if (f.ok) {
        const std::string& id = Moves::ORDER[static_cast<size_t>(sel_i)];
        auto it = std::find(sel.begin(), sel.end(), id);
        // Accepting a fighter already picked takes it out again, so a team never holds the same
        // one twice; the others keep their order.
        if (it != sel.end())
            sel.erase(it);
        else
            sel.push_back(id);
        // The last needed pick starts the fight at once, with no further confirmation.
        if (static_cast<int64_t>(sel.size()) >= pick_count()) _launch();
    } else if (f.back) {
        // Back first undoes picks, newest first; the screen is left only when none remain.
        if (!sel.empty())
            sel.pop_back();
        else
            screen = "title";
    }
}

void Game::_select_2p(const InputEvent& ev) {
    auto on = [&](const std::string& a) { return input->event_is_action_pressed(ev, a, true); };
    // Decides whose event this is: the second pad, or an action bound to player 2. Whatever is not
    // claimed here counts as player 1's.
    bool p2 = ev.is_pad() && ev.device == 1;
    for (const char* c : {"left", "right", "up", "down", "lp", "mp"}) p2 = p2 || on(Controls::action_name(1, c));
    // Player 1 also has the standard menu actions; the arrow keys are player 2's directions, so
    // they only ever reach player 2 above.
    const std::string me = p2 ? "p2_" : "p1_";
    const bool left = on(me + "left") || (!p2 && on(Actions::UI_LEFT));
    const bool right = on(me + "right") || (!p2 && on(Actions::UI_RIGHT));
    const bool vertical = on(me + "up") || on(me + "down") || (!p2 && (on(Actions::UI_UP) || on(Actions::UI_DOWN)));
    const bool ok = on(me + "lp") || (!p2 && on(Actions::UI_ACCEPT));
    const bool back = on(me + "mp") || (!p2 && on(Actions::UI_CANCEL));

    const int64_t n = static_cast<int64_t>(Moves::ORDER.size());
    // References, so the code below edits the right player's cursor and team in place.
    int64_t& cur = p2 ? sel_i2 : sel_i;
    std::vector<std::string>& picks = p2 ? sel2 : sel;
    cur = wrap(cur, n);
    if (left || right) {
        cur = wrap(cur + (right ? 1 : -1), n);
    } else if (vertical) {
        cur = wrap(cur + CARDS_PER_ROW, n);
    } else if (ok) {
        const std::string& id = Moves::ORDER[static_cast<size_t>(cur)];
        auto it = std::find(picks.begin(), picks.end(), id);
        // Unlike the one-player path, a full team must refuse further picks here, because its
        // owner may still be waiting for the other player. Removing a pick stays possible.
        if (it != picks.end()) {
            picks.erase(it);
        } else if (static_cast<int64_t>(picks.size()) < pick_count()) {
            picks.push_back(id);
            if (sfx) sfx->announce("name_" + id);
        }
        if (sfx) sfx->play("tick", p2 ? 1.3 : 1.1);
        const auto need = static_cast<size_t>(pick_count());
        // Either player's pick can complete the pair, so both teams are checked whoever pressed.
        if (sel.size() >= need && sel2.size() >= need) _launch();
    } else if (back) {
        // A player with no picks cannot leave while the other still has some.
        if (!picks.empty())
            picks.pop_back();
        else if (sel.empty() && sel2.empty())
            screen = "title";
    }
}

// ---------------------------------------------------------------- looks

std::string Game::_stored_look(const std::string& fid) const {
    // An empty text means the default look, which is also the answer for a fighter with no entry.
    if (!settings) return "";
    auto it = settings->skins.find(fid);
    return it == settings->skins.end() ? "" : it->second;
}

void Game::cycle_skin(const std::string& fid) {
    // The default look is entry 0; empty keys from skins_for are dropped below so that it appears
    // only once.
    std::vector<std::string> options = {""};
    if (skins_for)
        for (const auto& k : skins_for(fid))
            if (!k.empty()) options.push_back(k);
    if (options.size() < 2 || !settings) return;
    auto it = std::find(options.begin(), options.end(), _stored_look(fid));
    // A stored look that is no longer offered counts as entry 0, so the next one is the first real
    // look. With three options, entry 2 goes to (2 + 1) % 3 = 0, back to the default.
    const size_t at = it == options.end() ? 0 : static_cast<size_t>(it - options.begin());
    const std::string& next = options[(at + 1) % options.size()];
    // The default is stored as no entry at all, which is how _stored_look reads it back.
    if (next.empty())
        settings->skins.erase(fid);
    else
        settings->skins[fid] = next;
    // Test runs change the look in memory only and leave the settings file alone.
    if (!test_mode) settings->save_cfg();
    _free_showcase();   // rebuilt with the new look on the next frame
}

std::string Game::skin_for(int64_t side, const std::string& fid) const {
    // Stored looks apply to side 0 only, and not in online, spectated or trailer fights; all of
    // those get the default.
    if (side == 1 || mode == "online" || mode == "spectate" || trailer) return "";
    return _stored_look(fid);
}

// ---------------------------------------------------------------- showcase

void Game::_free_showcase() {
    if (show_view) show_view->queue_free();
    show_view = nullptr;
    // show_m only points into show_m_own_, so the two are cleared together. The emptied show_fid
    // is what makes _showcase build anew.
    show_m_own_.reset();
    show_m = nullptr;
    show_fid.clear();
    show_t = 0.0;
    show_plan.clear();
}

void Game::_showcase(double delta) {
    if (screen != "select") {
        if (show_m || show_view) _free_showcase();
        return;
    }
    const std::string& fid = Moves::ORDER[static_cast<size_t>(wrap(sel_i, static_cast<int64_t>(Moves::ORDER.size())))];
    // show_fid names the fighter the current match was built for; a moved cursor or a freed
    // showcase makes it differ and triggers the rebuild.
    if (fid != show_fid) {
        _free_showcase();
        auto sm = std::make_unique<Match>();
        // On failure show_fid is still empty, so the next frame tries again, and the code below
        // never runs without a match.
        if (!sm->setup({fid}, {fid}, true, true)) return;
        sm->teams[0][0].x = 0.0;
        sm->teams[1][0].x = Match::HALF;
        sm->chi[0] = Match::CHI_MAX;
        show_m_own_ = std::move(sm);
        show_m = show_m_own_.get();
        show_fid = fid;
        show_view = _new_view(fid);
        if (show_view) {
            if (show_view->takes_look()) show_view->set_look(_stored_look(fid));
            show_view->build(fid);
        }
        show_t = 0.0;
        show_plan.clear();
    }
    show_t += delta;
    // The clock also runs while a plan plays, so the gap counts from start to start: a 16-word
    // plan takes about 0.27 s at 60 frames per second, and the next begins once 0.9 s have passed.
    if (show_plan.empty() && show_t > DEMO_GAP) {
        show_t = 0.0;
        show_m->chi[0] = Match::CHI_MAX;
        // The real is drawn before the integer, so a seeded run repeats its demonstrations.
        if (rng.randf() < EVO_CHANCE && show_m->cur(0).evolved == 0)
            show_plan = evo_demo();
        else
            show_plan = demos()[_randi() % demos().size()];
    }
    // With no plan left the word is 0, but the match is still stepped each frame, so the fighter
    // goes on moving between demonstrations.
    int64_t word = 0;
    if (!show_plan.empty()) {
        word = show_plan.front();
        show_plan.erase(show_plan.begin());
    }
    const Color col = element_colour(fid);
    for (const FightEvent& e : show_m->step(word, 0)) {
        const std::string_view type = e.type_name();
        if (type == "special" || type == "super") {
            const Fighter& f = show_m->cur(0);
            if (vfx) vfx->play(e.text("vfx"), 0, {static_cast<float>(f.x + 0.4), 1.1f, 0.f}, 1, col, type == "super");
        } else if (type == "evolve") {
            if (vfx) vfx->_part("pillar", {0.f, 1.f, 0.f}, 1, col, true);
        }
    }
    Fighter& f = show_m->cur(0);
    // Moves may carry the fighter away or turn it round. Position and facing are put back after
    // the step and before the sync, so the view never shows it outside the range.
    f.x = std::clamp(f.x, -SHOW_REACH, SHOW_REACH);
    f.facing = 1;
    if (show_view) show_view->sync(f, delta, show_m->chi[0]);
}

}  // namespace velmora
