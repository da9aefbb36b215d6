// One fighter's whole state in one match: plain fields, a field list that walks them, and small queries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sim/fields.h"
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

    // Legs is returned after the switch, so every path yields a reference, and a value outside the
    // enum lands on legs too.
    double& operator[](Zone z) {
        switch (z) {
            case Zone::head: return head;
            case Zone::torso: return torso;
            case Zone::arms: return arms;
            case Zone::legs: break;
        }
        return legs;
    }
    // Returns a copy, so the cast lends no writable access to a const record.
    double operator[](Zone z) const { return const_cast<Wear&>(*this)[z]; }

    // By zone name; nullptr for an unknown zone.
    double* find(std::string_view zone);
    const double* find(std::string_view zone) const;
    double get(std::string_view zone) const;
    // Stores the value as given, with no clamp: keeping wear within 0 to 1 is up to the caller. A
    // larger value stays in the field even though Fighter::stage caps its result at 4.
    void set(std::string_view zone, double v);

    // Compares the four doubles exactly, without tolerance, so two records whose wear differs only
    // by rounding count as different.
    bool operator==(const Wear&) const = default;
};

// A plain value that can be copied whole. The pointers data, moves, move and grip are not owned: a
// copy points at the same records as its source, so those records must outlive every copy. A new
// member also needs an entry in the field table below, at the matching position.
class Fighter {
public:
    // Capacity of the inline input history. When the list is full, push_back refuses the new
    // entry, while push_drop_oldest shifts the other 39 down and appends, so the choice of call
    // decides which input is lost.
    static constexpr size_t HIST_MAX = 40;
    using History = FixedList<int64_t, HIST_MAX>;

    std::string id;
    int64_t side = 0;
    const RosterEntry* data = nullptr;    // read only; nullptr until set up
    const MoveSet* moves = nullptr;       // process-lifetime set from Moves::build
    // A placeholder until setup replaces it, and hp with it, by the roster entry's value.
    double max_hp = 800.0;
    double hp = 800.0;
    double red = 0.0;
    // Filled per zone and read back in quarters by stage(), where 0.5 becomes stage 2.
    Wear wear;
    int64_t stance = 0;
    double x = 0.0;
    // Height above the floor; grounded() counts anything up to 0.0001 as standing on it.
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    int64_t facing = 1;
    FighterState state = FighterState::idle;
    // Restarted from 0 by set_state, so it belongs to the current state and not to the match.
    int64_t st_t = 0;
    int64_t stun = 0;
    int64_t inv = 0;
    const MoveRecord* move = nullptr;     // nullptr: no move
    int64_t move_frame = 0;
    int64_t hits_done = 0;
    bool contact = false;
    // Unlike hist, this list lives on the heap, so copying a fighter can allocate when the chain
    // is not empty.
    std::vector<std::string> chain;
    bool proj_fired = false;
    // Cleared by reset_combo together with combo_dmg, air_hits, screwed, splat and splatted. A new
    // counter that lasts for one combo belongs in that function too, or it carries over into the
    // next one.
    int64_t combo = 0;
    double combo_dmg = 0.0;
    bool blocking = false;
    bool block_low = false;
    // Gauntlet::record reads this after a match and makes the fighter sit out the next one. It is
    // separate from FighterState::exhausted, and neither sets the other here.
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
    // Tier::none has the empty text, so a fighter not yet hit shows "" where the tier is written
    // out.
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

    // Metadata: copied by snapshots, left out of checksums.
    std::optional<FighterRef> grip_src;   // the grappler, set at every grab and never cleared
    bool punished = false;                // written by the CPU opponent only

    // Binds the record to a fighter id and side. False (record unchanged) for an id outside the roster.
    bool setup(std::string_view fid, int64_t s);
    void reset_combo();
    // The tolerance absorbs rounding left in y, and a height below zero counts as grounded as
    // well.
    bool grounded() const { return y <= 0.0001; }
    // Decided by the state alone: stun, a current move and the exhausted flag are not consulted,
    // so code that changes those must also set a fitting state.
    bool can_act() const {
        return state == FighterState::idle || state == FighterState::walk || state == FighterState::crouch;
    }
    bool in_move() const { return move != nullptr; }
    // Use this to change state: assigning the field directly would keep the old st_t running.
    // Entering the same state again restarts the count too.
    void set_state(FighterState s) {
        state = s;
        st_t = 0;
    }
    // Wear as a whole stage from 0 to 4, cut down and not rounded: 0.74 gives 2.9601 and so stage
    // 2, while 0.75 gives stage 3. Wear outside 0 to 1 is clamped to the end stages.
    int64_t stage(Zone zone) const;
    int64_t stage(std::string_view zone) const;   // 0 for an unknown zone
    // Health as a share from 0 to 1. A max_hp of zero or less gives 0 instead of dividing, and hp
    // beyond either end is clamped.
    double hp_frac() const;
    // The roster element; "" before set-up.
    const std::string& element() const;

