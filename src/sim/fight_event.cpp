// The fight event schema, the typed constructors and the lossless text form.
#include "sim/fight_event.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "sim/real_text.h"

namespace velmora {

namespace {

// Ties each event type to its name and an ordered list of keys, and uses that table to build
// events, look values up by key, print them and parse them back. An event holds its type and a
// flat list of values, where the value at position n belongs to the key at position n, so the
// constructors must pass values in row order. The kind of a value follows from its key's name
// alone, and both well_formed() and from_text() go by it. Rows are found by casting an EventType
// to an index, and parse_event_type() casts the index back, so the rows must stand in enumerator
// order.
const std::array<EventSchema, EVENT_TYPE_COUNT> SCHEMA = {{
    {"seal", {}},
    {"over", {}},
    {"guard_counter", {"side", "name", "vfx", "x", "y"}},
    {"tech_roll", {"side", "x"}},
    {"weapon_pickup", {"side", "fid", "x"}},
    {"stance", {"side", "stance"}},
    {"sidestep", {"side", "x"}},
    {"step", {"side", "dir", "x"}},
    {"wall_jump", {"side", "x", "y"}},
    {"weapon_sheathe", {"side", "fid", "x"}},
    {"disarm", {"side", "fid", "x"}},
    {"weapon_drop", {"side", "fid", "x"}},
    {"swing", {"side", "tier", "limb", "grab", "special"}},
    {"super", {"side", "name", "vfx", "evo"}},
    {"special", {"side", "name", "vfx"}},
    {"devolve", {"side"}},
    {"weapon_draw", {"side", "fid", "name", "x", "y"}},
    {"land", {"side", "x", "rec"}},
    {"floor", {"side", "x"}},
    {"parry", {"x", "y"}},
    {"reversal", {"side", "name", "x", "y"}},
    {"counter", {"side", "x", "y"}},
    {"armor", {"side", "x", "y", "dmg"}},
    {"just_guard", {"side", "x", "y", "tier"}},
    {"block", {"side", "x", "y", "tier"}},
    {"string", {"side", "name", "kind", "x", "y"}},
    {"punish", {"side", "x", "y"}},
    {"counter_hit", {"side", "x", "y"}},
    {"hit", {"side", "x", "y", "tier", "zone", "dmg", "element", "combo", "name", "vfx", "id", "stage_up", "stage"}},
    {"wall_splat", {"side", "x", "y"}},
    {"tornado", {"side", "x", "y"}},
    {"wall", {"side", "x", "y"}},
    {"ground_hit", {"side", "x", "y"}},
    {"grab", {"side", "name", "sub", "id", "vfx", "x", "y"}},
    {"slam", {"side", "x", "y", "element"}},
    {"throw_break", {"side", "x", "y"}},
    {"proj", {"side", "x", "element"}},
    {"assist", {"side", "fid"}},
    {"proj_fizzle", {"side", "x", "y", "element"}},
    {"clash", {"x", "y"}},
    {"proj_escape", {"side", "x", "y", "dir", "element"}},
    {"tag", {"side", "fid", "forced"}},
    {"evolve", {"side", "fid", "x"}},
    {"ko", {"side", "fid", "final", "x"}},
    {"timeout", {"winner"}},
}};

using Value = FightEvent::Value;

// Tests which alternative the variant holds, without converting: an int64_t under a real key such
// as "x" does not match, even though its value would fit a double.
bool kind_matches(ValueKind k, const Value& v) {
    switch (k) {
        case ValueKind::integer: return std::holds_alternative<int64_t>(v);
        case ValueKind::real: return std::holds_alternative<double>(v);
        case ValueKind::boolean: return std::holds_alternative<bool>(v);
        case ValueKind::text: return std::holds_alternative<std::string>(v);
    }
    // The switch has no default, so this is reached only by a value outside the listed kinds,
    // which matches nothing.
    return false;
}

void append_real(std::string& out, double d) {
    // The test is true for -0.0 too, and the assignment drops its sign. operator== treats the two
    // zeros as equal, so equal events would otherwise print differently.
    if (d == 0.0) d = 0.0;  // -0.0 and 0.0 are one value in the text form
    append_real_text(out, d);
}

// Only the quote and the backslash get a backslash in front, so a"b is written as "a\"b". Spaces
// and other characters go out unchanged, which is why from_text() must scan a text value to its
// closing quote and cannot cut it at a space.
void append_text(std::string& out, const std::string& s) {
    out.push_back('"');
    for (char c : s) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}

}  // namespace

// One key name has one kind in whichever event it appears. A new integer, real or boolean key has
// to be added to its list here as well as to the schema row; otherwise it counts as text,
// well_formed() rejects the value and from_text() expects a quote.
ValueKind key_kind(std::string_view key) {
    static constexpr std::string_view INTS[] = {"side", "dir", "rec", "stance", "combo", "stage", "winner"};
    static constexpr std::string_view REALS[] = {"x", "y", "dmg"};
    static constexpr std::string_view BOOLS[] = {"grab", "special", "evo", "stage_up", "forced", "final"};
    for (auto k : INTS)
        if (k == key) return ValueKind::integer;
    for (auto k : REALS)
        if (k == key) return ValueKind::real;
    for (auto k : BOOLS)
        if (k == key) return ValueKind::boolean;
    return ValueKind::text;
}

const std::array<EventSchema, EVENT_TYPE_COUNT>& event_schema() { return SCHEMA; }
// The cast is the whole lookup, with no search by name. Swapping two rows would still compile, but
// both types would then take each other's name and keys.
const EventSchema& schema_of(EventType t) { return SCHEMA[static_cast<size_t>(t)]; }

// Linear search for an exact, case-sensitive name. The row index becomes the enumerator, the
// reverse of the cast in schema_of().
std::optional<EventType> parse_event_type(std::string_view name) {
    for (size_t i = 0; i < SCHEMA.size(); ++i)
        if (SCHEMA[i].type == name) return static_cast<EventType>(i);
    return std::nullopt;
}

// Stores the values as given, without comparing them to the schema; well_formed() makes that
// comparison.
FightEvent::FightEvent(EventType t, std::vector<Value> vals) : type_(t), vals_(std::move(vals)) {}

// The position found among the keys is also the position in vals_. -1 means that this event type
// has no such key, which the getters turn into a default value.
int FightEvent::index_of(std::string_view key) const {
    const auto& ks = keys();
    for (size_t i = 0; i < ks.size(); ++i)
        if (ks[i] == key) return static_cast<int>(i);
    return -1;
}

// Gives 0 both for a key the type lacks and for a value of another kind, so integer("x") is 0 even
// when x holds 5.0. A caller cannot tell these cases from a stored 0.
int64_t FightEvent::integer(std::string_view key) const {
    int i = index_of(key);
    if (i < 0) return 0;
    const int64_t* p = std::get_if<int64_t>(&vals_[i]);
    return p ? *p : 0;
}

double FightEvent::real(std::string_view key) const {
    int i = index_of(key);
    if (i < 0) return 0.0;
    const double* p = std::get_if<double>(&vals_[i]);
    return p ? *p : 0.0;
}

bool FightEvent::flag(std::string_view key) const {
    int i = index_of(key);
    if (i < 0) return false;
    const bool* p = std::get_if<bool>(&vals_[i]);
    return p ? *p : false;
}

// Returns a reference into this event, valid only while that value lives unchanged.
const std::string& FightEvent::text(std::string_view key) const {
    // Static because the function returns a reference: a local string would be destroyed on
    // return.
    static const std::string empty;
    int i = index_of(key);
    if (i < 0) return empty;
    const std::string* p = std::get_if<std::string>(&vals_[i]);
    return p ? *p : empty;
}

bool FightEvent::operator==(const FightEvent& o) const {
    if (type_ != o.type_ || vals_.size() != o.vals_.size()) return false;
    for (size_t i = 0; i < vals_.size(); ++i) {
        // Must come before the std::get below, which throws if the other event holds a different
        // alternative at this place.
        if (vals_[i].index() != o.vals_[i].index()) return false;
        if (const double* a = std::get_if<double>(&vals_[i])) {
            // Plain floating-point comparison: 0.0 equals -0.0, and an event holding a NaN is not
            // equal even to itself.
            if (!(*a == std::get<double>(o.vals_[i]))) return false;
        } else if (!(vals_[i] == o.vals_[i])) {
            return false;
        }
    }
    return true;
}

bool FightEvent::well_formed() const {
    const auto& ks = keys();
    // Checked first so that the loop can index vals_ by key position. A step event, for example,
    // needs exactly three values: integer, integer, real.
    if (ks.size() != vals_.size()) return false;
    for (size_t i = 0; i < ks.size(); ++i)
        if (!kind_matches(key_kind(ks[i]), vals_[i])) return false;
    return true;
}

// Writes the type name, then " key=value" in schema order, for example: tag side=1 fid="ab"
// forced=false. A type without keys gives just its name.
std::string FightEvent::to_text() const {
    std::string out(type_name());
    const auto& ks = keys();
    for (size_t i = 0; i < ks.size(); ++i) {
        out.push_back(' ');
        out.append(ks[i]);
        out.push_back('=');
        const Value& v = vals_[i];
        if (const int64_t* n = std::get_if<int64_t>(&v)) {
            // The longest int64_t, the minimum value, takes 20 characters with its sign, so
            // to_chars cannot run out of room and its error code needs no check. It writes no
            // terminating zero, hence the append up to r.ptr.
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, *n);
            out.append(buf, r.ptr);
        } else if (const double* d = std::get_if<double>(&v)) {
            append_real(out, *d);
        } else if (const bool* b = std::get_if<bool>(&v)) {
            out.append(*b ? "true" : "false");
        } else {
            append_text(out, std::get<std::string>(v));
        }
    }
    return out;
}

