// Fight events: the match's report of what happened in a frame. One schema table fixes every type's
// keys, their order and their value types; the typed constructors below are the only way to make one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/kinds.h"

namespace velmora {

enum class EventType : uint8_t {
    seal, over, guard_counter, tech_roll, weapon_pickup, stance, sidestep, step, wall_jump,
    weapon_sheathe, disarm, weapon_drop, swing, super, special, devolve, weapon_draw, land, floor,
    parry, reversal, counter, armor, just_guard, block, string, punish, counter_hit, hit, wall_splat,
    tornado, wall, ground_hit, grab, slam, throw_break, proj, assist, proj_fizzle, clash, proj_escape,
    tag, evolve, ko, timeout,
};
inline constexpr size_t EVENT_TYPE_COUNT = 45;

enum class ValueKind : uint8_t { integer, real, boolean, text };

// The value kind of a key, fixed across all types: side, dir, rec, stance, combo, stage and winner are
// integers; x, y and dmg reals; grab, special, evo, stage_up, forced and final booleans; the rest text.
ValueKind key_kind(std::string_view key);

struct EventSchema {
    std::string_view type;
    std::vector<std::string_view> keys;   // after "type", in order
};

// Indexed by EventType.
const std::array<EventSchema, EVENT_TYPE_COUNT>& event_schema();
const EventSchema& schema_of(EventType t);
std::optional<EventType> parse_event_type(std::string_view name);

class FightEvent {
public:
    using Value = std::variant<int64_t, double, bool, std::string>;

    EventType type() const { return type_; }
    std::string_view type_name() const { return schema_of(type_).type; }
    const std::vector<std::string_view>& keys() const { return schema_of(type_).keys; }
    const std::vector<Value>& values() const { return vals_; }

    bool has(std::string_view key) const { return index_of(key) >= 0; }
    // Typed reads; a key the type lacks (or of another kind) reads 0, 0.0, false or "".
    int64_t integer(std::string_view key) const;
    double real(std::string_view key) const;
    bool flag(std::string_view key) const;
    const std::string& text(std::string_view key) const;

    // Lossless text form: the type, then " key=value" per key in schema order. Reals in shortest
    // round-trip form (-0.0 written as 0), booleans true/false, texts quoted with \" and \\ escaped.
    std::string to_text() const;
    static std::optional<FightEvent> from_text(std::string_view text);

    bool operator==(const FightEvent& o) const;
    // True when the values match the schema's keys in number and kind (always, for constructed events).
    bool well_formed() const;

    // ---- constructors, one per type, arguments in key order ----
    static FightEvent seal();
    static FightEvent over();
    static FightEvent guard_counter(int64_t side, std::string name, std::string vfx, double x, double y);
    static FightEvent tech_roll(int64_t side, double x);
    static FightEvent weapon_pickup(int64_t side, std::string fid, double x);
    static FightEvent stance(int64_t side, int64_t stance);
    static FightEvent sidestep(int64_t side, double x);
    static FightEvent step(int64_t side, int64_t dir, double x);
    static FightEvent wall_jump(int64_t side, double x, double y);
    static FightEvent weapon_sheathe(int64_t side, std::string fid, double x);
    static FightEvent disarm(int64_t side, std::string fid, double x);
    static FightEvent weapon_drop(int64_t side, std::string fid, double x);
    static FightEvent swing(int64_t side, Tier tier, Limb limb, bool grab, bool special);
    static FightEvent super(int64_t side, std::string name, std::string vfx, bool evo);
    static FightEvent special(int64_t side, std::string name, std::string vfx);
    static FightEvent devolve(int64_t side);
    static FightEvent weapon_draw(int64_t side, std::string fid, std::string name, double x, double y);
    static FightEvent land(int64_t side, double x, int64_t rec);
    static FightEvent floor(int64_t side, double x);
    static FightEvent parry(double x, double y);
    static FightEvent reversal(int64_t side, std::string name, double x, double y);
    static FightEvent counter(int64_t side, double x, double y);
    static FightEvent armor(int64_t side, double x, double y, double dmg);
    static FightEvent just_guard(int64_t side, double x, double y, Tier tier);
    static FightEvent block(int64_t side, double x, double y, Tier tier);
    static FightEvent string(int64_t side, std::string name, std::string kind, double x, double y);
    static FightEvent punish(int64_t side, double x, double y);
    static FightEvent counter_hit(int64_t side, double x, double y);
    static FightEvent hit(int64_t side, double x, double y, Tier tier, Zone zone, double dmg,
                          std::string element, int64_t combo, std::string name, std::string vfx, std::string id,
                          bool stage_up, int64_t stage);
    static FightEvent wall_splat(int64_t side, double x, double y);
    static FightEvent tornado(int64_t side, double x, double y);
    static FightEvent wall(int64_t side, double x, double y);
    static FightEvent ground_hit(int64_t side, double x, double y);
    static FightEvent grab(int64_t side, std::string name, std::string sub, std::string id, std::string vfx,
                           double x, double y);
    static FightEvent slam(int64_t side, double x, double y, std::string element);
    static FightEvent throw_break(int64_t side, double x, double y);
    static FightEvent proj(int64_t side, double x, std::string element);
    static FightEvent assist(int64_t side, std::string fid);
    static FightEvent proj_fizzle(int64_t side, double x, double y, std::string element);
    static FightEvent clash(double x, double y);
    static FightEvent proj_escape(int64_t side, double x, double y, int64_t dir, std::string element);
    static FightEvent tag(int64_t side, std::string fid, bool forced);
    static FightEvent evolve(int64_t side, std::string fid, double x);
    static FightEvent ko(int64_t side, std::string fid, bool final, double x);
    static FightEvent timeout(int64_t winner);

private:
    FightEvent(EventType t, std::vector<Value> vals);
    int index_of(std::string_view key) const;

    EventType type_ = EventType::seal;
    std::vector<Value> vals_;
};

}  // namespace velmora
