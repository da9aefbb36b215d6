// The CPU opponent's tick: a fixed ladder of checks from helpless states to the neutral game, each
// step a function that answers the tick's word when it decides the tick, and GO_ON otherwise.
//
// Every random draw sits behind exactly the tests written before it, and a chance of 0 or 1 still
// takes its draw: two bots with one seed stay in step only if they draw the same numbers in the
// same order, whatever their level.
#include "sim/bot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sim/moves.h"

namespace velmora {

namespace {

constexpr int64_t LEFT = Match::LEFT;
constexpr int64_t RIGHT = Match::RIGHT;
constexpr int64_t UP = Match::UP;
constexpr int64_t DOWN = Match::DOWN;
constexpr int64_t LP = Match::LP;
constexpr int64_t MP = Match::MP;
constexpr int64_t HP = Match::HP;
constexpr int64_t SP = Match::SP;
constexpr int64_t ST = Match::ST;
constexpr int64_t TAG = Match::TAG;
constexpr int64_t AS = Match::AS;

// Defaults for keys a move set could lack; every built set holds them, this only keeps a
// malformed set from crashing the bot.
double reach_of(const MoveRecord* m) { return m ? m->reach : 1.0; }
int64_t startup_of(const MoveRecord* m) { return m ? m->startup : 0; }

const MoveRecord* normal_of(const Fighter& f, char button) {
    const char key[3] = {button, f.stance == 1 ? '1' : '0', '\0'};
    return f.find_move(key);
}

double sign(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

bool is_helpless(FighterState s) {
    return s == FighterState::hitstun || s == FighterState::kd || s == FighterState::exhausted ||
           s == FighterState::tagin || s == FighterState::grapple;
}

}  // namespace

void Bot::setup(uint64_t seed, int64_t lvl) {
    rng.seed_with(seed);
    level = std::clamp<int64_t>(lvl, 0, 2);
}

void Bot::_hold(int64_t word, int64_t n) {
    for (int64_t i = 0; i < n; ++i) plan.push_back(word);
}

void Bot::_seq(std::initializer_list<int64_t> words) {
    for (int64_t w : words) plan.push_back(w);
}

int64_t Bot::_pop() {
    if (plan.empty()) return 0;
    const int64_t w = plan.front();
    plan.pop_front();
    return w;
}

int64_t Bot::_total(const MoveRecord& m) { return m.startup + m.active + m.recovery; }

bool Bot::_low_threat(const Fighter& o) { return o.move && o.move->height == Height::low; }

double Bot::_reach(const Fighter& f) const {
    if (f.weapon == WeaponState::drawn)
        return std::max(reach_of(f.find_move("wM")), reach_of(f.find_move("wH"))) * 0.92;
    return std::max(reach_of(normal_of(f, 'M')), reach_of(normal_of(f, 'H'))) * 0.92;
}

int64_t Bot::_next_in_string(const Fighter& f, double chi) {
    const MoveRecord* mv = f.move;
    if (!mv || mv->air || mv->super) return 0;
    const bool right = f.facing > 0;
    const int64_t fwd = right ? RIGHT : LEFT;

    if (level >= 1 && !mv->grapple && !f.chain.empty()) {
        // With the weapon drawn only weapon strings can go on, and only plain ones without it.
        const bool drawn = f.weapon == WeaponState::drawn;
        const std::vector<ComboString> all = Moves::strings(f.id);
        std::vector<const ComboString*> cands;
        bool complete = false;
        for (const ComboString& st : all) {
            if (Moves::is_weapon_string(st) != drawn) continue;
            if (level == 1 && (st.kind == "launch" || st.kind == "long" || st.kind == "weapon_launch")) continue;
            if (st.keys == f.chain) {
                complete = true;
            } else if (st.keys.size() > f.chain.size() &&
                       std::equal(f.chain.begin(), f.chain.end(), st.keys.begin())) {
                cands.push_back(&st);
            }
        }
        // No candidate: the follow-up is chosen by tier below.
        if (!cands.empty()) {
            if (complete && rng.randf() < 0.4) return 0;
            const ComboString* pick = cands[rng.next_u32() % cands.size()];
            return Moves::string_bits(pick->keys[f.chain.size()], right);
        }
    }

    if (mv->tier == Tier::light) return MP;
    if (mv->tier == Tier::medium) {
        if (level == 2 && rng.randf() < LAUNCH_CONFIRM) return DOWN | fwd | HP;
        return HP;
    }
    if (mv->tier == Tier::heavy) {
        if (level == 2 && chi >= 100.0 && rng.randf() < 0.4) return SP | HP;
        return rng.randf() < 0.5 ? SP : 0;
    }
    return 0;
}

int64_t Bot::_pressure(const Fighter& f, double chi) {
    const int64_t fwd = f.facing > 0 ? RIGHT : LEFT;
    const uint32_t pick = rng.next_u32() % (level == 2 ? 8u : 7u);
    switch (pick) {
        case 0: _seq({LP, 0, 0, 0, 0, 0, MP}); break;
        case 1:
            if (level >= 1) _seq({DOWN | LP});
            else _seq({DOWN | LP, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN | HP});
            break;
        case 2: _seq({MP}); break;
        case 3: _seq({HP}); break;
        case 4:
            if (chi >= 100.0 && rng.randf() < 0.3) _seq({SP | HP});
            else _seq({LP, 0, 0, 0, 0, 0, ST, 0, LP});
            break;
        case 5:
            // LEFT is the screen direction, whichever way the fighter faces.
            _seq({rng.randf() < 0.5 ? SP | LEFT : SP});
            break;
        default: _seq({DOWN | fwd | HP}); break;
    }
    return _pop();
}

// What one tick looks at: the bot's fighter and its foe, with the directions by the fighter's facing.
struct Bot::Look {
    Match& m;
    int64_t s;
    const Fighter& f;
    Fighter& o;
    int64_t fwd;
    int64_t back;
    size_t L;   // the level, as a table index
    double dist;
};

int64_t Bot::think(Match& m, int64_t s) {
    if (idle) return 0;   // the training dummy
    // A side outside the match or an unset match has nothing to play.
    if (s < 0 || s > 1 || m.teams[0].empty() || m.teams[1].empty()) return 0;
    level = std::clamp<int64_t>(level, 0, 2);
    const Fighter& f = m.cur(s);
    Fighter& o = m.opp(s);
    const int64_t fwd = f.facing > 0 ? RIGHT : LEFT;
    const int64_t back = f.facing > 0 ? LEFT : RIGHT;
    const size_t L = static_cast<size_t>(level);

    if (const int64_t w = _when_not_free(f, o, back); w != GO_ON) return w;
    const Look k{m, s, f, o, fwd, back, L, std::abs(o.x - f.x)};
    _confirm_hit(k);

    // HARD lets go of a guard once the foe's move is past its active frames.
    if (guard_hold && level == 2 && f.can_act() && o.in_move() &&
        o.move_frame > o.move->startup + o.move->active)
        plan.clear();
    // A planned word goes out first.
    if (plan.empty()) guard_hold = false;
    else return _pop();

    if (const int64_t w = _answer_foe_move(k); w != GO_ON) return w;
    if (const int64_t w = _heed_projectiles(k); w != GO_ON) return w;
    if (const int64_t w = _in_the_air(k); w != GO_ON) return w;
    if (const int64_t w = _call_the_team(k); w != GO_ON) return w;
    if (!f.can_act()) return 0;
    if (const int64_t w = _spend_and_arm(k); w != GO_ON) return w;
    return _neutral(k);
}

// Held, knocked down, helpless or blocking: the states in which the tick ends before any plan.
int64_t Bot::_when_not_free(const Fighter& f, const Fighter& o, int64_t back) {
    // Held: one break decision per hold.
    if (f.state == FighterState::held) {
        plan.clear();
        if (!rolled) {
            rolled = true;
            tech = rng.randf() < TECH[static_cast<size_t>(level)] && o.grip && o.grip->is_tech();
        }
        if (tech && tech_frame(level) <= f.hold_t && f.hold_t <= 10) return LP | MP;
        return 0;
    }
    rolled = false;

    // Knockdown: the tech roll is decided on the first frame down.
    if (f.state == FighterState::kd) {
        if (f.st_t == 1) roll = rng.randf() < ROLL[static_cast<size_t>(level)];
        if (roll && f.grounded() && f.st_t == tech_frame(level)) {
            roll = false;
            return LP;
        }
    }

    if (is_helpless(f.state)) {
        plan.clear();
        intent = 0;
        return 0;
    }

    // Blockstun keeps the plan for afterwards.
    if (f.state == FighterState::blockstun) return back | (_low_threat(o) ? DOWN : 0);
    return GO_ON;
}

// Hit confirm, once per fresh contact: the follow-up goes into the plan.
void Bot::_confirm_hit(const Look& k) {
    const Fighter& f = k.f;
    const Fighter& o = k.o;
    const bool contact = f.in_move() && f.contact &&
                         (o.state == FighterState::hitstun || o.state == FighterState::kd);
    if (contact && !prev_contact && plan.empty()) {
        if (rng.randf() < CONFIRM[k.L]) {
            // The string's follow-up is chosen (and its draws made) even when an airborne foe
            // turns it into a plain heavy.
            int64_t w = _next_in_string(f, k.m.chi[k.s]);
            if (!o.grounded() && !o.screwed && !f.move->air) w = HP;
            if (w != 0) {
                _seq({0, 0, 0, w});
                const int64_t dirs = w & (LEFT | RIGHT | DOWN);
                if (dirs) _hold(dirs, 8);
            }
        }
    }
    prev_contact = contact;
}

// The foe's move: a reaction on the exact reaction frame, then punishes of its recovery.
int64_t Bot::_answer_foe_move(const Look& k) {
    const Fighter& f = k.f;
    Fighter& o = k.o;
    const double dist = k.dist;
    if (!o.in_move()) {
        seen_t = -1;
        last_move_frame = 0;
        o.punished = false;
        return GO_ON;
    }
    const MoveRecord& mv = *o.move;
    if (seen_t < 0 || o.move_frame < last_move_frame) seen_t = k.m.frame - o.move_frame;
    last_move_frame = o.move_frame;
    const int64_t seen_for = k.m.frame - seen_t;

    if (seen_for == REACT[k.L] && f.can_act()) {
        const bool still = o.move_frame < mv.startup + mv.active;
        const bool near = dist < mv.reach + 1.0 || mv.proj;
        if (still && near && !Match::tracks(mv) && !mv.proj) {
            if (rng.randf() < SIDESTEP[k.L]) {
                _seq({DOWN, 0, DOWN});
                _hold(0, 10);
                _seq({MP});
                return _pop();
            }
        }
        const int64_t to_hit = mv.startup - o.move_frame;
        if (still && near && 2 <= to_hit && to_hit <= 9 && !mv.grab && !mv.super && !mv.proj &&
            mv.height != Height::low) {
            if (rng.randf() < REVERSE[k.L]) return MP | HP;
        }
        if (still && near) {
            if (rng.randf() < BLOCK[k.L]) {
                _hold(k.back | (_low_threat(o) ? DOWN : 0), 14);
                guard_hold = true;
                return _pop();
            }
        }
    }

    const bool rec = o.move_frame > mv.startup + mv.active;
    const MoveRecord* dfh = f.find_move("dfH");
    if (rec && seen_for >= REACT[k.L] && f.can_act() && dist < _reach(f) + 0.15 && !mv.air && !o.punished) {
        if (rng.randf() < PUNISH[k.L]) {
            o.punished = true;
            const int64_t left = _total(mv) - o.move_frame;
            if (left > startup_of(dfh) + 2 && dist < reach_of(dfh) + 0.2) {
                if (rng.randf() < LAUNCH_PUNISH[k.L]) return DOWN | k.fwd | HP;
            }
            return HP;
        }
    }

    // HARD walks up into the launcher when the recovery leaves the time.
    if (rec && level == 2 && seen_for >= REACT[k.L] && f.can_act() && !o.punished && !mv.air) {
        // The launcher's reach plus a little slack: walk in until it connects.
        const double gap = dist - reach_of(dfh) + 0.1;
        if (0.0 < gap && gap < 1.0) {
            const double walk = f.data ? f.data->walk : 2.0;
            // ceil of a double is exact, so both peers get the same frame count.
            const auto walk_f = static_cast<int64_t>(std::ceil(gap / std::max(0.5, walk) * 60.0));
            if (_total(mv) - o.move_frame > walk_f + startup_of(dfh) + 2) {
                if (rng.randf() < LAUNCH_PUNISH[k.L]) {
                    o.punished = true;
                    _hold(k.fwd, walk_f);
                    _seq({DOWN | k.fwd | HP});
                    return _pop();
                }
            }
        }
    }
    return GO_ON;
}

// Projectiles of the foe old enough to heed (half the reaction time): the escape decision is drawn
// once per projectile, then a small chance to guard.
int64_t Bot::_heed_projectiles(const Look& k) {
    const Fighter& f = k.f;
    if (!f.can_act()) return GO_ON;
    for (Entity& e : k.m.ents) {
        if (e.kind != EntKind::proj || e.side == k.s) continue;
        if (!(std::abs(e.x - f.x) < 2.2) || e.t < REACT[k.L] / 2) continue;
        const bool coming = (f.x - e.x) * static_cast<double>(e.dir) > 0.0;
        std::optional<bool>& slot = k.s == 0 ? e.esc0 : e.esc1;
        if (!slot) slot = rng.randf() < ESCAPE[k.L];
        const bool will = *slot;
        static const std::string DUCK = "duck";
        const std::string& escape = e.m ? e.m->escape_or() : DUCK;
        // A projectile to jump is never ducked: until it is close it only gets the guard draw.
        if (coming && escape == "jump") {
            if (std::abs(e.x - f.x) < 0.95 && f.grounded() && will) return UP;
        } else if (coming && will) {
            _hold(DOWN, 22);
            return _pop();
        }
        if (rng.randf() < BLOCK[k.L] * 0.15) {
            _hold(k.back | (escape == "duck" ? DOWN : 0), 12);
            return _pop();
        }
    }
    return GO_ON;
}

// Anti-air on the reaction frame of the foe's jump, juggling a falling foe, and the bot's own jump.
int64_t Bot::_in_the_air(const Look& k) {
    const Fighter& f = k.f;
    const Fighter& o = k.o;
    const double dist = k.dist;
    if (o.state == FighterState::jump && o.st_t == REACT[k.L] && dist < 2.2 && f.can_act()) {
        if (rng.randf() < ANTI_AIR[k.L]) return SP | DOWN;
    }

    const MoveRecord* heavy = normal_of(f, 'H');
    const double J = level == 2 ? std::max(1.25, reach_of(heavy) + 0.1) : 1.25;
    const double T = level == 2 ? Match::JUGGLE_TOP - 0.25 : 0.95;
    if (f.can_act() && o.state == FighterState::hitstun && !o.grounded() && o.y < T && dist < J &&
        (level == 2 || k.m.frame % 3 == 0)) {
        if (rng.randf() < CONFIRM[k.L]) {
            if (!o.screwed && o.combo >= 1) return HP;
            return dist < reach_of(normal_of(f, 'L')) + 0.05 ? LP : HP;
        }
    }

    // Own jump: the corner escape's wall jump, or a falling heavy.
    if (f.state == FighterState::jump) {
        if (!f.walljumped && f.y > Match::WALL_MIN_Y + 0.1 && std::abs(f.x) > Match::HALF - Match::WALL_REACH &&
            (o.x - f.x) * sign(f.x) < 0.0 && esc) {
            esc = false;
            return UP;
        }
        if (f.y > 0.9 && f.vy < 0.0 && !f.in_move() && dist < 1.8) return HP;
        return 0;
    }
    esc = false;
    return GO_ON;
}

// Tag out when low (only with a fitter mate), or call an assist.
int64_t Bot::_call_the_team(const Look& k) {
    const int64_t mate = k.m.next_mate(k.s);
    if (k.f.hp_frac() < 0.3 && k.m.tag_cd[k.s] == 0 && mate >= 0) {
        if (rng.randf() < 0.02 && k.m.teams[k.s][mate].hp_frac() > k.f.hp_frac() + 0.2) return TAG;
    }
    if (k.m.assist_cd[k.s] == 0 && mate >= 0 && 1.4 < k.dist && k.dist < 4.0) {
        if (rng.randf() < 0.01) return AS;
    }
    return GO_ON;
}

// Evolution at full chi, the weapon (drawn, or walked to when dropped) and the corner escape.
int64_t Bot::_spend_and_arm(const Look& k) {
    const Fighter& f = k.f;
    const double chi = k.m.chi[k.s];
    if (chi >= 299.9 && f.evolved == 0) {
        if (rng.randf() < 0.05) return SP | MP | HP;
    }
    if (f.weapon == WeaponState::sheathed && f.grounded() && chi >= 100.0 && k.dist > 1.5) {
        if (rng.randf() < WEAPON[k.L]) return ST | HP;
    }
    if (f.weapon == WeaponState::dropped && std::abs(f.weapon_x - f.x) < 3.0 && k.dist > 1.0) {
        if (rng.randf() < 0.5) return f.weapon_x > f.x ? RIGHT : LEFT;
    }
    // Corner escape. The plan gets UP, 0 and UP goes out now as well (held two ticks).
    if (f.can_act() && std::abs(f.x) > Match::HALF - 0.5 && (k.o.x - f.x) * sign(f.x) < 0.0 && k.dist < 1.6) {
        if (rng.randf() < WALL_ESC[k.L] * 0.05) {
            esc = true;
            _seq({UP, 0});
            return UP;
        }
    }
    return GO_ON;
}

// The neutral game: a choice held for a few ticks, by distance band.
int64_t Bot::_neutral(const Look& k) {
    const Fighter& f = k.f;
    const Fighter& o = k.o;
    const double dist = k.dist;
    const int64_t fwd = k.fwd;
    const int64_t back = k.back;
    intent_t -= 1;
    if (intent_t > 0) return intent;
    intent_t = DECIDE[k.L] + rng.range(-2, 3);
    const double pref = _reach(f) - 0.05;
    const double r = rng.randf();

    // Throw; a failed throw draw goes on to the distance bands.
    if (dist <= 0.95) {
        const double chance = (o.blocking || o.state == FighterState::blockstun) ? 0.2 : 0.06;
        if (rng.randf() < chance) {
            intent = 0;
            return rng.randf() < 0.4 ? (LP | MP | back) : (LP | MP);
        }
    }

    // Too close.
    if (dist < pref - 0.35) {
        if (r < 0.35) {
            intent = back;
        } else if (r < 0.45 && level >= 1) {
            // The back-step's first word goes out now and stays first in the plan.
            _seq({back, 0, back});
            intent = 0;
            return back;
        } else if (r < 0.45 + RUSH[k.L]) {
            intent = 0;
            return _pressure(f, k.m.chi[k.s]);
        } else if (r < 0.6 + GUESS[k.L]) {
            intent = back;
        } else {
            intent = 0;
        }
        return intent;
    }

    // In range.
    if (dist <= pref + 0.15) {
        const double poke = 4.0 * POKE[k.L];
        if (r < poke) {
            static constexpr int64_t POKES[6] = {MP, HP, DOWN | LP, MP, HP, SP};
            intent = 0;
            return POKES[rng.next_u32() % 6];
        }
        if (r < poke + GUESS[k.L] && o.in_move() && !Match::tracks(*o.move)) {
            if (rng.randf() < SIDESTEP[k.L]) {
                intent = 0;
                // As with the back-step, DOWN goes out now and the plan starts with it again.
                _seq({DOWN, 0, DOWN});
                return DOWN;
            }
        }
        if (r < poke + GUESS[k.L]) {
            intent = back;
        } else if (r < 0.5) {
            intent = 0;
        } else if (r < 0.53 + 0.02 * static_cast<double>(level)) {
            intent = 0;
            return UP | fwd;
        } else {
            intent = rng.randf() < 0.4 ? back : fwd;
        }
        return intent;
    }

    // Far.
    if (f.moves && f.moves->has("s4") && dist > 2.2 && r < 0.03 + 0.02 * static_cast<double>(level)) {
        intent = 0;
        return SP | fwd;
    }
    if (r < 0.03) {
        intent = 0;
        return SP;
    }
    intent = r < 0.85 ? fwd : 0;
    return intent;
}

}  // namespace velmora
