// Fighter record queries.
#include "sim/fighter.h"

#include <algorithm>

#include "sim/moves.h"

namespace velmora {

double* Wear::find(std::string_view zone) {
    const std::optional<Zone> z = from_text<Zone>(zone);
    // The name is resolved to a Zone first, so the choice of member stays in operator[] alone.
    return z ? &(*this)[*z] : nullptr;
}

// Casting const away is harmless here because the lookup itself writes nothing.
const double* Wear::find(std::string_view zone) const { return const_cast<Wear*>(this)->find(zone); }

double Wear::get(std::string_view zone) const {
    const double* p = find(zone);
    return p ? *p : 0.0;
}

void Wear::set(std::string_view zone, double v) {
    if (double* p = find(zone)) *p = v;
}

bool Fighter::setup(std::string_view fid, int64_t s) {
    const RosterEntry* entry = Moves::fighter(fid);
    // Tested before the first assignment, which is what leaves a refused record untouched.
    if (!entry) return false;
    id = std::string(fid);
    side = s;
    data = entry;
    moves = Moves::build(fid);
    max_hp = entry->hp;
    // Health starts full, but wear, combo counters and the other fields keep whatever they held.
    hp = max_hp;
    return true;
}

void Fighter::reset_combo() {
    combo = 0;
    combo_dmg = 0.0;
    air_hits = 0;
    screwed = false;
    splatted = false;
    splat = 0;
}

int64_t Fighter::stage(Zone zone) const {
    // The small addend keeps rounding error from losing a stage: wear 0.2499999 gives 0.9999996,
    // then 1.0000996, which truncates to 1.
    double v = wear[zone] * 4.0 + 0.0001;
    v = std::clamp(v, 0.0, 4.0);
    return static_cast<int64_t>(v);
}

int64_t Fighter::stage(std::string_view zone) const {
    const std::optional<Zone> z = from_text<Zone>(zone);
    return z ? stage(*z) : 0;
}

double Fighter::hp_frac() const {
    if (max_hp <= 0.0) return 0.0;
    return std::clamp(hp / max_hp, 0.0, 1.0);
}

const std::string& Fighter::element() const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    return data ? data->element : none;
}

}  // namespace velmora
