// Move choice, cancels, move start, the guard counter and the weapon's sheathe and drop.
// Placeholder: choices pick nothing and starts do nothing until the move rules land here.
#include <algorithm>

#include "sim/match.h"

namespace velmora {

const MoveRecord* Match::_pick(const Fighter& f, int64_t pressed, int64_t bits, int64_t num) const { return nullptr; }

const MoveRecord* Match::_pick_weapon(const Fighter& f, int64_t pressed, int64_t bits, int64_t num) const {
    return nullptr;
}

const MoveRecord* Match::guard_counter(const Fighter& f) const { return nullptr; }

bool Match::_can_cancel(const Fighter& f, const MoveRecord& m) const { return false; }

bool Match::_kara(const Fighter& f, const MoveRecord& m) const { return false; }

void Match::_start(Fighter& f, const MoveRecord* m, int64_t s) {}

void Match::_sheathe(Fighter& f) {
    f.weapon = WeaponState::sheathed;
    f.weapon_t = 0;
    emit(FightEvent::weapon_sheathe(f.side, f.id, f.x));
}

void Match::_drop_weapon(Fighter& f, bool disarm) {
    if (f.weapon != WeaponState::drawn) return;
    f.weapon = WeaponState::dropped;
    f.weapon_t = 0;
    f.weapon_x = std::clamp(f.x + static_cast<double>(f.facing) * 1.0, -(HALF - 0.3), HALF - 0.3);
    if (disarm) emit(FightEvent::disarm(f.side, f.id, f.weapon_x));
    emit(FightEvent::weapon_drop(f.side, f.id, f.weapon_x));
}

}  // namespace velmora
