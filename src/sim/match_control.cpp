// The control step: one side's input word turned into that side's intentions, in order of precedence.
#include <algorithm>
#include <cmath>

#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {

// Turns one side's input word into a change of its active fighter's state, at most one main action
// a frame. The word becomes a direction digit relative to the facing, which goes into the
// fighter's history, and a set of presses widened by a short buffer; the static helpers read
// motions, double taps and chords out of these. _control then tries the actions from most to least
// urgent and returns at the first that takes the frame, so moving a block changes which action
// wins when several match. History, buffer and block flags are updated before the first return and
// so stay current even while the fighter cannot act.
int64_t Match::numpad(int64_t bits, int64_t facing) {
    int64_t h = ((bits & RIGHT) ? 1 : 0) - ((bits & LEFT) ? 1 : 0);
    h = h * facing;
    int64_t v = ((bits & UP) ? 1 : 0) - ((bits & DOWN) ? 1 : 0);
    return 5 + h + 3 * v;
}

// Matches from the newest entry backwards and skips entries that do not fit, so held or stray
// directions do not spoil a motion. For 2, 3, 6 against a history ending 2, 3, 3, 6, the second 3
// met is skipped and the match completes on the fourth entry, provided window is at least 4.
bool Match::motion(const Fighter& f, std::span<const int64_t> seq, int64_t window) {
    if (seq.empty()) return true;
    size_t want = seq.size();   // elements of seq still to match, from the back
    int64_t seen = 0;
    for (size_t i = f.hist.size(); i > 0 && seen < window; --i, ++seen) {
        if (f.hist[i - 1] == seq[want - 1]) {
            --want;
            if (want == 0) return true;
        }
    }
    return false;
}

// Pressed may include buffered buttons, so the chord need not land on one frame: holding LP and
// then pressing MP completes LP | MP.
bool Match::chord(int64_t pressed, int64_t bits, int64_t buttons, int64_t excluded) {
    if (!(pressed & buttons)) return false;
    if (((bits | pressed) & buttons) != buttons) return false;
    return !(pressed & excluded);
}

// Allows nothing but neutral between the two taps: 2, 5, 2 passes, while 2, 1, 2 fails at the 1.
// The newest entry is left out because it is the second tap itself.
bool Match::_tapped_neutral(const Fighter& f, int64_t num) {
    bool released = false;
    int64_t n = static_cast<int64_t>(f.hist.size()) - 1;   // entries before this frame's
    for (int64_t i = n - 1, k = 0; i >= 0 && k < DOUBLE_TAP; --i, ++k) {
        int64_t e = f.hist[static_cast<size_t>(i)];
        if (e == 5) {
            released = true;
            continue;
        }
        if (e == num) return released;
        return false;
    }
    return false;
}

// Looser than the neutral version, as any other direction counts as a release: 6, 3, 6 passes. An
// unbroken run of the same direction does not.
bool Match::_tapped_twice(const Fighter& f, int64_t num) {
    bool released = false;
    int64_t n = static_cast<int64_t>(f.hist.size()) - 1;
    for (int64_t i = n - 1, k = 0; i >= 0 && k < DOUBLE_TAP; --i, ++k) {
        int64_t e = f.hist[static_cast<size_t>(i)];
        if (e != num) {
            released = true;
        } else if (released) {
            return true;
        }
    }
    return false;
}

bool Match::_wall_jump(Fighter& f, const Fighter& o, int64_t s, int64_t pressed) {
    if (f.walljumped || f.y < WALL_MIN_Y) return false;
    if (f.x == 0.0) return false;
    // The wall is the one on the fighter's half of the line. At x = 6.2 that is the right wall,
    // 6.2 is past the 5.9 limit, and UP or RIGHT must be pressed whatever the facing.
    int64_t wall = f.x > 0.0 ? 1 : -1;
    if (std::abs(f.x) < HALF - WALL_REACH) return false;
    int64_t toward = wall > 0 ? RIGHT : LEFT;
    if (!(pressed & (UP | toward))) return false;
    // Refuses the jump when the opponent stands between the fighter and the wall.
    if ((o.x - f.x) * static_cast<double>(wall) > 0.0) return false;
    f.walljumped = true;
    f.move = nullptr;
    f.set_state(FighterState::jump);
    f.vy = WALL_JUMP_V;
    f.vx = -static_cast<double>(wall) * WALL_JUMP_X;
    f.inv = std::max(f.inv, WALL_INV);
    emit(FightEvent::wall_jump(s, static_cast<double>(wall) * (HALF + 0.3), f.y + 0.9));
    return true;
}

