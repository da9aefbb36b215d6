// The game's content tables (roster, move tables, combo strings) and the move-set builder.
// Never instantiated: constant data and pure static functions.
//
// The tables are namespace-lifetime constants with dynamic initialisation: read them at run time,
// never from another file's static initialiser.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "sim/move_set.h"
#include "sim/roster_entry.h"

namespace velmora {

// A move's display name and striking limb (arm, leg or staff).
struct NameLimb {
    std::string name;
    Limb limb = Limb::arm;
    bool operator==(const NameLimb&) const = default;
};

// Ordered move key -> record; a table row keeps the base defaults in every key it does not give.
using MoveRows = std::vector<std::pair<std::string, MoveRecord>>;
// Move key -> [name, limb] of the eleven normal and common moves, in key order.
using NamesRow = std::vector<std::pair<std::string, NameLimb>>;

// A partial move record written by key name: the weapon special's overrides, grapple beats, ...
using MoveValue = std::variant<int64_t, double, bool, std::string>;
using MovePatch = std::vector<std::pair<std::string, MoveValue>>;

// Frame data and hold timing shared by every fighter's g1 or g2.
struct GrappleBase {
    int64_t startup = 0;
    int64_t active = 0;
    int64_t recovery = 0;
    double reach = 0.0;
    int64_t gap = 0;
    double beat_dmg = 0.0;
    double fin_dmg = 0.0;
    int64_t fin_at = 0;
    int64_t hold = 0;
    bool tech = false;
};

// A fighter's grapple or reversal: names, the limbs of the hold's beats and the finisher kind.
struct HoldRow {
    std::string name;
    std::string sub;
    std::vector<Limb> beats;
    HoldFinish fin = HoldFinish::toss;
    bool operator==(const HoldRow&) const = default;
};

struct RevCatch {
    int64_t startup = 2;
    int64_t active = 9;
    int64_t recovery = 20;
};

struct RevHold {
    int64_t gap = 8;
    double beat_dmg = 12.0;
    double fin_dmg = 55.0;
    int64_t fin_at = 40;
    int64_t hold = 52;
};

struct Weapon {
    std::string name;
    double reach = 0.0;
    int64_t speed = 0;
    double dmg = 1.0;
    Limb limb = Limb::arm;
    std::array<std::string, 6> names;   // in WEAPON_KEYS order
    MovePatch ws;                       // overrides of the weapon special; empty for none
};

struct ComboString {
    std::string name;
    std::string kind;
    std::vector<std::string> keys;
    bool operator==(const ComboString&) const = default;
};

class Moves {
public:
    Moves() = delete;

    // ---- roster ----
    static const std::map<std::string, RosterEntry, std::less<>> FIGHTERS;
    static const std::vector<std::string> ORDER;                        // the thirteen selectable ids
    static const std::map<std::string, Rgb, std::less<>> ELEMENT_COLOR;

    // Roster entry of a fighter id; nullptr for an id outside the roster.
    static const RosterEntry* fighter(std::string_view id);
    // The thirteen selectable ids in select order.
    static const std::vector<std::string>& order();
    // All nineteen roster ids: the selectable ones, then the bosses, then the shades.
    static const std::vector<std::string>& all_ids();
    // Colour of an element; white for an unknown element.
    static Rgb element_color(std::string_view element);

    // ---- move tables ----
    // Every key's default; a table row writes only what differs (the same as MoveRecord{}).
    static const MoveRecord BASE;
    static const std::map<std::string, NamesRow, std::less<>> NAMES;
    static const std::array<MoveRows, 2> NORMALS;                       // per stance: "L", "M", "H"
    static const MoveRows COMMON;                                       // cL, cH, dfH, jL, jH
    static const std::map<std::string, MoveRows, std::less<>> SPECIALS; // s1..s4, super, evo
    static const std::vector<std::pair<std::string, GrappleBase>> GRAPPLE_BASE;   // g1, g2
    static const std::map<std::string, std::vector<std::pair<std::string, HoldRow>>, std::less<>> GRAPPLES;
    static const RevCatch REV_CATCH;
    static const RevHold REV_HOLD;
    static const std::map<std::string, std::array<HoldRow, 2>, std::less<>> REVERSALS;
    static const std::array<std::string, 6> WEAPON_KEYS;
    static const MoveRows WEAPON_BASE;                                  // in WEAPON_KEYS order
    static const MoveRecord WEAPON_DRAW_MOVE;
    static const std::map<std::string, Weapon, std::less<>> WEAPONS;
    // A breakable hold can be broken while it is at most this many frames old.
    static constexpr int64_t TECH_FRAMES = 12;

    // ---- combo strings ----
    static const std::map<std::string, std::vector<ComboString>, std::less<>> STRINGS;
    static const std::map<std::string, std::vector<ComboString>, std::less<>> WEAPON_STRINGS;

    // The fighter's plain strings followed by its weapon strings (a new list; empty for none).
    static std::vector<ComboString> strings(std::string_view fid);
    // The fighter's plain strings alone (empty for none).
    static const std::vector<ComboString>& bare_strings(std::string_view fid);
    static bool is_weapon_string(const ComboString& st);
    // 1 when the keys need stance 1 (some key is L1, M1 or H1), else 0.
    static int64_t string_stance(const std::vector<std::string>& keys);
    // The easy-scheme input word that performs a string key for a fighter facing right or left.
    static int64_t string_bits(std::string_view key, bool right);

    // ---- records ----
    // A base record with the patch's keys written over it. Unknown keys or values of the wrong
    // type are skipped; patch() reports whether every key applied.
    static MoveRecord mv(const MovePatch& d);
    static bool patch(MoveRecord& m, const MovePatch& d);

    // ---- builder ----
    // The fighter's move set, built once per run and kept for the whole process (never freed,
    // never changed), so fighter records may point into it. nullptr for an unknown id.
    static const MoveSet* build(std::string_view fid);
    // Which built set holds the very record m points at, and under which key; {nullptr, ""} for a
    // record of no built set (or none).
    struct Located {
        const MoveSet* set = nullptr;
        std::string_view key;
    };
    static Located locate(const MoveRecord* m);
    // A fresh, uncached build (the builder proper); empty set for an unknown id.
    static MoveSet build_fresh(std::string_view fid);

    // Builder steps, exposed for the tests.
    static MoveRecord& _adj(MoveRecord& m, const RosterEntry& f, std::string_view key);
    static MoveRecord& _named(MoveRecord& m, const NamesRow* nm);
    static void _reversal(MoveSet& out, const RosterEntry& f, std::string_view fid, int ri);
    static void _weapon_set(MoveSet& out, const RosterEntry& f, std::string_view fid);
    // A copy of the stance's heavy turned into the guard counter (its id stays the heavy's).
    static MoveRecord _guard_counter(const MoveSet& set, const RosterEntry& f, int64_t stance);
};

}  // namespace velmora
