// The game's content tables (roster, move tables, combo strings) and the move-set builder.
// Never instantiated: constant data and pure static functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/move_set.h"
#include "sim/roster_entry.h"

namespace velmora {

class Moves {
public:
    Moves() = delete;

    // Roster entry of a fighter id; nullptr for an id outside the roster.
    static const RosterEntry* fighter(std::string_view id);
    // The thirteen selectable ids in select order.
    static const std::vector<std::string>& order();
    // All nineteen roster ids: the selectable ones, then the bosses, then the shades.
    static const std::vector<std::string>& all_ids();
    // Colour of an element; white for an unknown element.
    static Color element_color(std::string_view element);

    // The fighter's move set, built once per run and kept for the whole process (never freed,
    // never changed), so fighter records may point into it. nullptr for an unknown id.
    static const MoveSet* build(std::string_view fid);
    // A fresh, uncached build (the builder proper); empty set for an unknown id.
    static MoveSet build_fresh(std::string_view fid);
};

}  // namespace velmora
