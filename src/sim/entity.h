// A live projectile or assist strike in the match's entity list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "sim/fields.h"
#include "sim/fighter_ref.h"
#include "sim/kinds.h"
#include "sim/move_record.h"

namespace velmora {

struct Entity {
    // t at or above this marks the entity for silent removal.
    static constexpr int64_t GONE = 99999;

    int64_t id = 0;                  // unique in its match, in creation order from 1; views key by it
    EntKind kind = EntKind::proj;
    int64_t side = 0;
    double x = 0.0;
    double y = 0.0;
    int64_t dir = 1;
    const MoveRecord* m = nullptr;   // the owner's move record (process lifetime), shared
    int64_t t = 0;
    FighterRef owner;
    bool hit = false;                // assists: the strike has landed
    std::string fid;                 // assists: the assisting mate's id
    std::optional<bool> esc;         // projectiles: set the first time the target escapes it
    std::optional<bool> esc0;        // the CPU opponent of side 0's cached escape decision
    std::optional<bool> esc1;        // the same for side 1

    bool operator==(const Entity& o) const;
};

// esc0 and esc1 stay out of the checksum: only the machine that runs that CPU opponent holds them.
template <>
struct Fields<Entity> {
    static constexpr auto TABLE = std::tuple{
        field<STATE>("id", &Entity::id),
        field<STATE>("kind", &Entity::kind),
        field<STATE>("side", &Entity::side),
        field<STATE>("x", &Entity::x),
        field<STATE>("y", &Entity::y),
        field<STATE>("dir", &Entity::dir),
        field<STATE>("m", &Entity::m),
        field<STATE>("t", &Entity::t),
        field<STATE>("owner", &Entity::owner),
        field<STATE>("hit", &Entity::hit),
        field<STATE>("fid", &Entity::fid),
        field<STATE>("esc", &Entity::esc),
        field<UNHASHED>("esc0", &Entity::esc0),
        field<UNHASHED>("esc1", &Entity::esc1),
    };
};
static_assert(table_matches<Entity>(), "Entity: every member needs its entry in Fields<Entity>, in order");

inline bool Entity::operator==(const Entity& o) const { return equal_fields(*this, o); }

}  // namespace velmora
