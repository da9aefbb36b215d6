// The closed sets of the simulation as enums, each with the one table of texts it shows wherever it
// leaves the simulation (fight events, JSON, output lines, the views).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

// Names<E>::TEXT[i] is the text of the value i of E.
template <class E>
struct Names;

template <class E>
concept Named = requires { Names<E>::TEXT; };

// The value's text; "" for a value outside the table.
template <Named E>
constexpr std::string_view to_text(E e) {
    const auto i = static_cast<size_t>(e);
    return i < Names<E>::TEXT.size() ? Names<E>::TEXT[i] : std::string_view{};
}

// The value of a text; nullopt for a text outside the table.
template <Named E>
constexpr std::optional<E> from_text(std::string_view s) {
    for (size_t i = 0; i < Names<E>::TEXT.size(); ++i)
        if (Names<E>::TEXT[i] == s) return static_cast<E>(i);
    return std::nullopt;
}

template <Named E>
constexpr size_t count_of() {
    return Names<E>::TEXT.size();
}

// Fighter states. Only idle, walk and crouch can act.
enum class FighterState : uint8_t {
    idle, walk, crouch, jump, attack, step, side, hitstun, blockstun, kd, land, grapple, held, tagin, exhausted,
};
template <>
struct Names<FighterState> {
    static constexpr std::array<std::string_view, 15> TEXT = {
        "idle", "walk", "crouch", "jump", "attack", "step", "side", "hitstun",
        "blockstun", "kd", "land", "grapple", "held", "tagin", "exhausted",
    };
};

enum class WeaponState : uint8_t { sheathed, drawn, dropped };
template <>
struct Names<WeaponState> {
    static constexpr std::array<std::string_view, 3> TEXT = {"sheathed", "drawn", "dropped"};
};

enum class Phase : uint8_t { fight, ko, seal, over };
template <>
struct Names<Phase> {
    static constexpr std::array<std::string_view, 4> TEXT = {"fight", "ko", "seal", "over"};
};

enum class EntKind : uint8_t { proj, assist };
template <>
struct Names<EntKind> {
    static constexpr std::array<std::string_view, 2> TEXT = {"proj", "assist"};
};

// Strength class of a move; `none` is a fighter's last-hit tier before any hit. The order is the
// cancel rank (light 1 .. super 5).
enum class Tier : uint8_t { none, light, medium, heavy, special, super };
template <>
struct Names<Tier> {
    static constexpr std::array<std::string_view, 6> TEXT = {"", "light", "medium", "heavy", "special", "super"};
};

// Where a strike can be blocked: low only crouching, high only standing.
enum class Height : uint8_t { low, mid, high };
template <>
struct Names<Height> {
    static constexpr std::array<std::string_view, 3> TEXT = {"low", "mid", "high"};
};

// Body zones, each with its own wear.
enum class Zone : uint8_t { head, torso, arms, legs };
template <>
struct Names<Zone> {
    static constexpr std::array<std::string_view, 4> TEXT = {"head", "torso", "arms", "legs"};
};

// Striking limbs of moves (arm, leg, staff) and of grapple beats (also palm, knee, elbow, head,
// claw); `none` is a fighter's last beat limb before any beat.
enum class Limb : uint8_t { none, arm, leg, staff, palm, knee, elbow, head, claw };
template <>
struct Names<Limb> {
    static constexpr std::array<std::string_view, 9> TEXT = {"", "arm", "leg", "staff", "palm",
                                                             "knee", "elbow", "head", "claw"};
};

// How a grapple hold ends.
enum class HoldFinish : uint8_t { toss, behind, launch, slam };
template <>
struct Names<HoldFinish> {
    static constexpr std::array<std::string_view, 4> TEXT = {"toss", "behind", "launch", "slam"};
};

// Kind of a fighter's last reaction, for the views; `none` before the first.
enum class ReactKind : uint8_t {
    none, parry, block, wall, launch, sweep, spin, crumple, head, gut, arm, legs, tornado,
    thrown_toss, thrown_behind, thrown_slam,
};
template <>
struct Names<ReactKind> {
    static constexpr std::array<std::string_view, 16> TEXT = {
        "", "parry", "block", "wall", "launch", "sweep", "spin", "crumple", "head", "gut", "arm", "legs",
        "tornado", "thrown_toss", "thrown_behind", "thrown_slam",
    };
};

// Grade of one seal prompt; `none` when nothing was decided.
enum class SealGrade : uint8_t { none, perfect, good, miss };
template <>
struct Names<SealGrade> {
    static constexpr std::array<std::string_view, 4> TEXT = {"", "perfect", "good", "miss"};
};

// Finisher kind earned by the seal; it picks the finishing cinematic.
enum class Finisher : uint8_t { mountain, gourd, cloud };
template <>
struct Names<Finisher> {
    static constexpr std::array<std::string_view, 3> TEXT = {"mountain", "gourd", "cloud"};
};

// Each table names every value, the last one included.
static_assert(count_of<FighterState>() == size_t(FighterState::exhausted) + 1);
static_assert(count_of<WeaponState>() == size_t(WeaponState::dropped) + 1);
static_assert(count_of<Phase>() == size_t(Phase::over) + 1);
static_assert(count_of<EntKind>() == size_t(EntKind::assist) + 1);
static_assert(count_of<Tier>() == size_t(Tier::super) + 1);
static_assert(count_of<Height>() == size_t(Height::high) + 1);
static_assert(count_of<Zone>() == size_t(Zone::legs) + 1);
static_assert(count_of<Limb>() == size_t(Limb::claw) + 1);
static_assert(count_of<HoldFinish>() == size_t(HoldFinish::slam) + 1);
static_assert(count_of<ReactKind>() == size_t(ReactKind::thrown_slam) + 1);
static_assert(count_of<SealGrade>() == size_t(SealGrade::miss) + 1);
static_assert(count_of<Finisher>() == size_t(Finisher::cloud) + 1);

}  // namespace velmora
