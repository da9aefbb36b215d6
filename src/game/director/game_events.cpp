// Fight event presentation: every event of a presented step becomes requests to the effects layer,
// the sound player and the arena, and the director's own sparks, callouts, rumble level, view jolts,
// hit flashes, training numbers and trailer marks. It reads the match and never changes it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "game/director/call_log.h"
#include "game/director/game.h"
#include "game/views/styles.h"
#include "platform/app/app.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {

// These are floors for the shake, not amounts added to it: _present_hit hands them to
// _raise_shake. The transparent comparison lets a lookup take a string view without building a
// string.
const std::map<std::string, double, std::less<>> Game::TIER_SHAKE = {
    {"light", 0.04}, {"medium", 0.07}, {"heavy", 0.13}, {"special", 0.12}, {"super", 0.22}};
// The view jolt for the struck fighter, by tier. It is kept apart from the shake table because the
// two do not scale alike: super shakes more than five times as much as light but jolts less than
// three times as much.
const std::map<std::string, double, std::less<>> Game::JOLT_AMP = {
    {"light", 0.018}, {"medium", 0.026}, {"heavy", 0.04}, {"special", 0.04}, {"super", 0.05}};

namespace {

// Used when the tier is missing from the table, so an unknown or empty tier still shakes a little.
constexpr double TIER_SHAKE_OTHER = 0.05;   // a tier outside the table
constexpr double JOLT_AMP_OTHER = 0.026;
// Bounds the list of damage numbers; _present_hit drops the oldest beyond this.
constexpr size_t POPS_MAX = 8;

const Color WHITE{1.f, 1.f, 1.f};

// Narrows to float in one place, so the calls below can use plain double literals.
Color rgb(double r, double g, double b) { return Color(float(r), float(g), float(b)); }
Color color_of(Rgb c) { return rgb(c.r, c.g, c.b); }

// The cast to unsigned char is required: toupper is undefined for negative values, which a plain
// char can hold for bytes above 127. It works byte by byte, so it suits ASCII names.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The name players know a fighter by; the id itself when the roster has no such fighter.
std::string roster_name(const std::string& fid) {
    const RosterEntry* r = Moves::fighter(fid);
    return r ? r->name : fid;
}

// Gives each side a callout key of its own: "rev" becomes "rev0" or "rev1", so the same callout
// for both fighters does not share a key.
std::string with_side(const char* key, int64_t side) { return key + std::to_string(side); }

// Zero stays zero and is not given a side, which matters to the wall case, where the result is
// multiplied by the wall's distance.
double sign_of(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

// The sign is printed for gains too, so 3 reads "+3 on hit" and 0 reads "+0". A name too long for
// the buffer is cut short and still terminated.
std::string advantage_line(const std::string& name, int64_t adv, const char* what) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s  %+lld on %s", name.c_str(), static_cast<long long>(adv), what);
    return buf;
}

}  // namespace

// The order decides: a grab beats the limb, and the limb beats the fighter. So bao with a leg
// gives "kick" and bao with an arm gives "claw". An empty or unlisted id ends at "punch".
std::string Game::_swing_kind(std::string_view fid, std::string_view limb, bool grab) {
    if (grab) return "throw";
    if (limb == "leg") return "kick";
    if (limb == "staff") return "staff";
    if (fid == "bao") return "claw";
    if (fid == "tai" || fid == "ying" || fid == "kalari" || fid == "mei") return "palm";
    return "punch";
}

// Reads the move the fighter is in at this moment, so it has to be asked while the event's move is
// still running. Without a match, a valid side or a move it gives an empty string, which leaves
// the callout without a second line.
std::string Game::_form(int64_t side) const {
    if (!m || side < 0 || side > 1) return "";
    const Fighter& f = m->cur(side);
    if (!f.move) return "";
    return std::string(Styles::form(f.id, f.move->id));
}

