// The views' one reader of fighter records and move records, and the name tables of their values.
#include "game/views/view_input.h"

#include <type_traits>

#include "sim/fighter.h"
#include "sim/kinds.h"
#include "sim/move_record.h"

namespace velmora {

namespace body {

namespace {

// Position is meaning here: to_text indexes the table by enum value and parse_state casts a found
// index back, so the entries must stay in the order of State's enumerators. The other tables below
// follow the same rule for their enums.
constexpr std::array<std::string_view, 16> STATE_NAMES = {
    "idle", "walk", "crouch", "jump", "attack", "step", "side", "hitstun", "blockstun", "kd",
    "land", "grapple", "held", "tagin", "exhausted", "other",
};
constexpr std::array<std::string_view, 7> TIER_NAMES = {"", "light", "medium", "heavy", "special", "super", "other"};
constexpr std::array<std::string_view, 17> REACT_NAMES = {
    "", "parry", "block", "wall", "launch", "sweep", "spin", "crumple", "head", "gut", "arm", "legs", "tornado",
    "thrown_toss", "thrown_behind", "thrown_slam", "other",
};

constexpr std::array<std::string_view, 9> LIMB_NAMES = {"arm", "leg", "staff", "palm", "knee",
                                                        "elbow", "head", "claw", "other"};
constexpr std::array<std::string_view, 4> FINISH_NAMES = {"toss", "behind", "launch", "slam"};

// Linear search that turns the index of the first match into the enum value; text found nowhere in
// the table gives the caller's fallback.
template <class E, size_t N>
E find_name(const std::array<std::string_view, N>& names, std::string_view s, E fallback) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == s) return static_cast<E>(i);
    return fallback;
}

}  // namespace

std::string_view to_text(State s) { return STATE_NAMES[static_cast<size_t>(s)]; }
State parse_state(std::string_view s) { return find_name(STATE_NAMES, s, State::other); }

// Unknown text yields nullopt instead of a fallback value, which leaves the choice to the caller;
// move_of takes the torso.
std::optional<Zone> parse_zone(std::string_view s) {
    for (size_t i = 0; i < ZONE_COUNT; ++i)
        if (ZONE_NAMES[i] == s) return static_cast<Zone>(i);
    return std::nullopt;
}

Tier parse_tier(std::string_view s) { return find_name(TIER_NAMES, s, Tier::other); }
std::string_view to_text(Tier t) { return TIER_NAMES[static_cast<size_t>(t)]; }

Limb parse_limb(std::string_view s) { return find_name(LIMB_NAMES, s, Limb::other); }
std::string_view to_text(Limb l) { return LIMB_NAMES[static_cast<size_t>(l)]; }

// This table has no "other" entry, so an unknown finish reads as a toss.
Finish parse_finish(std::string_view s) { return find_name(FINISH_NAMES, s, Finish::toss); }
std::string_view to_text(Finish f) { return FINISH_NAMES[static_cast<size_t>(f)]; }

Height parse_height(std::string_view s) {
    if (s == "low") return Height::low;
    if (s == "mid") return Height::mid;
    if (s == "high") return Height::high;
    return Height::other;
}

ReactKind parse_react(std::string_view s) { return find_name(REACT_NAMES, s, ReactKind::other); }
std::string_view to_text(ReactKind k) { return REACT_NAMES[static_cast<size_t>(k)]; }

}  // namespace body

// Builds an input without a Fighter: only position, facing and stance are set, and the remaining
// fields keep ViewInput's defaults.
ViewInput ViewInput::standing(double x, int64_t facing, int64_t stance) {
    ViewInput in;
    in.x = x;
    in.facing = facing;
    in.stance = stance;
    return in;
}