    // The move set's record for a key; nullptr when absent (or before set-up).
    const MoveRecord* find_move(std::string_view key) const { return moves ? moves->find(key) : nullptr; }

    // Every field and the metadata, over the field table.
    bool operator==(const Fighter& o) const;
};

// Must follow the class, since it takes the addresses of its members, and must come before the
// first code that uses the table.
template <>
struct Fields<Fighter> {
    // Entries stand in the order the members are declared. The tag sorts each one: grip_src and
    // punished are UNHASHED, which keeps them out of checksums but still in comparisons.
    static constexpr auto TABLE = std::tuple{
        field<STATE>("id", &Fighter::id),
        field<STATE>("side", &Fighter::side),
        field<FIXED>("data", &Fighter::data),
        field<FIXED>("moves", &Fighter::moves),
        field<STATE>("max_hp", &Fighter::max_hp),
        field<STATE>("hp", &Fighter::hp),
        field<STATE>("red", &Fighter::red),
        field<STATE>("wear", &Fighter::wear),
        field<STATE>("stance", &Fighter::stance),
        field<STATE>("x", &Fighter::x),
        field<STATE>("y", &Fighter::y),
        field<STATE>("vx", &Fighter::vx),
        field<STATE>("vy", &Fighter::vy),
        field<STATE>("facing", &Fighter::facing),
        field<STATE>("state", &Fighter::state),
        field<STATE>("st_t", &Fighter::st_t),
        field<STATE>("stun", &Fighter::stun),
        field<STATE>("inv", &Fighter::inv),
        field<STATE>("move", &Fighter::move),
        field<STATE>("move_frame", &Fighter::move_frame),
        field<STATE>("hits_done", &Fighter::hits_done),
        field<STATE>("contact", &Fighter::contact),
        field<STATE>("chain", &Fighter::chain),
        field<STATE>("proj_fired", &Fighter::proj_fired),
        field<STATE>("combo", &Fighter::combo),
        field<STATE>("combo_dmg", &Fighter::combo_dmg),
        field<STATE>("blocking", &Fighter::blocking),
        field<STATE>("block_low", &Fighter::block_low),
        field<STATE>("exhausted", &Fighter::exhausted),
        field<STATE>("benched", &Fighter::benched),
        field<STATE>("hist", &Fighter::hist),
        field<STATE>("prev_bits", &Fighter::prev_bits),
        field<STATE>("buf", &Fighter::buf),
        field<STATE>("buf_t", &Fighter::buf_t),
        field<STATE>("easy", &Fighter::easy),
        field<STATE>("back_t", &Fighter::back_t),
        field<STATE>("jg", &Fighter::jg),
        field<STATE>("step_dir", &Fighter::step_dir),
        field<STATE>("evolved", &Fighter::evolved),
        field<STATE>("react_kind", &Fighter::react_kind),
        field<STATE>("react_tier", &Fighter::react_tier),
        field<STATE>("react_t", &Fighter::react_t),
        field<STATE>("walljumped", &Fighter::walljumped),
        field<STATE>("side_dir", &Fighter::side_dir),
        field<STATE>("air_hits", &Fighter::air_hits),
        field<STATE>("screwed", &Fighter::screwed),
        field<STATE>("splat", &Fighter::splat),
        field<STATE>("splatted", &Fighter::splatted),
        field<STATE>("otg", &Fighter::otg),
        field<STATE>("grip", &Fighter::grip),
        field<STATE>("hold_t", &Fighter::hold_t),
        field<STATE>("grip_c0", &Fighter::grip_c0),
        field<STATE>("beat_at", &Fighter::beat_at),
        field<STATE>("beat_limb", &Fighter::beat_limb),
        field<STATE>("beat", &Fighter::beat),
        field<STATE>("weapon", &Fighter::weapon),
        field<STATE>("weapon_t", &Fighter::weapon_t),
        field<STATE>("weapon_x", &Fighter::weapon_x),
        field<UNHASHED>("grip_src", &Fighter::grip_src),
        field<UNHASHED>("punished", &Fighter::punished),
    };
};
static_assert(table_matches<Fighter>(), "Fighter: every member needs its entry in Fields<Fighter>, in order");

// Defined here and not in the class body because it needs the finished table.
inline bool Fighter::operator==(const Fighter& o) const { return equal_fields(*this, o); }

}  // namespace velmora
