// Move choice from the presses, cancels, kara cancels, the move start and the weapon transitions.
#include "sim/match.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

// The order of the tests is the priority: weapon set, two-button chords, SP, then single buttons.
// num is a number-pad direction, with 1 to 3 as the low row. A nullptr result means that these
// presses give no move.
const MoveRecord* Match::_pick(const Fighter& f, int64_t pressed, int64_t bits, int64_t num) const {
    const bool air = f.state == FighterState::jump;
    const int64_t held = bits | pressed;
    // In the air a drawn weapon is ignored and the ordinary jump attacks apply.
    if (f.weapon == WeaponState::drawn && !air) return _pick_weapon(f, pressed, bits, num);
    if (!air && chord(pressed, bits, MP | HP, LP | SP)) {
        // A set without a reversal for stance 1 falls back to the one of stance 0.
        if (f.stance == 1 && (f.find_move("rv1") != nullptr)) return f.find_move("rv1");
        return f.find_move("rv");
    }
    if (!air && chord(pressed, bits, LP | MP, SP | HP)) return f.find_move((num == 4 || num == 1) ? "g2" : "g1");
    if (pressed & SP) {
        if (air) return nullptr;
        std::string_view key;
        if (f.easy) {
            if (held & HP)
                key = "super";
            else if (num >= 1 && num <= 3)
                key = "s2";
            else if (num == 4 || num == 7)
                key = "s3";
            else if ((num == 6 || num == 9) && (f.find_move("s4") != nullptr))
                key = "s4";
            else
                key = "s1";
        } else {
            // Longer motions come first because they contain shorter ones: 2 3 6 2 3 6 holds both
            // 6 2 3 and 2 3 6, and 4 1 2 3 6 ends in 2 3 6. Testing s1 earlier would hide them.
            if (motion(f, {2, 3, 6, 2, 3, 6}, 30))
                key = "super";
            else if (motion(f, {6, 2, 3}, 15))
                key = "s2";
            else if (motion(f, {2, 1, 4}, 15))
                key = "s3";
            else if ((f.find_move("s4") != nullptr) && motion(f, {4, 1, 2, 3, 6}, 20))
                key = "s4";
            else if (motion(f, {2, 3, 6}, 15))
                key = "s1";
        }
        if (key == "super" && f.evolved > 0) key = "evo";
        // With too little chi the super turns into s1, but outside easy mode only if 2 3 6 also
        // passes its own shorter limit. Otherwise the key stays empty and no move comes out.
        if ((key == "super" || key == "evo") && chi[f.side] < SUPER_CHI) {
            if (f.easy || motion(f, {2, 3, 6}, 15))
                key = "s1";
            else
                key = {};
        }
        return key.empty() ? nullptr : f.find_move(key);
    }
    // With several buttons pressed at once, LP wins over MP and MP over HP.
    const int64_t button = (pressed & LP) ? LP : ((pressed & MP) ? MP : HP);
    const bool st1 = f.stance == 1;
    // In easy mode, repeated LP climbs from light to medium to heavy once the current move has
    // touched. A low direction blocks the first of these steps, so LP there still gives cL.
    if (f.easy && button == LP && !air && f.state == FighterState::attack && f.contact && f.move) {
        const MoveRecord& cm = *f.move;
        if (!cm.special && !cm.super && !cm.air && !cm.grapple &&
            f.move_frame <= cm.startup + cm.active + CANCEL_WINDOW) {
            if (cm.tier == Tier::light && num > 3) return f.find_move(st1 ? "M1" : "M0");
            if (cm.tier == Tier::medium) return f.find_move(st1 ? "H1" : "H0");
        }
    }
    // Two buttons share a move here and in the low row: MP acts like LP, and only HP picks the
    // heavy version.
    if (air) return f.find_move(button == HP ? "jH" : "jL");
    if (num == 3 && button == HP) return f.find_move("dfH");
    if (num >= 1 && num <= 3) return f.find_move(button == HP ? "cH" : "cL");
    if (button == LP) return f.find_move(st1 ? "L1" : "L0");
    if (button == MP) return f.find_move(st1 ? "M1" : "M0");
    return f.find_move(st1 ? "H1" : "H0");
}