// Strict inverse of to_text(): the keys must all be there, in schema order, with one space before
// each and none around the equals sign. Any deviation gives nullopt, never a partly filled event.
std::optional<FightEvent> FightEvent::from_text(std::string_view text) {
    // From here on pos is the next unread character, or npos once the input is used up. For a bare
    // "seal" it is npos at once, and substr(0, npos) takes the whole text as the name.
    size_t pos = text.find(' ');
    auto t = parse_event_type(text.substr(0, pos));
    if (!t) return std::nullopt;
    const auto& ks = schema_of(*t).keys;
    std::vector<Value> vals;
    vals.reserve(ks.size());
    for (auto key : ks) {
        // Catches a missing key, as pos is npos after an unquoted last value. It also guarantees
        // that pos is at most text.size() after the increment, which compare() needs, since it
        // throws on a larger start.
        if (pos == std::string_view::npos || pos >= text.size() || text[pos] != ' ') return std::nullopt;
        ++pos;
        if (text.compare(pos, key.size(), key) != 0) return std::nullopt;
        pos += key.size();
        if (pos >= text.size() || text[pos] != '=') return std::nullopt;
        ++pos;
        ValueKind k = key_kind(key);
        if (k == ValueKind::text) {
            if (pos >= text.size() || text[pos] != '"') return std::nullopt;
            ++pos;
            std::string s;
            bool closed = false;
            while (pos < text.size()) {
                char c = text[pos++];
                if (c == '\\') {
                    if (pos >= text.size()) return std::nullopt;
                    s.push_back(text[pos++]);
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    s.push_back(c);
                }
            }
            // Tells a value ended by its quote from one where the input simply ran out.
            if (!closed) return std::nullopt;
            vals.emplace_back(std::move(s));
        } else {
            // An unquoted value contains no space, so it ends at the next one or at the end of the
            // input. In "tag side=1 fid=..." the value starts at 9 and end is 10, leaving pos on
            // the space that the next key requires.
            size_t end = text.find(' ', pos);
            std::string_view tok = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            pos = end;
            const char* b = tok.data();
            const char* e = tok.data() + tok.size();
            if (k == ValueKind::integer) {
                int64_t n = 0;
                auto r = std::from_chars(b, e, n);
                // The error code covers an empty token and a number too large for int64_t; the
                // pointer check rejects trailing characters, as in "12x".
                if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
                vals.emplace_back(n);
            } else if (k == ValueKind::real) {
                double d = 0.0;
                if (!parse_real_text(std::string_view(b, size_t(e - b)), d)) return std::nullopt;
                vals.emplace_back(d);
            } else {
                if (tok == "true") vals.emplace_back(true);
                else if (tok == "false") vals.emplace_back(false);
                else return std::nullopt;
            }
        }
    }
    // Nothing may follow the last value. After an unquoted value pos is npos, after a closing
    // quote it equals text.size(); "seal " with a trailing space stops at 4 of 5 characters and is
    // rejected.
    if (pos != std::string_view::npos && pos != text.size()) return std::nullopt;
    return FightEvent(*t, std::move(vals));
}

