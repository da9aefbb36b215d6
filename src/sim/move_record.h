// One move of a fighter: frame data, strike, kind flags and presentation names. Immutable once built.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/kinds.h"

namespace velmora {

// Every field's default is the base record's default; a table row only writes what differs.
// Field order is the record's key order (base keys first, then the optional extras).
struct MoveRecord {
    std::string id{};          // move key of its slot ("L0", "s2", ...), set by the builder
    std::string name{};        // display name
    Tier tier = Tier::light;
    int64_t startup = 5;
    int64_t active = 2;
    int64_t recovery = 8;
    double dmg = 30.0;
    int64_t hitstun = 14;
    int64_t blockstun = 10;
    double reach = 0.95;
    double reach_min = 0.0;
    Height height = Height::mid;
    Zone zone = Zone::torso;
    Limb limb = Limb::arm;
    double kb = 0.2;
    bool kd = false;
    bool launch = false;
    int64_t hits = 1;
    int64_t hit_gap = 1;
    double dx = 0.0;
    int64_t inv = 0;
    bool proj = false;
    double speed = 0.0;      // projectile flight speed
    int64_t life = 0;        // projectile lifetime
    bool grab = false;
    bool counter = false;
    bool air = false;
    bool aa = false;
    double cost = 0.0;
    bool special = false;
    bool super = false;
    bool evo = false;
    int64_t armor = 0;
    std::string vfx{};
    bool grapple = false;
    std::string sub{};
    bool rev = false;
    bool track = false;

    // Extra keys: absent (nullopt) in most records; readers use the *_or() defaults.
    std::optional<std::string> escape{};      // "duck" | "jump"
    std::optional<double> proj_y{};
    std::optional<std::string> prop{};        // "rings" | "induku"
    std::optional<std::vector<Limb>> beats{};
    std::optional<HoldFinish> fin{};
    std::optional<int64_t> gap{};
    std::optional<double> beat_dmg{};
    std::optional<double> fin_dmg{};
    std::optional<int64_t> fin_at{};
    std::optional<int64_t> hold{};
    std::optional<bool> tech{};
    std::optional<std::string> into{};
    std::optional<bool> weapon{};
    std::optional<bool> wdraw{};

    const std::string& escape_or() const;   // "duck" when absent
    double proj_y_or() const { return proj_y.value_or(1.1); }
    const std::string& into_or() const;     // "rvg" when absent
    bool is_weapon() const { return weapon.value_or(false); }
    bool is_wdraw() const { return wdraw.value_or(false); }
    bool is_tech() const { return tech.value_or(false); }

    bool operator==(const MoveRecord&) const = default;
};

// Frame counts of a move.
int64_t total(const MoveRecord& m);      // startup + active + recovery
int64_t adv_hit(const MoveRecord& m);    // hitstun - (active - 1 + recovery)
int64_t adv_block(const MoveRecord& m);  // blockstun - (active - 1 + recovery)

// Walks every field of a move record in key order: f(name, value) with value a (const) reference.
// Optional extras are passed as std::optional; writers of text forms skip absent ones.
template <class R, class F>
void visit_move_fields(R& m, F&& f) {
    f("id", m.id); f("name", m.name); f("tier", m.tier);
    f("startup", m.startup); f("active", m.active); f("recovery", m.recovery);
    f("dmg", m.dmg); f("hitstun", m.hitstun); f("blockstun", m.blockstun);
    f("reach", m.reach); f("reach_min", m.reach_min); f("height", m.height);
    f("zone", m.zone); f("limb", m.limb); f("kb", m.kb); f("kd", m.kd);
    f("launch", m.launch); f("hits", m.hits); f("hit_gap", m.hit_gap); f("dx", m.dx);
    f("inv", m.inv); f("proj", m.proj); f("speed", m.speed); f("life", m.life);
    f("grab", m.grab); f("counter", m.counter); f("air", m.air); f("aa", m.aa);
    f("cost", m.cost); f("special", m.special); f("super", m.super); f("evo", m.evo);
    f("armor", m.armor); f("vfx", m.vfx); f("grapple", m.grapple); f("sub", m.sub);
    f("rev", m.rev); f("track", m.track);
    f("escape", m.escape); f("proj_y", m.proj_y); f("prop", m.prop); f("beats", m.beats);
    f("fin", m.fin); f("gap", m.gap); f("beat_dmg", m.beat_dmg); f("fin_dmg", m.fin_dmg);
    f("fin_at", m.fin_at); f("hold", m.hold); f("tech", m.tech); f("into", m.into);
    f("weapon", m.weapon); f("wdraw", m.wdraw);
}

}  // namespace velmora
