// Melee hit detection, clashes and parries, strike resolution (reversal, counter, armour, guard),
// combo strings and landed hits with the chi gain.
// Placeholder: nothing strikes until the hit rules land here.
#include "sim/match.h"

namespace velmora {

void Match::_hits() {}

int64_t Match::_clash_winner() const { return -1; }

void Match::_parry() {}

bool Match::_reaches(double x, double y, int64_t facing, const MoveRecord& m, const Fighter& o) const { return false; }

bool Match::sidestepping(const Fighter& o) const {
    return o.state == FighterState::side && o.st_t >= SIDE_EVADE_FROM && o.st_t <= SIDE_EVADE_TO;
}

bool Match::tracks(const MoveRecord& m) { return m.track || m.super || m.grab || m.grapple; }

void Match::_apply_hit(Fighter& att, Fighter& def, const MoveRecord& m, double src_x, int64_t dir, bool from_ent) {}

void Match::_string_check(Fighter& att) {}

void Match::_land(Fighter& att, Fighter& def, const MoveRecord& m, double src_x, int64_t dir, bool last_hit) {}

void Match::_ground_hit(Fighter& att, Fighter& def, const MoveRecord& m, int64_t dir) {}

void Match::_gain(int64_t s, double amount) {}

}  // namespace velmora
