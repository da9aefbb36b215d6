// Fighter record queries and the name tables of its states.
#include "sim/fighter.h"

#include <algorithm>

#include "sim/moves.h"

namespace velmora {

namespace {
constexpr std::array<std::string_view, FIGHTER_STATE_COUNT> STATE_NAMES = {
    "idle", "walk", "crouch", "jump", "attack", "step", "side", "hitstun",
    "blockstun", "kd", "land", "grapple", "held", "tagin", "exhausted",
};
constexpr std::array<std::string_view, WEAPON_STATE_COUNT> WEAPON_NAMES = {"sheathed", "drawn", "dropped"};
}  // namespace

std::string_view to_text(FighterState s) { return STATE_NAMES[static_cast<size_t>(s)]; }
std::string_view to_text(WeaponState w) { return WEAPON_NAMES[static_cast<size_t>(w)]; }

std::optional<FighterState> parse_fighter_state(std::string_view s) {
    for (size_t i = 0; i < STATE_NAMES.size(); ++i)
        if (STATE_NAMES[i] == s) return static_cast<FighterState>(i);
    return std::nullopt;
}

std::optional<WeaponState> parse_weapon_state(std::string_view s) {
    for (size_t i = 0; i < WEAPON_NAMES.size(); ++i)
        if (WEAPON_NAMES[i] == s) return static_cast<WeaponState>(i);
    return std::nullopt;
}

double* Wear::find(std::string_view zone) {
    if (zone == "head") return &head;
    if (zone == "torso") return &torso;
    if (zone == "arms") return &arms;
    if (zone == "legs") return &legs;
    return nullptr;
}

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
    if (!entry) return false;
    id = std::string(fid);
    side = s;
    data = entry;
    moves = Moves::build(fid);
    max_hp = entry->hp;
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

int64_t Fighter::stage(std::string_view zone) const {
    double v = wear.get(zone) * 4.0 + 0.0001;
    v = std::clamp(v, 0.0, 4.0);
    return static_cast<int64_t>(v);
}

double Fighter::hp_frac() const {
    if (max_hp <= 0.0) return 0.0;
    return std::clamp(hp / max_hp, 0.0, 1.0);
}

const std::string& Fighter::element() const {
    static const std::string none;
    return data ? data->element : none;
}

}  // namespace velmora