// Plays the start of a move's effect, phase 0; _present_hit plays phase 1 of the same name at the
// point of contact.
void Game::_move_vfx(const FightEvent& e) {
    const std::string& name = e.text("vfx");
    const int64_t side = e.integer("side");
    if (name.empty() || !m || !vfx || side < 0 || side > 1) return;
    const Fighter& f = m->cur(side);
    const bool big = e.flag("evo") || e.type() == EventType::super;
    // The origin lies 0.4 in front of the fighter: at x 2.0 facing -1 it is 1.6. The event's own x
    // and y are not used here.
    vfx->play(name, 0, Vec3(float(f.x + 0.4 * double(f.facing)), 1.1f, 0.f), int(f.facing),
              color_of(Moves::element_color(f.element())), big);
}

// Lets a strong shake outlast weaker ones: at 0.22, a light hit asking for 0.04 changes nothing
// and logs nothing.
void Game::_raise_shake(double at_least) {
    if (shake >= at_least) return;
    shake = at_least;
    _note("shake", Json::array({shake}));
}

// Overwrites the level even downwards, so a later 0.1 replaces 0.2. Use it where the moment should
// have its own fixed strength, and _raise_shake where hits pile up.
void Game::_set_shake(double v) {
    shake = v;
    _note("shake", Json::array({shake}));
}

// The request is logged before it is carried out, so the log keeps the order of requests. Side -1
// is passed for callouts that belong to neither fighter, such as PARRY! and TIME!.
void Game::_callout(const std::string& text, int side, double seconds, const std::string& key,
                    const std::string& sub) {
    _note("say", Json::array({text, side, seconds, key, sub}));
    _say(text, side, seconds, key, sub);
}

// The key holds the team slot as well as the side, so a jolt stays with the fighter who took it
// after a tag. A new jolt on the same slot replaces the old one instead of adding to it.
void Game::_jolt(int64_t side, double amp, double seconds) {
    if (!m || side < 0 || side > 1) return;
    const FighterKey key{side, m->active[side]};
    jolt[key] = Jolt(amp, seconds);
    _note("jolt", Json::array({key.side, key.index, amp, seconds}));
}

// The event's side is the fighter who was struck. So actor is the one hurt and other is the
// attacker, whose move, hold and facing choose the sound, the flash and the advantage text.
// Swapping the two would give the victim's limb to the hit sound.
void Game::_present_hit(const FightEvent& e) {
    const int64_t side = e.integer("side");
    const bool sided = m && (side == 0 || side == 1);
    const Fighter* actor = sided ? &m->cur(side) : nullptr;
    const Fighter* other = sided ? &m->cur(1 - side) : nullptr;
    const std::string& tier = e.text("tier");
    const std::string& zone = e.text("zone");
    const std::string& element = e.text("element");
    const std::string& fx = e.text("vfx");
    const double x = e.real("x"), y = e.real("y");
    const bool super = tier == "super";

    // 1. The hit sound, by the attacker's strike kind: its move, else the hold it grapples with.
    std::string_view limb = "arm";
    // An arm strike that is no grab is the starting guess, and it stands when neither a move nor a
    // hold can be found.
    bool grab = false;
    if (other) {
        const MoveRecord* how = other->move;
        if (!how && other->state == FighterState::grapple) how = other->grip;
        if (how) {
            limb = to_text(how->limb);
            grab = how->grab;
        }
    }
    if (sfx) sfx->hit(tier, zone, _swing_kind(other ? other->id : "", limb, grab));
    // 2.
    if (sfx && actor && (tier == "heavy" || tier == "special" || super)) sfx->voice(actor->id, "hurt_big");
    // 3-4.
    if (sfx && !fx.empty()) sfx->move(fx, 1);
    // The super tier selects its own element sound; the other tiers share "hit".
    if (sfx) sfx->element(element, super ? "super" : "hit");
    // 5.
    if (stage)
        stage->damage(element, Vec3(float(x), float(y), 0.f), std::clamp(e.real("dmg") / 160.0, 0.15, 1.0),
                      super ? "super" : "hit");
    // 6.
    if (vfx && !fx.empty())
        vfx->play(fx, 1, Vec3(float(x), float(y), 0.2f), side == 1 ? 1 : -1, color_of(Moves::element_color(element)),
                  super);
    // 7-8.
    const auto ts = TIER_SHAKE.find(tier);
    // A heavy hit raises the shake to at least 0.13; a tier outside the table asks for 0.05.
    _raise_shake(ts != TIER_SHAKE.end() ? ts->second : TIER_SHAKE_OTHER);
    const auto ja = JOLT_AMP.find(tier);
    _jolt(side, ja != JOLT_AMP.end() ? ja->second : JOLT_AMP_OTHER, JOLT_TIME);
    // 9.
    if (sided) {
        // Looked up by active slot, since a benched fighter has a view too. The flash takes the
        // attacker's facing, and other cannot be null here because sided has been checked.
        const auto v = views.find({side, m->active[side]});
        if (v != views.end() && v->second) v->second->hit_flash(zone, int(other->facing), tier);
    }
    // 10.
    if (side == 0 || side == 1) last_zone[side] = zone;
    // 11.
    if (shows_numbers()) {
        // The number starts 0.25 above the contact point and remembers its birth in seconds,
        // converted from the app's millisecond clock.
        DmgPop pop;
        pop.p = Vec3(float(x), float(y + 0.25), 0.4f);
        // Damage is rounded to the nearest whole number with halves away from zero: 12.5 shows as
        // 13.
        pop.n = static_cast<int64_t>(std::llround(e.real("dmg")));
        pop.born = static_cast<double>(app->ticks_msec()) / 1000.0;
        // Set by the counter_hit event, so that event has to be presented before the hit it
        // belongs to.
        pop.ch = ch_pending;
        dmg_pops.push_back(pop);
        // Keeps the newest eight: with nine in the list, the range from the start to eight before
        // the end is one element.
        if (dmg_pops.size() > POPS_MAX) dmg_pops.erase(dmg_pops.begin(), dmg_pops.end() - POPS_MAX);
        if (other && other->move) train_adv = advantage_line(other->move->name, adv_hit(*other->move), "hit");
    }
    // 12.
    ch_pending = false;
    // 13.
    if (sfx && e.flag("stage_up") && e.integer("stage") >= 3) sfx->play("crack", 1.2);
    // 14.
    if (mode == "trials") {
        // Logged before the trial logic runs, so whatever that logic logs comes after it.
        _note("trial_hit");
        _trial_hit(e);
    }
}

