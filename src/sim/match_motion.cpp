// The motion step of one fighter (clocks, move frames, gravity, landings, recoveries) and pushing apart.
#include <algorithm>
#include <cmath>

#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {

namespace {
// A fighter without a weapon row gets a reference to one static empty string, so the returned
// reference outlives the call on both paths.
const std::string& weapon_name(const std::string& fid) {
    static const std::string none;
    auto it = Moves::WEAPONS.find(fid);
    return it == Moves::WEAPONS.end() ? none : it->second.name;
}
}  // namespace

// One tick runs in a fixed order: clocks, then the frame of the current move, then the motion of
// the state, then the clamp to the arena. A move that ends in the middle part has already set the
// state to idle, so the switch below handles the fighter as idle in that same tick.
void Match::_physics(Fighter& f) {
    using FS = FighterState;
    const int64_t s = f.side;

    f.st_t += 1;
    if (f.evolved > 0) {
        f.evolved -= 1;
        if (f.evolved == 0) emit(FightEvent::devolve(s));
    }
    if (f.inv > 0) f.inv -= 1;
    // The timer keeps falling while a weapon move is under way and may go below zero; the weapon
    // is put away on the first tick on which no such move runs.
    if (f.weapon == WeaponState::drawn) {
        f.weapon_t -= 1;
        if (f.weapon_t <= 0 && !(f.move && f.move->is_weapon())) _sheathe(f);
    }

    // _start leaves move_frame at 0, so the first tick here is frame 1. With startup 5, active 2
    // and recovery 8, dx moves the fighter on frames 1 to 7 and the move ends on frame 15.
    if (const MoveRecord* m = f.move) {
        f.move_frame += 1;
        // The equality makes the draw happen on a single frame of the move.
        if (m->is_wdraw() && f.move_frame == m->startup && f.weapon == WeaponState::sheathed) {
            f.weapon = WeaponState::drawn;
            f.weapon_t = WEAPON_FRAMES;
            emit(FightEvent::weapon_draw(s, f.id, weapon_name(f.id), f.x, f.y + 1.2));
        }
        if (f.move_frame <= m->startup + m->active && m->dx != 0.0)
            f.x += static_cast<double>(f.facing) * m->dx * DT;
        // Air moves are not ended by their frame count; the landing in the jump case clears them.
        if (f.move_frame >= total(*m) && !m->air) {
            f.move = nullptr;
            f.set_state(FS::idle);
        }
    }

    // Knocked down, tagging in or knocked out: gravity until resting on the floor, never below it.
    auto fall = [&f] {
        if (f.y > 0.0 || f.vy != 0.0) {
            f.vy -= G * DT;
            f.y = std::max(0.0, f.y + f.vy * DT);
            if (f.y <= 0.0) f.vy = 0.0;
        }
    };
    switch (f.state) {
        case FS::jump: {
            f.vy -= G * DT;
            f.y += f.vy * DT;
            f.x += f.vx * DT;
            if (f.y <= 0.0) {
                f.y = 0.0;
                f.vy = 0.0;
                int64_t rec = 0;
                // The recovery must be worked out before move and walljumped are cleared below. A
                // wall jump outranks a whiffed air move, and a landing with neither goes straight
                // to idle.
                if (f.walljumped) rec = WALL_LAND;
                else if (f.move && !f.contact) rec = AIR_WHIFF_LAND;
                f.move = nullptr;
                f.walljumped = false;
                f.vx = 0.0;
                emit(FightEvent::land(s, f.x, rec));
                if (rec > 0) {
                    f.set_state(FS::land);
                    f.stun = rec;
                } else {
                    f.set_state(FS::idle);
                }
            }
            break;
        }
        case FS::hitstun:
        case FS::blockstun: {
            if (f.splat > 0) {
                // Pinned to the wall: slide down, no sideways motion.
                f.splat -= 1;
                // Stun may not run out before the splat does: stun 3 and splat 10 become splat 9
                // and stun 9.
                f.stun = std::max(f.stun - 1, f.splat);
                f.vx = 0.0;
                f.vy = 0.0;
                f.y = std::max(0.0, f.y - 0.6 * DT);
                f.x = std::clamp(f.x, -HALF, HALF);
                break;
            }
            f.stun -= 1;
            f.x += f.vx * DT;
            f.vx *= 0.86;
            // The test on vy lets a launch leave the floor, since on its first tick the fighter
            // may still be at floor height.
            if (!f.grounded() || f.vy > 0.0) {
                f.vy -= (f.state == FS::hitstun ? G_JUGGLE : G) * DT;
                f.y += f.vy * DT;
                if (f.y <= 0.0) {
                    // Nobody recovers in the air: landing out of a hit is a knockdown.
                    f.y = 0.0;
                    f.vy = 0.0;
                    f.set_state(FS::kd);
                    _drop_weapon(f);
                    f.stun = FALL_KD;
                    f.inv = KD_INV;
                    f.otg = false;
                    emit(FightEvent::floor(s, f.x));
                    break;
                }
            }
            // Stun can drop below zero in the air without freeing the fighter, because the way out
            // of the air is the knockdown above.
            if (f.grounded() && !(f.vy > 0.0) && f.stun <= 0) {
                f.set_state(FS::idle);
                f.reset_combo();
            }
            break;
        }
        case FS::land:
            f.stun -= 1;
            if (f.stun <= 0) f.set_state(FS::idle);
            break;
        case FS::grapple:
            _hold_tick(f);
            break;
        case FS::held:
            // The hold ends for the victim as soon as the opponent has left the grapple state. The
            // max keeps a longer invulnerability that is already running.
            if (opp(s).state != FS::grapple) {
                f.set_state(FS::idle);
                f.inv = std::max<int64_t>(f.inv, 6);
            }
            break;
        case FS::side:
            if (f.st_t >= SIDE_FRAMES) f.set_state(FS::idle);
            break;
        case FS::step:
            f.x += f.vx * DT;
            f.vx *= 0.84;
            if (f.st_t >= STEP_FRAMES) {
                f.vx = 0.0;
                f.set_state(FS::idle);
            }
            break;
        case FS::kd:
        case FS::tagin:
            f.stun -= 1;
            f.x += f.vx * DT;
            f.vx *= 0.85;
            fall();
            // Both conditions must hold, so a fighter whose stun ends in mid-air stays down until
            // reaching the floor.
            if (f.stun <= 0 && f.y <= 0.0) {
                f.set_state(FS::idle);
                f.reset_combo();
                f.inv = std::max<int64_t>(f.inv, 8);
            }
            break;
        case FS::exhausted:
            f.x += f.vx * DT;
            f.vx *= 0.9;
            fall();
            break;
        default:   // idle, walk, crouch, attack
            f.x += f.vx * DT;
            break;
    }
    f.x = std::clamp(f.x, -HALF, HALF);
}

