// Every fighter's specials, super and evolved super.
#include "sim/moves.h"

namespace velmora {

const std::map<std::string, MoveRows, std::less<>> Moves::SPECIALS = {};

}  // namespace velmora
