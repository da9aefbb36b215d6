// Grapples: the grab, the hold's clock, beats, finishers and throw breaks.
// Placeholder: nothing grabs until the grapple rules land here.
#include "sim/match.h"

namespace velmora {

void Match::_grab(Fighter& att, Fighter& def) {}

void Match::_hold_tick(Fighter& att) {}

MoveRecord Match::_beat_move(const MoveRecord& g, double dmg, std::string_view limb) { return MoveRecord{}; }

void Match::_grip_hit(Fighter& att, Fighter& def, const MoveRecord& g, int64_t k) {}

void Match::_grip_finish(Fighter& att, Fighter& def, const MoveRecord& g) {}

void Match::_break_hold(Fighter& att, Fighter& def) {}

}  // namespace velmora
