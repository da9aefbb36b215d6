// Grapples, reversals and weapons: the shared bases and every fighter's rows.
#include "sim/moves.h"

namespace velmora {

const std::vector<std::pair<std::string, GrappleBase>> Moves::GRAPPLE_BASE = {};
const std::map<std::string, std::vector<std::pair<std::string, HoldRow>>, std::less<>> Moves::GRAPPLES = {};
const RevCatch Moves::REV_CATCH{};
const RevHold Moves::REV_HOLD{};
const std::map<std::string, std::array<HoldRow, 2>, std::less<>> Moves::REVERSALS = {};
const std::array<std::string, 6> Moves::WEAPON_KEYS = {"wL", "wM", "wH", "wLow", "wDF", "wS"};
const MoveRows Moves::WEAPON_BASE = {};
const MoveRecord Moves::WEAPON_DRAW_MOVE{};
const std::map<std::string, Weapon, std::less<>> Moves::WEAPONS = {};

}  // namespace velmora