namespace {

// A record field's text: the simulation keeps its closed sets as enums with one name table.
template <class E>
    requires std::is_enum_v<E>
std::string_view text_of(E e) {
    // The unqualified call lets argument-dependent lookup find the to_text that belongs to the
    // enum's own namespace.
    return to_text(e);
}
template <class T>
std::string_view text_of(const std::optional<T>& o) {
    // An absent value becomes an empty view, so the record readers below can pass optional fields
    // straight to a parser without testing them first.
    return o ? text_of(*o) : std::string_view();
}

// The fighter states in the simulation's order, mapped once to the views' own.
body::State state_of(const Fighter& f) {
    // Built once, on the first call, by sending each simulation state through its name. The two
    // enums may therefore be ordered differently, and a state whose name STATE_NAMES lacks maps to
    // other. Later calls only index the array.
    static const auto TABLE = [] {
        std::array<body::State, count_of<FighterState>()> t{};
        for (size_t i = 0; i < t.size(); ++i) t[i] = body::parse_state(text_of(static_cast<FighterState>(i)));
        return t;
    }();
    const auto i = static_cast<size_t>(f.state);
    return i < TABLE.size() ? TABLE[i] : body::State::other;
}

// The argument is an index in the views' zone order. It goes through the zone's name to reach the
// simulation's own Zone, so the two orders need not agree; a name the simulation does not know
// reads the torso's stage.
int64_t stage_of(const Fighter& f, size_t zone) { return f.stage(from_text<Zone>(body::ZONE_NAMES[zone]).value_or(Zone::torso)); }

// A null record returns the default grip, with its on flag not set here.
ViewGrip grip_of(const MoveRecord* g) {
    ViewGrip v;
    if (!g) return v;
    v.on = true;
    if (g->beats) {
        // The count is the record's full length, while the loop copies at most MAX_BEATS limbs. A
        // record with two beats more than that still counts them, but their limbs are not in
        // beats.
        v.beat_count = static_cast<int64_t>(g->beats->size());
        for (size_t i = 0; i < g->beats->size() && i < ViewGrip::MAX_BEATS; ++i)
            v.beats[i] = body::parse_limb(text_of((*g->beats)[i]));
    }
    // Without a finish in the record, fin keeps ViewGrip's default.
    if (g->fin) v.fin = body::parse_finish(text_of(*g->fin));
    return v;
}

// Flattens a move record into the views' own enums and plain values; as in grip_of, null returns
// the default, so readers test on before using the rest.
ViewMove move_of(const MoveRecord* m) {
    ViewMove v;
    if (!m) return v;
    v.on = true;
    v.id = m->id;
    v.startup = m->startup;
    v.active = m->active;
    v.recovery = m->recovery;
    v.tier = body::parse_tier(text_of(m->tier));
    v.special = m->special;
    v.super = m->super;
    v.counter = m->counter;
    v.zone = body::parse_zone(text_of(m->zone)).value_or(body::Zone::torso);
    v.limb = body::parse_limb(text_of(m->limb));
    v.height = body::parse_height(text_of(m->height));
    return v;
}

}  // namespace

// Takes one snapshot of the fighter. Enum fields cross over by name through text_of and the body
// parsers, and the grip and move pointers may be null because their helpers check.
ViewInput read_view_input(const Fighter& f) {
    ViewInput in;
    in.x = f.x;
    in.y = f.y;
    in.vy = f.vy;
    in.facing = f.facing;
    in.state = state_of(f);
    in.st_t = f.st_t;
    in.stance = f.stance;
    in.stun = f.stun;
    in.step_dir = f.step_dir;
    in.side_dir = f.side_dir;
    in.blocking = f.blocking;
    in.block_low = f.block_low;
    in.exhausted = f.exhausted;
    in.evolved = f.evolved;
    in.walljumped = f.walljumped;
    in.react_kind = body::parse_react(text_of(f.react_kind));
    in.react_tier = body::parse_tier(text_of(f.react_tier));
    in.react_t = f.react_t;
    in.splat = f.splat;
    in.beat = f.beat;
    in.beat_at = f.beat_at;
    in.hold_t = f.hold_t;
    in.grip = grip_of(f.grip);
    in.beat_limb = body::parse_limb(text_of(f.beat_limb));
    in.hp_frac = f.hp_frac();
    in.can_act = f.can_act();
    // Slot z of stage follows the order of body::ZONE_NAMES, not the simulation's.
    for (size_t z = 0; z < body::ZONE_COUNT; ++z) in.stage[z] = stage_of(f, z);
    in.move = move_of(f.move);
    in.move_frame = f.move_frame;
    return in;
}

}  // namespace velmora