void Match::_control(int64_t s, int64_t bits) {
    Fighter& f = cur(s);
    Fighter& o = opp(s);
    using FS = FighterState;

    // History, with the facing held at the start of the frame.
    int64_t num = numpad(bits, f.facing);
    f.hist.push_drop_oldest(num);

    // Presses and the buffer.
    const int64_t fresh = bits & ~f.prev_bits;
    int64_t pressed = fresh;
    f.prev_bits = bits;
    // A press sets the timer to 6 and is replayed on each of the next six frames; the sixth brings
    // the timer to zero and empties the buffer after use.
    if (f.buf_t > 0) {
        pressed |= f.buf;
        f.buf_t -= 1;
        if (f.buf_t == 0) f.buf = 0;
    }
    if (fresh & BUFFERED) {
        // Stores pressed, not just fresh, so an older press still waiting is kept and can join the
        // new one in a chord. The timer restarts for both.
        f.buf = pressed & BUFFERED;
        f.buf_t = BUFFER_FRAMES;
    }
    auto unbuffer = [&](int64_t b) { f.buf &= ~b; };

    // Block flags.
    const bool back = num == 4 || num == 1;
    f.blocking = back && (f.can_act() || f.state == FS::blockstun);
    f.block_low = num == 1;
    f.back_t = back ? f.back_t + 1 : 0;
    // Counted down before the guard counter looks at it, so a value of 1 has already run out on
    // this frame.
    if (f.jg > 0) f.jg -= 1;

    // Guard counter out of blockstun.
    if (f.state == FS::blockstun && (pressed & HP) && (num == 6 || num == 3) && (f.jg > 0 || chi[s] >= GC_COST)) {
        // The counter is free while jg is still running and costs 50 chi otherwise. Clearing jg
        // below ends the free window once it is used.
        if (f.jg <= 0) chi[s] -= GC_COST;
        const MoveRecord* gc = guard_counter(f);
        f.jg = 0;
        f.stun = 0;
        // Leaving blockstun this way skips the recovery that ends a combo; a throw break leaves the
        // freed fighter in blockstun with the beats still counted, which must not scale its next hit.
        f.reset_combo();
        _start(f, gc, s);
        emit(FightEvent::guard_counter(s, gc ? gc->name : std::string(), gc ? gc->vfx : std::string(), f.x,
                                       f.y + 1.1));
        return;
    }

    // Held: maybe break the hold.
    if (f.state == FS::held) {
        if (o.state == FS::grapple && o.grip && o.grip->is_tech() && f.hold_t <= Moves::TECH_FRAMES &&
            chord(pressed, bits, LP | MP))
            _break_hold(o, f);
        return;
    }

    // Tech roll out of a fresh knockdown.
    if (f.state == FS::kd && f.grounded() && f.st_t <= TECH_WINDOW && f.stun > TECH_RISE && !f.otg &&
        (pressed & ATTACKS)) {
        // Tried only when more than 12 frames of stun remain, so the roll can shorten a knockdown
        // but not lengthen it.
        f.stun = TECH_RISE;
        f.inv = std::max<int64_t>(f.inv, 14);
        f.vx = -static_cast<double>(f.facing) * 3.0;
        emit(FightEvent::tech_roll(s, f.x));
        return;
    }

    // States that take no input.
    switch (f.state) {
        case FS::hitstun: case FS::kd: case FS::exhausted: case FS::tagin:
        case FS::blockstun: case FS::grapple: case FS::land:
            return;
        default: break;
    }

    // Turning toward the opponent, and picking up a dropped weapon.
    if (f.can_act() && f.grounded()) {
        f.facing = o.x >= f.x ? 1 : -1;
        // Turning swaps forward and back, so the digit is worked out again: LEFT is 4 when facing
        // right and 6 when facing left. The history keeps the digit from before the turn.
        num = numpad(bits, f.facing);
        if (f.weapon == WeaponState::dropped && std::abs(f.x - f.weapon_x) <= WEAPON_PICK) {
            f.weapon = WeaponState::sheathed;
            emit(FightEvent::weapon_pickup(s, f.id, f.x));
        }
    }

    // Tag.
    if ((pressed & TAG) && f.can_act() && tag_cd[s] == 0) {
        int64_t mate = next_mate(s);
        if (mate >= 0) {
            _swap(s, mate, false);
            return;
        }
    }

    // Assist (the control step goes on).
    if ((pressed & AS) && assist_cd[s] == 0 && f.state != FS::attack && next_mate(s) >= 0) _assist(s);

    // Weapon chord: draw or sheathe.
    if (chord(pressed, bits, ST | HP, LP | MP | SP)) {
        // Taken out of the buffer so that the same two presses do not switch stance or throw a
        // heavy attack on the following frames.
        unbuffer(ST | HP);
        if (f.weapon == WeaponState::drawn && f.can_act()) {
            _sheathe(f);
        } else if (f.weapon == WeaponState::sheathed && f.can_act() && f.grounded() &&
                   chi[s] >= WEAPON_COST - 0.01 && f.data && !f.data->no_weapon) {
            // A set without a draw move would take the chi for nothing.
            if (const MoveRecord* draw = f.find_move("wdraw")) {
                chi[s] -= WEAPON_COST;
                _start(f, draw, s);
            }
        }
        // Returns even when nothing was drawn or sheathed, so a completed chord is not also read
        // as its single buttons this frame.
        return;
    }

    // Stance switch, also as a cancel of a move that connected.
    if (pressed & ST) {
        bool cancel = false;
        if (f.state == FS::attack && f.contact && f.move) {
            const MoveRecord& m = *f.move;
            // With a startup of 10 and 3 active frames, the switch is open up to move frame 10 + 3
            // + 8 = 21.
            cancel = !m.special && !m.super && !m.air && f.move_frame <= m.startup + m.active + CANCEL_WINDOW;
        }
        if (f.can_act() || cancel) {
            f.stance = 1 - f.stance;
            unbuffer(ST);
            f.move = nullptr;
            f.set_state(FS::idle);
            emit(FightEvent::stance(s, f.stance));
            return;
        }
    }

    // Evolution.
    if (chord(pressed, bits, SP | MP | HP) && chi[s] >= CHI_MAX - 0.01 && f.evolved == 0 && f.can_act()) {
        _evolve(s);
        return;
    }

    // Attacks.
    if (pressed & ATTACKS) {
        const MoveRecord* m = _pick(f, pressed, bits, num);
        if (m && m->cost <= chi[s]) {
            // Besides a free fighter, this admits a sidestep from its tenth frame, a jump with no
            // move yet, and the two cancel checks. An attack refused here stays buffered and is
            // tried again while the buffer lasts.
            bool may = f.can_act() || (f.state == FS::side && f.st_t >= SIDE_ACT) ||
                       (f.state == FS::jump && !f.move) || _can_cancel(f, *m) || _kara(f, *m);
            if (may) {
                _start(f, m, s);
                return;
            }
        }
    }

    // Wall jump.
    if (f.state == FS::jump && !f.move && (fresh & (UP | LEFT | RIGHT)) && _wall_jump(f, o, s, pressed)) return;

    // States that finish on their own.
    if (f.state == FS::attack || f.state == FS::jump || f.state == FS::step || f.state == FS::side) return;

    const size_t n = f.hist.size();
    // Sidestep: down, back to neutral, down again.
    if (f.can_act() && f.grounded() && num == 2 && n >= 2 && f.hist[n - 2] != 2 && _tapped_neutral(f, 2)) {
        f.set_state(FS::side);
        f.side_dir = -1;
        f.vx = 0.0;
        emit(FightEvent::sidestep(s, f.x));
        return;
    }

    // Dash and backstep: a double tap.
    if (f.can_act() && f.grounded() && (num == 4 || num == 6)) {
        // Requires the direction to be new this frame, so holding it after a dash does not start
        // another.
        int64_t prev = n >= 2 ? f.hist[n - 2] : 5;
        if (prev != num && _tapped_twice(f, num)) {
            f.set_state(FS::step);
            f.step_dir = num == 4 ? -1 : 1;
            // A backstep with facing -1 gives -1 * -1 * 7 = 7, to the right and away from the side
            // faced.
            f.vx = static_cast<double>(f.facing) * static_cast<double>(f.step_dir) *
                   (num == 4 ? STEP_SPEED : DASH_SPEED);
            if (num == 4) f.inv = std::max(f.inv, STEP_INV);
            emit(FightEvent::step(s, f.step_dir, f.x));
            return;
        }
    }

    // Movement.
    switch (num) {
        case 7: case 8: case 9: {
            f.set_state(FS::jump);
            f.vy = JUMP_V;
            double d = num == 9 ? 1.0 : (num == 7 ? -1.0 : 0.0);
            f.vx = static_cast<double>(f.facing) * JUMP_X * d;
            break;
        }
        case 1: case 2: case 3:
            // The state is set only on entry, so holding the direction does not enter it again
            // every frame.
            if (f.state != FS::crouch) f.set_state(FS::crouch);
            f.vx = 0.0;
            break;
        case 4: case 6: {
            double walk = f.data ? f.data->walk : 0.0;
            // A walk of 2.0 going backwards with leg wear 0.5 gives 2.0 * 0.7 * 0.95 = 1.33.
            double speed = walk * (num == 6 ? 1.0 : 0.7) * (1.0 - LIMB_PENALTY * f.wear.legs);
            f.vx = static_cast<double>(f.facing) * speed;
            if (num == 4) f.vx = -f.vx;
            if (f.state != FS::walk) f.set_state(FS::walk);
            break;
        }
        default:
            f.vx = 0.0;
            if (f.state != FS::idle) f.set_state(FS::idle);
            break;
    }
}

}  // namespace velmora
