// The tutorial's fourteen steps against a dummy, checked from the fight's state and events, and the
// refill that keeps training, tutorial and trials fights going for ever.
#include <cmath>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "platform/app/app.h"
#include "sim/entity.h"
#include "sim/fighter.h"
#include "sim/match.h"

namespace velmora {

// The position in this list is the value of tut_step, and _tut_event, _tut_tick and _tut_dummy
// pick their checks by that number. Adding or moving a step means changing their cases and
// LAST_STEP too.
const std::vector<TutStep> Game::TUT = {
    {"MOVE", "Walk toward the dummy: hold FORWARD.", {"6"}},
    {"JUMP", "Push UP to jump.", {"8"}},
    {"CROUCH", "Hold DOWN to crouch (and block low attacks).", {"2"}},
    {"LIGHT ATTACK", "Fast and safe. Hit the dummy!", {"lp"}},
    {"MEDIUM ATTACK", "A bit slower, a bit stronger.", {"mp"}},
    {"HEAVY ATTACK", "Slow but strong.", {"hp"}},
    {"COMBO", "Light, then medium, then heavy - press each as the last one hits.", {"lp", ">", "mp", ">", "hp"}},
    {"SPECIAL MOVE", "Your fighter's signature technique.", {"@s1"}},
    {"GRAPPLE", "Get close, then light + medium together.", {"lp", "+", "mp"}},
    {"BLOCK", "The dummy attacks now: hold BACK (away from it) to block.", {"4"}},
    {"DUCK THE SPRAY", "Every ranged attack has ONE escape. A HIGH projectile: hold DOWN and let it fly over you.",
     {"2"}},
    {"JUMP THE SPHERE",
     "A LOW rolling projectile: press UP and jump over it. (Blocking also works, but costs health.)", {"8"}},
    {"SUPER", "Chi is full in the tutorial - unleash a SUPER!", {"@super"}},
    {"READY!", "That's everything you need. Pick your fighter...", {}},
};

namespace {
constexpr int64_t LAST_STEP = 13;
// The tick limits count calls of _tut_tick, which treats each call as a sixtieth of a second: 20
// is a third of a second of walking, 15 a quarter of crouching and 200 a little over three seconds
// on the last step.
constexpr int64_t WALK_TICKS = 20;
constexpr int64_t CROUCH_TICKS = 15;
constexpr int64_t READY_TICKS = 200;
constexpr int64_t DRILL_EVERY = 120;
// How far beyond the player a projectile must travel to count as escaped.
constexpr double DRILL_PAST = 0.7;
constexpr double DUMMY_REACH = 1.15;
constexpr int64_t DUMMY_EVERY = 50;
}  // namespace

void Game::start_tutorial() {
    tag = false;
    start_match({"kapi"}, {"bao"}, "tutorial");
    for (auto& [k, v] : views)
        if (v) v->act.clear();
    // Goes straight to the fight, so _cine_tick has no intro to play.
    screen = "fight";
    tut_step = 0;
    tut_wait = 0.0;
    tut_n = 0;
}

void Game::_tut_pass() {
    // A running wait means that the step has already been passed, so further hits do not restart
    // it. The step number does not change here: _tut_tick raises it when the wait runs out.
    if (tut_wait > 0.0 || tut_step >= LAST_STEP) return;
    tut_wait = TUT_WAIT;
    _callout("NICE!", 0, TUT_WAIT, "tut");
    if (sfx) sfx->play("good", 1.2);
}

void Game::_tut_event(const FightEvent& e) {
    if (!m) return;
    // Side 0 is the player. The attack steps pass on the swing event itself, so no hit has to
    // follow, while the steps judged by a state or a count are checked in _tut_tick.
    const bool ours = e.integer("side") == 0;
    const EventType t = e.type();
    bool ok = false;
    switch (tut_step) {
        case 3: ok = t == EventType::swing && ours && e.text("tier") == "light"; break;
        case 4: ok = t == EventType::swing && ours && e.text("tier") == "medium"; break;
        case 5: ok = t == EventType::swing && ours && e.text("tier") == "heavy"; break;
        case 7: ok = t == EventType::special && ours; break;
        case 8: ok = t == EventType::grab && ours; break;
        case 9: ok = (t == EventType::block || t == EventType::just_guard) && ours; break;
        case 12: ok = t == EventType::super && ours; break;
        default: break;
    }
    if (ok) _tut_pass();
}

void Game::_tut_tick() {
    if (!m) return;
    // During the wait no check runs. When it ends, the step moves on and tut_n returns to 0, so
    // the next step starts its count afresh.
    if (tut_wait > 0.0) {
        tut_wait -= 1.0 / 60.0;
        if (tut_wait <= 0.0) {
            tut_wait = 0.0;
            tut_step = std::min<int64_t>(tut_step + 1, LAST_STEP);
            tut_n = 0;
            if (sfx) sfx->play("tick", 1.4);
        }
        return;
    }
    const Fighter& p = m->cur(0);
    switch (tut_step) {
        case 0: {
            // Speed times facing is positive when walking forward on either side: -2 times -1
            // gives 2. Any other tick sets the count back to 0, so the walk has to be unbroken.
            const bool forward = p.state == FighterState::walk && p.vx * double(p.facing) > 0.0;
            tut_n = forward ? tut_n + 1 : 0;
            if (tut_n >= WALK_TICKS) _tut_pass();
            break;
        }
        case 1:
            if (p.state == FighterState::jump) _tut_pass();
            break;
        case 2:
            tut_n = p.state == FighterState::crouch ? tut_n + 1 : 0;
            if (tut_n >= CROUCH_TICKS) _tut_pass();
            break;
        case 6:
            // The combo is read from the dummy, since a fighter carries the count of the hits it
            // takes. Three in a row pass, whichever attacks they were.
            if (m->cur(1).combo >= 3) _tut_pass();
            break;
        case 10: _tut_projectile("zui", "s1"); break;
        case 11: _tut_projectile("tai", "super"); break;
        case LAST_STEP:
            // This drops the match that p refers to, so nothing after the call may use p.
            if (++tut_n >= READY_TICKS) _finish_tutorial();
            break;
        default: break;
    }
}

void Game::_tut_projectile(const std::string& fid, const std::string& key) {
    const std::string cache = fid + key;
    auto it = tut_proj_moves.find(cache);
    // The move is looked up through a temporary fighter the first time only. An empty result is
    // kept as well, and the test before spawning covers it.
    if (it == tut_proj_moves.end()) {
        Fighter src;
        src.setup(fid, 1);
        it = tut_proj_moves.emplace(cache, src.find_move(key)).first;
    }
    const Fighter& p = m->cur(0);
    const Fighter& d = m->cur(1);
    bool any = false;
    for (Entity& e : m->ents) {
        if (e.kind != EntKind::proj || e.side != 1) continue;
        any = true;
        // Only the escape the step names lets it fly past: a hit or a block ends it short of that.
        if ((e.x - p.x) * double(e.dir) > DRILL_PAST) {
            // The distance is taken along the flight: with dir -1, a projectile at 0.2 and the
            // player at 1.0 give 0.8, which is past 0.7. Marking it gone ends this projectile
            // along with the step.
            e.t = Entity::GONE;
            _tut_pass();
            return;
        }
    }
    // A new projectile waits until the dummy has none left and the frame is a multiple of 120, so
    // the pause between two varies.
    if (!any && m->frame % DRILL_EVERY == 0 && it->second) {
        const int64_t dir = p.x > d.x ? 1 : -1;
        m->_spawn_proj(1, d.x + 0.6 * double(dir), dir, it->second, m->ref_of(d));
    }
}

// Returns the dummy's input for this tick, and 0 outside the blocking step. It walks toward the
// player until within 1.15, then attacks on every fiftieth frame if it is free to act.
int64_t Game::_tut_dummy() {
    if (!m || tut_step != 9 || tut_wait > 0.0) return 0;
    const Fighter& p = m->cur(0);
    const Fighter& d = m->cur(1);
    if (std::fabs(p.x - d.x) > DUMMY_REACH) return p.x < d.x ? Match::LEFT : Match::RIGHT;
    if (d.can_act() && m->frame % DUMMY_EVERY == 0) return Match::MP;
    return 0;
}

void Game::_finish_tutorial() {
    if (settings) {
        settings->tutorial_done = true;
        settings->save_cfg();
    }
    app->time_scale = 1.0;
    _leave_fight();
    tag = false;
    // The tutorial's mode is replaced before the fighter selection opens, so the next fight is an
    // ordinary one against the computer.
    mode = "cpu";
    _to_select();
}

void Game::_training_tick() {
    if (!m) return;
    m->timer = Match::TIME_FRAMES;
    m->chi[0] = Match::CHI_MAX;
    Fighter& d = m->cur(1);
    // Overwritten while the combo runs, so the full damage remains readable after it ends.
    if (d.combo > 0) train_last = d.combo_dmg;
    // The dummy is refilled only once it has recovered and the combo is over; healing it earlier
    // would hide the damage while the combo is still going.
    if (d.can_act() && d.combo == 0) {
        d.hp = d.max_hp;
        d.red = 0.0;
        d.wear = Wear{};
    }
    Fighter& p = m->cur(0);
    if (p.can_act()) p.hp = p.max_hp;
}

}  // namespace velmora
