// A live projectile or assist strike in the match's entity list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "sim/fighter_ref.h"
#include "sim/kinds.h"
#include "sim/move_record.h"

namespace velmora {

struct Entity {
    // t at or above this marks the entity for silent removal.
    static constexpr int64_t GONE = 99999;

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

    bool operator==(const Entity&) const = default;
};

// Walks every key in creation order: v(name, field).
template <class E, class V>
    requires std::is_same_v<std::remove_const_t<E>, Entity>
void visit_fields(E& e, V&& v) {
    v("kind", e.kind); v("side", e.side); v("x", e.x); v("y", e.y); v("dir", e.dir); v("m", e.m);
    v("t", e.t); v("owner", e.owner); v("hit", e.hit); v("fid", e.fid); v("esc", e.esc);
    v("esc0", e.esc0); v("esc1", e.esc1);
}

}  // namespace velmora
