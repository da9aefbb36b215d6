// One fighter's whole state in one match: plain fields, a field list that walks them, and small queries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sim/fighter_ref.h"
#include "sim/fixed_list.h"
#include "sim/kinds.h"
#include "sim/move_record.h"
#include "sim/move_set.h"
#include "sim/roster_entry.h"

namespace velmora {

// Wear per body zone, 0 to 1. A zone name outside the four reads 0 and writes nowhere.
struct Wear {
    double head = 0.0;
    double torso = 0.0;
    double arms = 0.0;
    double legs = 0.0;

    double& operator[](Zone z) {
        switch (z) {
            case Zone::head: return head;
            case Zone::torso: return torso;
            case Zone::arms: return arms;
            case Zone::legs: break;
        }
        return legs;
    }
    double operator[](Zone z) const { return const_cast<Wear&>(*this)[z]; }

    // By zone name; nullptr for an unknown zone.
    double* find(std::string_view zone);
    const double* find(std::string_view zone) const;
    double get(std::string_view zone) const;
    void set(std::string_view zone, double v);

    bool operator==(const Wear&) const = default;
};

class Fighter {
public:
    static constexpr size_t HIST_MAX = 40;
    using History = FixedList<int64_t, HIST_MAX>;

    std::string id;
    int64_t side = 0;
    const RosterEntry* data = nullptr;    // read only; nullptr until set up
    const MoveSet* moves = nullptr;       // process-lifetime set from Moves::build
    double max_hp = 800.0;
    double hp = 800.0;
    double red = 0.0;
    Wear wear;
    int64_t stance = 0;
    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    int64_t facing = 1;
    FighterState state = FighterState::idle;
    int64_t st_t = 0;
    int64_t stun = 0;
    int64_t inv = 0;
    const MoveRecord* move = nullptr;     // nullptr: no move
    int64_t move_frame = 0;
    int64_t hits_done = 0;
    bool contact = false;
    std::vector<std::string> chain;
    bool proj_fired = false;
    int64_t combo = 0;
    double combo_dmg = 0.0;
    bool blocking = false;
    bool block_low = false;
    bool exhausted = false;
    bool benched = false;
    History hist;
    int64_t prev_bits = 0;
    int64_t buf = 0;
    int64_t buf_t = 0;
    bool easy = true;
    int64_t back_t = 0;
    int64_t jg = 0;
    int64_t step_dir = 0;
    int64_t evolved = 0;
    ReactKind react_kind = ReactKind::none;
    Tier react_tier = Tier::none;
    int64_t react_t = 0;
    bool walljumped = false;
    int64_t side_dir = -1;
    int64_t air_hits = 0;
    bool screwed = false;
    int64_t splat = 0;
    bool splatted = false;
    bool otg = false;
    const MoveRecord* grip = nullptr;     // nullptr: holding nothing
    int64_t hold_t = 0;
    int64_t grip_c0 = 0;
    int64_t beat_at = 0;
    Limb beat_limb = Limb::none;
    int64_t beat = -1;
    WeaponState weapon = WeaponState::sheathed;
    int64_t weapon_t = 0;
    double weapon_x = 0.0;

    // Metadata: copied by snapshots, left out of checksums and of the field list.
    std::optional<FighterRef> grip_src;   // the grappler, set at every grab and never cleared
    bool punished = false;                // written by the CPU opponent only

    // Binds the record to a fighter id and side. False (record unchanged) for an id outside the roster.
    bool setup(std::string_view fid, int64_t s);
    void reset_combo();
    bool grounded() const { return y <= 0.0001; }
    bool can_act() const {
        return state == FighterState::idle || state == FighterState::walk || state == FighterState::crouch;
    }
    bool in_move() const { return move != nullptr; }
    void set_state(FighterState s) {
        state = s;
        st_t = 0;
    }
    int64_t stage(Zone zone) const;
    int64_t stage(std::string_view zone) const;   // 0 for an unknown zone
    double hp_frac() const;
    // The roster element; "" before set-up.
    const std::string& element() const;

    // The move set's record for a key; nullptr when absent (or before set-up).
    const MoveRecord* find_move(std::string_view key) const { return moves ? moves->find(key) : nullptr; }

    // Every field and the metadata (a member-wise comparison in declaration order).
    bool operator==(const Fighter& o) const = default;
};

// Walks every field in declaration order: v(name, field). data and moves are included; walkers
// that serialise state (snapshot, checksum, JSON) skip them by their pointer types.
template <class F, class V>
    requires std::is_same_v<std::remove_const_t<F>, Fighter>
void visit_fields(F& f, V&& v) {
    v("id", f.id); v("side", f.side); v("data", f.data); v("moves", f.moves);
    v("max_hp", f.max_hp); v("hp", f.hp); v("red", f.red); v("wear", f.wear);
    v("stance", f.stance); v("x", f.x); v("y", f.y); v("vx", f.vx); v("vy", f.vy);
    v("facing", f.facing); v("state", f.state); v("st_t", f.st_t); v("stun", f.stun);
    v("inv", f.inv); v("move", f.move); v("move_frame", f.move_frame); v("hits_done", f.hits_done);
    v("contact", f.contact); v("chain", f.chain); v("proj_fired", f.proj_fired); v("combo", f.combo);
    v("combo_dmg", f.combo_dmg); v("blocking", f.blocking); v("block_low", f.block_low);
    v("exhausted", f.exhausted); v("benched", f.benched); v("hist", f.hist); v("prev_bits", f.prev_bits);
    v("buf", f.buf); v("buf_t", f.buf_t); v("easy", f.easy); v("back_t", f.back_t); v("jg", f.jg);
    v("step_dir", f.step_dir); v("evolved", f.evolved); v("react_kind", f.react_kind);
    v("react_tier", f.react_tier); v("react_t", f.react_t); v("walljumped", f.walljumped);
    v("side_dir", f.side_dir); v("air_hits", f.air_hits); v("screwed", f.screwed); v("splat", f.splat);
    v("splatted", f.splatted); v("otg", f.otg); v("grip", f.grip); v("hold_t", f.hold_t);
    v("grip_c0", f.grip_c0); v("beat_at", f.beat_at); v("beat_limb", f.beat_limb); v("beat", f.beat);
    v("weapon", f.weapon); v("weapon_t", f.weapon_t); v("weapon_x", f.weapon_x);
}

// Walks the metadata values: v(name, value).
template <class F, class V>
    requires std::is_same_v<std::remove_const_t<F>, Fighter>
void visit_meta(F& f, V&& v) {
    v("grip_src", f.grip_src);
    v("punished", f.punished);
}

}  // namespace velmora
