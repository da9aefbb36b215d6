// Entities: projectiles and assist strikes, their flight, clashes, escapes and strikes.
// Placeholder: no entity is made until the entity rules land here.
#include "sim/match.h"

namespace velmora {

void Match::_spawn_proj(int64_t s, double x, int64_t dir, const MoveRecord* m, FighterRef owner) {}

void Match::_assist(int64_t s) {}

void Match::_ents() {}

bool Match::proj_escaped(const Entity& e, const Fighter& o) const { return false; }

}  // namespace velmora
