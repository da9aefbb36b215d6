// What a fighter view reads of a fighter record and its current move, copied into plain values.
//
// Every read of the simulation's records by the views goes through read_view_input(): when a record's
// field changes form (a text becoming an enum, say) only that function changes. The pose and look maths
// work on this struct alone, so they run (and are tested) without the simulation or the renderer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class Fighter;

// The views' own names for the values they read, apart from the simulation's (which may name theirs alike).
namespace body {

// The fighter states as the views see them; `other` for a name they do not know.
enum class State : uint8_t {
    idle, walk, crouch, jump, attack, step, side, hitstun, blockstun, kd, land, grapple, held, tagin, exhausted, other,
};
std::string_view to_text(State s);
State parse_state(std::string_view s);

// The four wear zones, in the order every per-zone list uses.
enum class Zone : uint8_t { head, torso, arms, legs };
inline constexpr size_t ZONE_COUNT = 4;
inline constexpr std::array<std::string_view, ZONE_COUNT> ZONE_NAMES = {"head", "torso", "arms", "legs"};
inline constexpr size_t zi(Zone z) { return static_cast<size_t>(z); }
inline std::string_view to_text(Zone z) { return ZONE_NAMES[zi(z)]; }
std::optional<Zone> parse_zone(std::string_view s);

// Hit tiers; `none` for "" and `other` for an unknown name.
enum class Tier : uint8_t { none, light, medium, heavy, special, super, other };
Tier parse_tier(std::string_view s);
std::string_view to_text(Tier t);

// Striking limbs of moves and of grapple beats.
enum class Limb : uint8_t { arm, leg, staff, palm, knee, elbow, head, claw, other };
Limb parse_limb(std::string_view s);
std::string_view to_text(Limb l);
enum class Height : uint8_t { low, mid, high, other };
Height parse_height(std::string_view s);

// Reaction kinds left on a struck fighter; `none` for "".
enum class ReactKind : uint8_t {
    none, parry, block, wall, launch, sweep, spin, crumple, head, gut, arm, legs, tornado,
    thrown_toss, thrown_behind, thrown_slam, other,
};
ReactKind parse_react(std::string_view s);
std::string_view to_text(ReactKind k);

// How a grapple's finishing throw sends the held fighter.
enum class Finish : uint8_t { toss, behind, launch, slam };
Finish parse_finish(std::string_view s);
std::string_view to_text(Finish f);

}  // namespace body

// The current move as far as the body shows it.
struct ViewMove {
    bool on = false;            // a move is playing
    std::string_view id;        // move key; points into the process-lifetime move sets (or a literal)
    int64_t startup = 0, active = 0, recovery = 0;
    body::Tier tier = body::Tier::none;
    bool special = false, super = false, counter = false;
    body::Zone zone = body::Zone::torso;
    body::Limb limb = body::Limb::arm;
    body::Height height = body::Height::mid;
};

// The grapple a holder plays: the limb of each beat and the finishing throw.
struct ViewGrip {
    static constexpr size_t MAX_BEATS = 16;
    bool on = false;                      // holding someone
    int64_t beat_count = 0;               // beats of the grapple
    std::array<body::Limb, MAX_BEATS> beats{};   // the first MAX_BEATS of them; later ones read as `other`
    body::Finish fin = body::Finish::toss;

    body::Limb beat(int64_t i) const {
        return i >= 0 && i < beat_count && static_cast<size_t>(i) < MAX_BEATS ? beats[static_cast<size_t>(i)]
                                                                             : body::Limb::other;
    }
};

struct ViewInput {
    double x = 0, y = 0, vy = 0;
    int64_t facing = 1;
    body::State state = body::State::idle;
    int64_t st_t = 0;
    int64_t stance = 0;
    int64_t stun = 0;
    int64_t step_dir = 0;
    int64_t side_dir = -1;
    bool blocking = false, block_low = false;
    bool exhausted = false;
    int64_t evolved = 0;
    bool walljumped = false;
    body::ReactKind react_kind = body::ReactKind::none;
    body::Tier react_tier = body::Tier::none;
    int64_t react_t = 0;
    int64_t splat = 0;
    int64_t beat = -1, beat_at = 0, hold_t = 0;
    ViewGrip grip;                        // the holder's grapple
    body::Limb beat_limb = body::Limb::other;   // the held fighter's last beat limb
    double hp_frac = 1.0;
    bool can_act = true;
    std::array<int64_t, body::ZONE_COUNT> stage{};   // wear stage 0..4 per zone
    ViewMove move;
    int64_t move_frame = 0;

    // A fighter standing in guard, as tests and tools start from.
    static ViewInput standing(double x, int64_t facing, int64_t stance = 0);
};

// The record's values; never writes the record.
ViewInput read_view_input(const Fighter& f);

}  // namespace velmora