// Each fighter gives up half of the overlap. If MIN_GAP were 0.8, fighters at 0.0 and 0.5 would
// overlap by 0.3 and end at -0.15 and 0.65.
void Match::_push() {
    Fighter& a = cur(0);
    Fighter& b = cur(1);
    if (a.state == FighterState::exhausted || b.state == FighterState::exhausted) return;
    if (std::abs(a.y - b.y) > 1.2) return;
    double d = b.x - a.x;
    // Written as a negation so that a NaN distance also returns here instead of spreading into
    // both positions.
    if (!(std::abs(d) < MIN_GAP)) return;
    double dir = d >= 0.0 ? 1.0 : -1.0;
    // Almost on the same spot the sign of d says little, so the facing of a decides who goes which
    // way.
    if (std::abs(d) < 0.001) dir = static_cast<double>(a.facing);
    double half = (MIN_GAP - std::abs(d)) * 0.5;
    a.x -= dir * half;
    b.x += dir * half;
    // A wall takes away part of one fighter's share, so the other is placed a full MIN_GAP from
    // the clamped one.
    if (a.x < -HALF || a.x > HALF) {
        a.x = std::clamp(a.x, -HALF, HALF);
        b.x = a.x + dir * MIN_GAP;
    }
    if (b.x < -HALF || b.x > HALF) {
        b.x = std::clamp(b.x, -HALF, HALF);
        a.x = b.x - dir * MIN_GAP;
    }
}

}  // namespace velmora