const MoveRecord* Match::_pick_weapon(const Fighter& f, int64_t pressed, int64_t bits, int64_t num) const {
    const int64_t held = bits | pressed;
    // Both chords are swallowed, so holds and reversals cannot be started from the ground with the
    // weapon drawn.
    if (chord(pressed, bits, MP | HP, LP | SP)) return nullptr;
    if (chord(pressed, bits, LP | MP, SP | HP)) return nullptr;
    if (pressed & SP) {
        std::string_view key;
        if (f.easy)
            key = (held & HP) ? "super" : "wS";
        else
            key = motion(f, {2, 3, 6, 2, 3, 6}, 30) ? "super" : "wS";
        if (key == "super" && f.evolved > 0) key = "evo";
        // Unlike _pick, the fallback needs no motion, because wS is what SP alone gives here.
        if ((key == "super" || key == "evo") && chi[f.side] < SUPER_CHI) key = "wS";
        return f.find_move(key);
    }
    if (num == 3 && (pressed & HP)) return f.find_move("wDF");
    if (num >= 1 && num <= 3) return f.find_move("wLow");
    if (pressed & LP) return f.find_move("wL");
    if (pressed & MP) return f.find_move("wM");
    return f.find_move("wH");
}

// Built with the move set (Moves::_guard_counter), so fighter records may point at it.
const MoveRecord* Match::guard_counter(const Fighter& f) const {
    return f.moves ? f.moves->guard_counter(f.stance) : nullptr;
}

// Allows the current move to be cut short by m, which needs contact, an open window and a strictly
// higher tier.
bool Match::_can_cancel(const Fighter& f, const MoveRecord& m) const {
    if (f.state != FighterState::attack || !f.contact || !f.move) return false;
    const MoveRecord& cm = *f.move;
    if (cm.air || cm.super) return false;
    if (cm.is_weapon()) {
        // The chain includes its opening move, so after three moves only a super may follow.
        if (f.chain.size() >= 3 && !m.super) return false;
        if (!m.is_weapon() && !m.super) return false;
    }
    if (f.move_frame > cm.startup + cm.active + CANCEL_WINDOW) return false;
    if (cm.special && m.special) return false;
    return rank(m.tier) > rank(cm.tier);
}

// The counterpart of _can_cancel for moves that have not touched: the first KARA_FRAMES of a
// grounded light attack may turn into a hold.
bool Match::_kara(const Fighter& f, const MoveRecord& m) const {
    if (!m.grapple || f.state != FighterState::attack || f.contact || !f.move) return false;
    const MoveRecord& cm = *f.move;
    return cm.tier == Tier::light && !cm.air && f.move_frame <= KARA_FRAMES;
}

void Match::_start(Fighter& f, const MoveRecord* mp, int64_t s) {
    if (!mp) return;
    const MoveRecord& m = *mp;
    f.buf = 0;
    f.buf_t = 0;
    // This must be read before contact is cleared below. A cancel after contact extends the chain,
    // while a kara cancel starts a new one because nothing has touched yet.
    if (f.state == FighterState::attack && f.contact && !f.chain.empty())
        f.chain.push_back(m.id);
    else {
        f.chain.clear();
        f.chain.push_back(m.id);
    }
    f.move = mp;
    f.move_frame = 0;
    f.hits_done = 0;
    f.contact = false;
    f.proj_fired = false;
    // A ground move stops the fighter. An air move keeps the jump state and its speed and only
    // turns toward the opponent, unless the two are within 0.05 of each other.
    if (!m.air) {
        f.set_state(FighterState::attack);
        f.vx = 0.0;
    } else {
        const Fighter& o = opp(s);
        if (std::abs(o.x - f.x) > 0.05) f.facing = o.x >= f.x ? 1 : -1;
    }
    if (m.inv > 0) f.inv = m.inv;
    emit(FightEvent::swing(s, m.tier, m.limb, m.grab, m.special || m.super));
    // The balance is not checked here; _pick and _pick_weapon compare chi with SUPER_CHI before
    // they offer a super.
    if (m.cost > 0.0) {
        chi[s] -= m.cost;
        emit(FightEvent::super(s, m.name, m.vfx, m.evo));
    } else if (m.special) {
        emit(FightEvent::special(s, m.name, m.vfx));
    }
}

void Match::_sheathe(Fighter& f) {
    f.weapon = WeaponState::sheathed;
    f.weapon_t = 0;
    emit(FightEvent::weapon_sheathe(f.side, f.id, f.x));
}

void Match::_drop_weapon(Fighter& f, bool disarm) {
    // Does nothing unless the weapon is drawn, so _physics can call it on every knockdown out of
    // the air.
    if (f.weapon != WeaponState::drawn) return;
    f.weapon = WeaponState::dropped;
    f.weapon_t = 0;
    const double lim = HALF - 0.3;
    // The weapon lands 1.0 ahead of the fighter but at least 0.3 inside the wall. If HALF were 6,
    // a fighter at 5.2 facing right would aim at 6.2 and the weapon would lie at 5.7.
    double wx = f.x + static_cast<double>(f.facing) * 1.0;
    f.weapon_x = wx < -lim ? -lim : (wx > lim ? lim : wx);
    if (disarm) emit(FightEvent::disarm(f.side, f.id, f.weapon_x));
    emit(FightEvent::weapon_drop(f.side, f.id, f.weapon_x));
}

}  // namespace velmora