// The effects layer gets the event first, then the switch adds sound, sparks and callouts. For a
// strike event like hit or block the side is the defender; for an action like special or swing it
// is the fighter acting.
void Game::_on_event(const FightEvent& e) {
    if (vfx) vfx->on_event(e, m);

    const int64_t side = e.integer("side");
    const int s = static_cast<int>(side);
    // An event that names no side must not be pinned on a fighter. Both pointers then stay null,
    // the colours fall back to white, and voices with an empty id are skipped.
    const bool sided = m && e.has("side") && (side == 0 || side == 1);
    const Fighter* actor = sided ? &m->cur(side) : nullptr;
    const Fighter* other = sided ? &m->cur(1 - side) : nullptr;
    const double x = e.real("x"), y = e.real("y");
    const auto at = [](double px, double py, double pz) { return Vec3(float(px), float(py), float(pz)); };
    const auto colour_of = [](const Fighter* f) {
        return f ? color_of(Moves::element_color(f->element())) : WHITE;
    };
    const std::string actor_id = actor ? actor->id : "";
    const std::string actor_element = actor ? actor->element() : "";
    const std::string other_element = other ? other->element() : "";
    // The helpers below capture this pointer by value and test it, so the cases can ask for sounds
    // without checking for a sound service each time.
    SoundService* snd = sfx;
    const auto play = [snd](const char* name, double pitch = 1.0, double db = 0.0) {
        if (snd) snd->play(name, pitch, db);
    };
    const auto voice = [snd](const std::string& fid, const char* kind) {
        if (snd && !fid.empty()) snd->voice(fid, kind);
    };
    const auto announce = [snd](const char* key) {
        if (snd) snd->announce(key);
    };
    const auto element = [snd](const std::string& el, const char* kind) {
        if (snd) snd->element(el, kind);
    };
    const auto move = [snd](const std::string& fx, int phase) {
        if (snd) snd->move(fx, phase);
    };
    const auto damage = [this](const std::string& el, Vec3 p, double power, const char* kind) {
        if (stage) stage->damage(el, p, power, kind);
    };

    // There is no default, so an event type without a case is ignored at run time, and a compiler
    // can warn when a new type is added.
    switch (e.type()) {
        case EventType::hit:
            _present_hit(e);
            break;

        // ---- strikes and defence ----
        case EventType::block:
            // The pitch comes from the director's generator, the same one that _begin_seal passes
            // to the seal. Each draw here moves it on and so affects what later users of it get.
            if (sfx) sfx->play("block", rng.randf_range(0.95, 1.1));
            _sparks(at(x, y, 0.2), rgb(0.85, 0.9, 1.0), 6, 0.6);
            // A block jolts the defender by a fixed small amount whatever the tier, less than the
            // 0.018 of a light hit.
            _jolt(side, 0.012, 0.112);
            if (shows_numbers() && other && other->move)
                train_adv = advantage_line(other->move->name, adv_block(*other->move), "block");
            break;
        case EventType::just_guard:
            play("parry", 1.35, -1);
            play("perfect", 1.55, -2);
            announce("just_guard");
            _sparks(at(x, y, 0.3), rgb(0.55, 0.85, 1.0), 26, 1.3);
            _callout("JUST GUARD!", s, 0.9);
            break;
        case EventType::parry:
            play("block", 0.7);
            play("perfect", 0.8, -4);
            announce("parry");
            _sparks(at(x, y, 0.3), rgb(1.0, 0.85, 0.35), 44, 1.6);
            _sparks(at(x, y, 0.3), WHITE, 20, 2.2);
            _callout("PARRY!", -1, 1.0);
            // A floor and not a set value, so a parry during a stronger shake does not calm it.
            _raise_shake(0.18);
            _mark("parry");
            break;
        case EventType::clash:
            play("heavy", 1.4);
            _sparks(at(x, y, 0.2), WHITE, 30, 1.4);
            break;
        case EventType::armor:
            play("block", 0.6);
            _sparks(at(x, y, 0.2), rgb(1.0, 0.85, 0.3), 14, 0.8);
            _callout("ARMOUR", s, 0.6);
            break;
        case EventType::counter:
            announce("counter");
            _sparks(at(x, y, 0.2), rgb(0.6, 1.0, 0.5), 24, 1.2);
            _callout("COUNTER!", s, 1.0);
            break;
        case EventType::guard_counter:
            voice(actor_id, "special");
            announce("counter");
            _sparks(at(x, y, 0.3), colour_of(actor), 30, 1.4);
            _move_vfx(e);
            _callout(upper(e.text("name")) + "!", s, 1.1);
            _mark("counter");
            break;
        // The braces give the colour its own scope; without them the later case labels would jump
        // past its initialisation, which does not compile.
        case EventType::reversal: {
            play("perfect", 0.9, -3);
            play("block", 0.6);
            const Color c = rgb(0.55, 0.85, 1.0);
            _sparks(at(x, y, 0.3), c, 36, 1.4);
            if (vfx) vfx->_part("ring_small", at(x, y, 0.3), 1, c, true);
            _callout("REVERSAL!", s, 1.4, with_side("rev", side), e.text("name"));
            _mark("reversal");
            break;
        }
        case EventType::punish:
            play("imp_kick", 1.0, -3);
            _callout("PUNISH!", s, 0.9, with_side("punish", side));
            _raise_shake(0.12);
            break;
        case EventType::counter_hit:
            play("crack", 1.3, -6);
            _sparks(at(x, y, 0.35), rgb(1.0, 0.82, 0.25), 22, 1.5);
            _callout("COUNTER HIT!", s, 0.8, with_side("ch", side));
            // Left for the next hit, where _present_hit puts it on the damage number and clears
            // it.
            if (shows_numbers()) ch_pending = true;
            break;
        case EventType::string:
            play("tick", 1.4, -6);
            _callout(upper(e.text("name")), s, 1.4, with_side("str", side));
            if (mode == "trials") {
                _note("trial_string");
                _trial_string(e);
            }
            break;
        case EventType::grab:
            voice(actor_id, "heavy");
            move(e.text("vfx"), 0);
            _sparks(at(x, y, 0.25), colour_of(actor), 14, 0.8);
            _callout(e.text("name"), s, 1.4, "", e.text("sub"));
            _raise_shake(0.06);
            _mark("grab");
            break;
        case EventType::throw_break:
            announce("counter");
            play("parry", 1.15, -2);
            _sparks(at(x, y, 0.25), rgb(0.9, 0.95, 1.0), 20, 1.1);
            _callout("THROW BREAK!", s, 1.1);
            _raise_shake(0.1);
            break;
        case EventType::slam:
            element(e.text("element"), "floor");
            play("crack", 0.7);
            // The damage is placed on the floor below the contact point, so the event's height is
            // dropped.
            damage(e.text("element"), at(x, 0, 0), 0.9, "floor");
            _raise_shake(0.22);
            break;

        // ---- movement, landing and walls ----
        case EventType::swing: {
            const std::string& tier = e.text("tier");
            // Needs the actor for its id; the strike kind comes from the event's limb and grab
            // flag, not from the fighter's current move.
            if (sfx && actor) sfx->swing(actor_id, tier, _swing_kind(actor_id, e.text("limb"), e.flag("grab")));
            // A heavy swing that belongs to a special stays silent here, because the special event
            // plays that fighter's voice itself.
            if (!e.flag("special") && tier == "heavy") voice(actor_id, "heavy");
            break;
        }
        case EventType::step:
            play("whoosh", e.integer("dir") > 0 ? 1.3 : 1.1, -6);
            break;
        case EventType::sidestep:
            play("whoosh", 1.5, -9);
            break;
        case EventType::land:
            play("tick", 0.55, -9);
            // A second, heavier sound is added only for landings that carry recovery.
            if (e.integer("rec") > 0) play("floor", 1.2, -8);
            break;
        case EventType::tech_roll:
            play("whoosh", 1.4, -6);
            _sparks(at(x, 0.15, 0.2), rgb(0.85, 0.8, 0.7), 10, 0.6);
            _callout("TECH ROLL", s, 0.6, with_side("tr", side));
            break;
        case EventType::wall_jump:
            play("whoosh", 1.25);
            voice(actor_id, "light");
            _sparks(at(x, y, 0.2), rgb(0.95, 0.9, 0.75), 18, 1.0);
            // The jumper's own element marks the wall; in the floor and wall cases it is the
            // opponent's, since there the side is the one who was thrown.
            damage(actor_element, at(x, y, 0), 0.35, "wall");
            _callout("WALL JUMP!", s, 0.9, with_side("wj", side));
            _mark("wall_jump");
            break;
        case EventType::floor:
            element(other_element, "floor");
            play("crack", 0.8, -6);
            damage(other_element, at(x, 0, 0), 0.6, "floor");
            _raise_shake(0.08);
            break;
        case EventType::wall:
        case EventType::wall_splat:
            element(other_element, "wall");
            play("crack", 0.7);
            // Only the sign of x is used, so the mark lands on the wall itself: x 5.2 gives 6.9
            // and x -3.0 gives -6.9.
            damage(other_element, at(sign_of(x) * 6.9, y, 0), 0.8, "wall");
            // The credit goes to the opponent of the fighter who hit the wall: side 0 in the wall
            // shows the callout for side 1.
            _callout(e.type() == EventType::wall_splat ? "WALL SPLAT!" : "WALL HIT!", 1 - s, 1.0);
            _raise_shake(0.25);
            break;
        case EventType::ground_hit:
            play("floor", 1.2, -2);
            _callout("GROUND HIT", s, 0.7, with_side("gh", side));
            break;
        case EventType::tornado:
            play("whoosh", 0.8);
            _sparks(at(x, y, 0.25), colour_of(actor), 22, 1.2);
            _callout("TORNADO!", s, 0.9, with_side("tor", side));
            _mark("tornado");
            break;

        // ---- specials, weapons and projectiles ----
        case EventType::super:
            play("super", 0.8);
            // Lasts as long as the callout below, 1.6.
            if (sfx) sfx->_set_duck(-12.0, 1.6);
            voice(actor_id, "super");
            move(e.text("vfx"), 0);
            _move_vfx(e);
            _callout(upper(e.text("name")) + "!", s, 1.6, "", _form(side));
            _mark("super");
            break;
        case EventType::special:
            voice(actor_id, "special");
            move(e.text("vfx"), 0);
            _move_vfx(e);
            // Ordinary fights do not name each special; only the practice modes show the name and
            // form.
            if (mode == "training" || mode == "tutorial" || mode == "trials")
                _callout(e.text("name"), s, 1.1, "", _form(side));
            _mark("special");
            break;
        case EventType::evolve: {
            play("seal", 1.4);
            voice(actor_id, "evolve");
            announce("evolution");
            // The burst is centred on the fighter and not on the event's position, so it needs the
            // actor.
            if (vfx && actor) {
                const Vec3 p = at(actor->x, 1.0, 0);
                const Color c = colour_of(actor);
                const int dir = int(actor->facing);
                vfx->play("great_sage", 0, p, dir, c, true);
                vfx->_part("pillar", p, dir, c, true);
                vfx->_part("ring", p, dir, c, true);
            }
            // When the event cannot be tied to a fighter in the match, the name is taken from the
            // event's own id.
            _callout(roster_name(actor ? actor_id : e.text("fid")) + " EVOLVES!", -1, 1.8);
            _set_shake(0.35);
            _mark("evolve");
            break;
        }
        case EventType::devolve:
            play("e_air_gust", 0.6, -4);
            _callout("evolution fades", s, 0.8);
            break;
        case EventType::stance:
            play("tick", 0.9, -6);
            break;
        case EventType::weapon_draw:
            play("perfect", 1.2, -6);
            play("e_metal_shing", 1.0, -3);
            _sparks(at(x, y, 0.3), rgb(1.0, 0.85, 0.45), 18, 0.9);
            _callout("WEAPON DRAWN", s, 1.2, with_side("wpn", side), e.text("name"));
            break;
        case EventType::disarm:
            play("block", 0.8);
            _sparks(at(x, 1.0, 0.3), rgb(1.0, 0.6, 0.3), 24, 1.1);
            // Shown for the side that lost the weapon, while the key carries the event's side:
            // side 0 gives a callout on side 1 under "dis0".
            _callout("DISARMED!", 1 - s, 1.3, with_side("dis", side));
            break;
        case EventType::weapon_pickup:
            play("block", 1.3, -8);
            break;
        case EventType::weapon_drop:
            play("e_metal_clang", 0.8, -3);
            break;
        case EventType::weapon_sheathe:
            play("e_metal_shing", 1.35, -8);
            break;
        case EventType::proj:
            play("whoosh", 0.8);
            play("m_proj", 1.0, -3);
            break;
        case EventType::proj_escape:
            play("e_air_whistle", 1.35, -7);
            break;
        case EventType::proj_fizzle:
            play("e_air_gust", 0.75, -12);
            break;

        // ---- team and match ----
        case EventType::tag: {
            play("whoosh");
            // The name comes from the event, so it does not depend on who is active when the event
            // is presented.
            const std::string who = roster_name(e.text("fid"));
            _callout(e.flag("forced") ? who + " IN!" : "TAG: " + who + "!", s, 1.0);
            break;
        }
        case EventType::assist:
            play("whoosh", 1.2);
            _callout("ASSIST: " + roster_name(e.text("fid")), s, 1.0);
            break;
        case EventType::ko:
            play("ko");
            // The voice is that of the fighter the event names, not of the active one, who may be
            // somebody else by now.
            voice(e.text("fid"), "ko");
            announce("exhausted");
            _callout(roster_name(e.text("fid")) + " EXHAUSTED", s, 1.6);
            _set_shake(0.3);
            // The last knockout of an offline fight plays out in slow motion; online both machines
            // must keep real time.
            if (e.flag("final") && mode != "online" && mode != "spectate") {
                // The slow motion has no timer of its own. It lasts until the flow sets the scale
                // again: the next round, the seal and the victory screen each do so.
                app->time_scale = JUICE.at("ko_slowmo");
                _note("time_scale", Json::array({app->time_scale}));
            }
            break;
        case EventType::timeout:
            announce("time");
            _callout("TIME!", -1, 1.5);
            break;
        case EventType::seal:
        case EventType::over:
            break;   // the tick reads the phase instead
    }
}

}  // namespace velmora