// ---- constructors ----
using S = std::string;
// Closed sets travel as their texts.
S as_text(Named auto v) { return S(to_text(v)); }
// Arguments are bound to keys by position only, and the compiler does not compare them with the
// schema row. When a row changes, its constructor must change in the same order.
#define EV(T, ...) return FightEvent(EventType::T, std::vector<Value>{__VA_ARGS__})

// With no arguments the macro builds an empty vector, which matches the empty key list.
FightEvent FightEvent::seal() { EV(seal); }
FightEvent FightEvent::over() { EV(over); }
FightEvent FightEvent::guard_counter(int64_t side, S name, S vfx, double x, double y) {
    EV(guard_counter, side, std::move(name), std::move(vfx), x, y);
}
FightEvent FightEvent::tech_roll(int64_t side, double x) { EV(tech_roll, side, x); }
FightEvent FightEvent::weapon_pickup(int64_t side, S fid, double x) { EV(weapon_pickup, side, std::move(fid), x); }
FightEvent FightEvent::stance(int64_t side, int64_t stance) { EV(stance, side, stance); }
FightEvent FightEvent::sidestep(int64_t side, double x) { EV(sidestep, side, x); }
FightEvent FightEvent::step(int64_t side, int64_t dir, double x) { EV(step, side, dir, x); }
FightEvent FightEvent::wall_jump(int64_t side, double x, double y) { EV(wall_jump, side, x, y); }
FightEvent FightEvent::weapon_sheathe(int64_t side, S fid, double x) { EV(weapon_sheathe, side, std::move(fid), x); }
FightEvent FightEvent::disarm(int64_t side, S fid, double x) { EV(disarm, side, std::move(fid), x); }
FightEvent FightEvent::weapon_drop(int64_t side, S fid, double x) { EV(weapon_drop, side, std::move(fid), x); }
// Tier and limb are stored as their texts, because key_kind() classes both keys as text.
FightEvent FightEvent::swing(int64_t side, Tier tier, Limb limb, bool grab, bool special) {
    EV(swing, side, as_text(tier), as_text(limb), grab, special);
}
FightEvent FightEvent::super(int64_t side, S name, S vfx, bool evo) {
    EV(super, side, std::move(name), std::move(vfx), evo);
}
FightEvent FightEvent::special(int64_t side, S name, S vfx) { EV(special, side, std::move(name), std::move(vfx)); }
FightEvent FightEvent::devolve(int64_t side) { EV(devolve, side); }
FightEvent FightEvent::weapon_draw(int64_t side, S fid, S name, double x, double y) {
    EV(weapon_draw, side, std::move(fid), std::move(name), x, y);
}
FightEvent FightEvent::land(int64_t side, double x, int64_t rec) { EV(land, side, x, rec); }
FightEvent FightEvent::floor(int64_t side, double x) { EV(floor, side, x); }
// The row has no side key, so integer("side") on this event gives 0, the same answer as for side
// 0. The same holds for clash().
FightEvent FightEvent::parry(double x, double y) { EV(parry, x, y); }
FightEvent FightEvent::reversal(int64_t side, S name, double x, double y) { EV(reversal, side, std::move(name), x, y); }
FightEvent FightEvent::counter(int64_t side, double x, double y) { EV(counter, side, x, y); }
FightEvent FightEvent::armor(int64_t side, double x, double y, double dmg) { EV(armor, side, x, y, dmg); }
FightEvent FightEvent::just_guard(int64_t side, double x, double y, Tier tier) { EV(just_guard, side, x, y, as_text(tier)); }
FightEvent FightEvent::block(int64_t side, double x, double y, Tier tier) { EV(block, side, x, y, as_text(tier)); }
FightEvent FightEvent::string(int64_t side, S name, S kind, double x, double y) {
    EV(string, side, std::move(name), std::move(kind), x, y);
}
FightEvent FightEvent::punish(int64_t side, double x, double y) { EV(punish, side, x, y); }
FightEvent FightEvent::counter_hit(int64_t side, double x, double y) { EV(counter_hit, side, x, y); }
// name, vfx and id are neighbouring strings: swapping two of them compiles and still passes
// well_formed(), so only the order here keeps them right.
FightEvent FightEvent::hit(int64_t side, double x, double y, Tier tier, Zone zone, double dmg, S element, int64_t combo,
                           S name, S vfx, S id, bool stage_up, int64_t stage) {
    EV(hit, side, x, y, as_text(tier), as_text(zone), dmg, std::move(element), combo, std::move(name),
       std::move(vfx), std::move(id), stage_up, stage);
}
FightEvent FightEvent::wall_splat(int64_t side, double x, double y) { EV(wall_splat, side, x, y); }
FightEvent FightEvent::tornado(int64_t side, double x, double y) { EV(tornado, side, x, y); }
FightEvent FightEvent::wall(int64_t side, double x, double y) { EV(wall, side, x, y); }
FightEvent FightEvent::ground_hit(int64_t side, double x, double y) { EV(ground_hit, side, x, y); }
// Here id comes before vfx, the reverse of hit(), following this event's own row.
FightEvent FightEvent::grab(int64_t side, S name, S sub, S id, S vfx, double x, double y) {
    EV(grab, side, std::move(name), std::move(sub), std::move(id), std::move(vfx), x, y);
}
FightEvent FightEvent::slam(int64_t side, double x, double y, S element) { EV(slam, side, x, y, std::move(element)); }
FightEvent FightEvent::throw_break(int64_t side, double x, double y) { EV(throw_break, side, x, y); }
FightEvent FightEvent::proj(int64_t side, double x, S element) { EV(proj, side, x, std::move(element)); }
FightEvent FightEvent::assist(int64_t side, S fid) { EV(assist, side, std::move(fid)); }
FightEvent FightEvent::proj_fizzle(int64_t side, double x, double y, S element) {
    EV(proj_fizzle, side, x, y, std::move(element));
}
FightEvent FightEvent::clash(double x, double y) { EV(clash, x, y); }
FightEvent FightEvent::proj_escape(int64_t side, double x, double y, int64_t dir, S element) {
    EV(proj_escape, side, x, y, dir, std::move(element));
}
FightEvent FightEvent::tag(int64_t side, S fid, bool forced) { EV(tag, side, std::move(fid), forced); }
FightEvent FightEvent::evolve(int64_t side, S fid, double x) { EV(evolve, side, std::move(fid), x); }
// x comes last, after final, as in the schema row.
FightEvent FightEvent::ko(int64_t side, S fid, bool final, double x) { EV(ko, side, std::move(fid), final, x); }
FightEvent FightEvent::timeout(int64_t winner) { EV(timeout, winner); }

#undef EV

}  // namespace velmora
