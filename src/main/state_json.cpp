// Field-table walkers that write and patch a match as JSON.
#include "main/state_json.h"

#include <limits>
#include <string_view>
#include <type_traits>

#include "sim/moves.h"

namespace velmora {

using nlohmann::json;

namespace {

// These traits let Reader choose a branch at compile time for a whole family of types. The general
// template says false and the specialization says true, whatever the element type or size.
template <class T> struct is_std_array : std::false_type {};
template <class T, size_t N> struct is_std_array<std::array<T, N>> : std::true_type {};
template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};
template <class T> struct is_fixed_list : std::false_type {};
template <class T, size_t N> struct is_fixed_list<FixedList<T, N>> : std::true_type {};

constexpr size_t MAX_LIST = 64;     // chains, entity lists: far beyond any real fight
constexpr size_t MAX_TEXT = 256;

// Negative zero compares equal to 0.0, so it is replaced by plain zero. Otherwise equal states
// could print differently, as -0.0 and 0.0.
json real(double d) { return json(d == 0.0 ? 0.0 : d); }

// A move as its key in the home set, or "fid:key" in another built set; null for none (or for a
// record of no built set, which only a test can make).
json move_name(const MoveRecord* mv, const MoveSet* home) {
    if (!mv) return nullptr;
    // The home set is tried first, so a fighter's own moves come out as bare keys. Only a move
    // from elsewhere gets the longer form with its set's id.
    if (home)
        if (std::string_view key = home->key_of(mv); !key.empty()) return std::string(key);
    const Moves::Located at = Moves::locate(mv);
    if (!at.set) return nullptr;
    return at.set->fid() + ":" + std::string(at.key);
}

// A move key as written above, looked up; nullptr when it names no move.
const MoveRecord* find_move_name(std::string_view name, const MoveSet* home) {
    // The first colon splits the name: "bao:a" looks up "a" in the set of bao, whatever home is. A
    // bare key needs a home set, so with a null home only the prefixed form can be found.
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) return home ? home->find(name) : nullptr;
    const MoveSet* set = Moves::build(name.substr(0, colon));
    return set ? set->find(name.substr(colon + 1)) : nullptr;
}

// Turns one field value into JSON, choosing the form by its static type. Containers and optionals
// call back into the same operator, so nested types need no code of their own. The match is needed
// to turn fighter references into indices.
struct Writer {
    const Match& m;
    const MoveSet* home = nullptr;   // where the record's move keys are looked up

    template <class T>
    json operator()(const T& v) const {
        if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
            return json(v);
        } else if constexpr (std::is_same_v<T, double>) {
            return real(v);
        } else if constexpr (std::is_enum_v<T>) {
            return json(std::string(to_text(v)));
        } else if constexpr (std::is_same_v<T, const MoveRecord*>) {
            // An address would mean nothing outside this process, so the move goes out by name, in
            // the form find_move_name reads back.
            return move_name(v, home);
        } else if constexpr (std::is_same_v<T, Wear>) {
            return json{{"head", real(v.head)}, {"torso", real(v.torso)}, {"arms", real(v.arms)}, {"legs", real(v.legs)}};
        } else if constexpr (std::is_same_v<T, FighterRef>) {
            // A reference is written as the flat index that Reader accepts. A negative index
            // stands for no fighter and becomes null.
            int64_t i = m.flat_index(v);
            return i >= 0 ? json(i) : json(nullptr);
        } else if constexpr (is_optional<T>::value) {
            return v ? (*this)(*v) : json(nullptr);
        } else if constexpr (std::is_same_v<T, std::vector<Fighter>>) {
            // Fighters inside a match are written as indices only. StateJson::state lists them in
            // full beside the match, so nesting them here would repeat them.
            json a = json::array();
            for (const Fighter& f : v) a.push_back((*this)(m.ref_of(f)));
            return a;
        } else if constexpr (std::is_same_v<T, FightEvent>) {
            return StateJson::event(v);
        } else if constexpr (std::is_same_v<T, Entity>) {
            return StateJson::entity(m, v);
        } else {
            // vectors, arrays and fixed lists
            json a = json::array();
            for (const auto& e : v) a.push_back((*this)(e));
            return a;
        }
    }
};

// Visits only the fields marked DUMP, so adding a field to the table is enough to have it written.
// home decides which move keys appear without a prefix.
template <class R>
json dump_fields(const Match& m, const R& rec, const MoveSet* home) {
    json o = json::object();
    Writer w{m, home};
    for_each_field<R, DUMP>([&](const auto& f) { o[std::string(f.name)] = w(f.of(rec)); });
    return o;
}

// ---- reading ----

struct Reader {
    const Match& m;
    const MoveSet* moves;   // where move keys are looked up
    std::string err;

    // Keeps the first message only, which is the innermost and most exact one when a nested read
    // fails. It returns false so that callers can report and leave in one statement.
    bool fail(std::string msg) {
        if (err.empty()) err = std::move(msg);
        return false;
    }

    // Reads j into out and returns false with err set on a mismatch. out changes only on success:
    // composite types are built in a temporary and assigned at the end. name grows on the way
    // down, so an error can point at one element, such as "x[2]".
    template <class T>
    bool operator()(const json& j, T& out, const std::string& name) {
        if constexpr (std::is_same_v<T, int64_t>) {
            if (j.is_number_unsigned()) {
                if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                    return fail("field " + name + ": integer out of range");
                out = static_cast<int64_t>(j.get<uint64_t>());
                return true;
            }
            if (!j.is_number_integer()) return fail("field " + name + ": expected an integer");
            out = j.get<int64_t>();
            return true;
        } else if constexpr (std::is_same_v<T, double>) {
            // Whole numbers are accepted for a real field, so 1 reads as 1.0. The reverse doesn't
            // hold: an integer field refuses 1.0.
            if (!j.is_number()) return fail("field " + name + ": expected a number");
            out = j.get<double>();
            return true;
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return fail("field " + name + ": expected true or false");
            out = j.get<bool>();
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return fail("field " + name + ": expected a string");
            if (j.get_ref<const std::string&>().size() > MAX_TEXT) return fail("field " + name + ": string too long");
            out = j.get<std::string>();
            return true;
        } else if constexpr (std::is_enum_v<T>) {
            if (!j.is_string()) return fail("field " + name + ": expected a name");
            const std::string& s = j.get_ref<const std::string&>();
            const std::optional<T> v = from_text<T>(s);
            if (!v) return fail("field " + name + ": unknown value \"" + s + "\"");
            out = *v;
            return true;
        } else if constexpr (std::is_same_v<T, const MoveRecord*>) {
            // Null and an empty string both clear the move. A key that isn't found is an error
            // instead, so a typo can't silently remove it.
            if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
                out = nullptr;
                return true;
            }
            if (!j.is_string()) return fail("field " + name + ": expected a move key or null");
            const std::string& key = j.get_ref<const std::string&>();
            const MoveRecord* rec = find_move_name(key, moves);
            if (!rec) return fail("field " + name + ": unknown move key \"" + key + "\"");
            out = rec;
            return true;
        } else if constexpr (std::is_same_v<T, Wear>) {
            if (!j.is_object()) return fail("field " + name + ": expected an object of zones");
            // Starts from the current values, so zones left out keep theirs: {"head": 0.5} changes
            // the head and leaves the other three.
            Wear w = out;
            for (const auto& [k, v] : j.items()) {
                double* p = w.find(k);
                if (!p) return fail("field " + name + ": unknown zone \"" + k + "\"");
                if (!(*this)(v, *p, name + "." + k)) return false;
            }
            out = w;
            return true;
        } else if constexpr (std::is_same_v<T, FighterRef>) {
            int64_t i = 0;
            if (!(*this)(j, i, name)) return false;
            // The sign is tested before the cast, since -1 as size_t would be a huge number. Null
            // is refused here; only an optional reference can be cleared.
            if (i < 0 || static_cast<size_t>(i) >= m.fighter_count())
                return fail("field " + name + ": no fighter with index " + std::to_string(i));
            out = m.ref_at(static_cast<size_t>(i));
            return true;
        } else if constexpr (is_optional<T>::value) {
            if (j.is_null()) {
                out.reset();
                return true;
            }
            typename T::value_type v{};
            if (!(*this)(j, v, name)) return false;
            out = v;
            return true;
        } else if constexpr (is_std_array<T>::value) {
            // The length must match exactly, because a fixed array can't leave elements out.
            if (!j.is_array() || j.size() != out.size())
                return fail("field " + name + ": expected an array of " + std::to_string(out.size()));
            T tmp = out;
            for (size_t i = 0; i < tmp.size(); ++i)
                if (!(*this)(j[i], tmp[i], name + "[" + std::to_string(i) + "]")) return false;
            out = tmp;
            return true;
        } else if constexpr (is_fixed_list<T>::value) {
            // A shorter list is fine and replaces the old content entirely. The capacity is
            // checked up front, so the push_back calls below can't run past it.
            if (!j.is_array() || j.size() > T::CAPACITY)
                return fail("field " + name + ": expected an array of at most " + std::to_string(T::CAPACITY));
            T tmp;
            for (size_t i = 0; i < j.size(); ++i) {
                typename std::decay_t<decltype(*tmp.begin())> v{};
                if (!(*this)(j[i], v, name + "[" + std::to_string(i) + "]")) return false;
                tmp.push_back(v);
            }
            out = tmp;
            return true;
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            if (!j.is_array() || j.size() > MAX_LIST)
                return fail("field " + name + ": expected an array of at most " + std::to_string(MAX_LIST));
            T tmp;
            for (size_t i = 0; i < j.size(); ++i) {
                std::string v;
                if (!(*this)(j[i], v, name + "[" + std::to_string(i) + "]")) return false;
                tmp.push_back(std::move(v));
            }
            out = std::move(tmp);
            return true;
        } else {
            // Field types without a branch still compile and are refused at run time, which lets
            // patch_fields walk the whole table without listing them.
            return fail("field " + name + " cannot be set");
        }
    }
};

// Writes the JSON object's keys into rec by field name. A field without the PATCH use is read-only;
// the entity list is patched by patch_match itself.
template <class R>
std::string patch_fields(const Match& m, const MoveSet* moves, R& rec, const json& fields) {
    // Fields are written into rec one after another, so an error at the third key leaves the first
    // two changed. Callers therefore pass a copy or a fresh record and drop it on failure.
    if (!fields.is_object()) return "fields must be an object";
    Reader r{m, moves, {}};
    for (const auto& item : fields.items()) {
        // Plain references, not a structured binding: clang before 16 cannot capture those.
        const std::string& key = item.key();
        const json& val = item.value();
        bool found = false;
        // The table can only be walked in full, so found makes the visits after the hit do
        // nothing. If it is still false afterwards, the key names no field.
        for_each_field<R>([&](const auto& f) {
            if (found || key != f.name) return;
            found = true;
            using F = std::remove_cvref_t<decltype(f)>;
            using T = typename F::Type;
            if constexpr (F::has(PATCH) && !std::is_same_v<T, std::vector<Entity>>)
                r(val, f.of(rec), key);
            else
                r.fail("field " + key + " is read-only");
        });
        if (!found) return "unknown field \"" + key + "\"";
        if (!r.err.empty()) return r.err;
    }
    return "";
}

}  // namespace

// Keys and values are parallel lists: the value at i belongs to the key at i. Reals pass through
// real here too, so zero has one form in events and in states.
json StateJson::event(const FightEvent& e) {
    json o = json::object();
    o["type"] = std::string(e.type_name());
    const auto& ks = e.keys();
    const auto& vs = e.values();
    for (size_t i = 0; i < ks.size(); ++i) {
        std::string k(ks[i]);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, double>) o[k] = real(v);
                else o[k] = v;
            },
            vs[i]);
    }
    return o;
}

// The order of the events is kept, which the "types" check in Scenario::check relies on.
json StateJson::events(const std::vector<FightEvent>& evs) {
    json a = json::array();
    for (const auto& e : evs) a.push_back(event(e));
    return a;
}

json StateJson::entity(const Match& m, const Entity& e) {
    // Moves are named relative to the owner's set. If the owner can't be resolved, there is no
    // home set and the names carry their set's id.
    const Fighter* owner = m.at(e.owner);
    return dump_fields(m, e, owner ? owner->moves : nullptr);
}

json StateJson::fighter(const Match& m, const Fighter& f) { return dump_fields(m, f, f.moves); }

// A match has no move set of its own, so a move held directly in it is written with its set's id.
// Its entities still use their owners' sets, through StateJson::entity.
json StateJson::match(const Match& m) { return dump_fields(m, m, nullptr); }

json StateJson::state(const Match& m) {
    json fs = json::array();
    // Pushed in flat order, so position i in the array is the same fighter that "fighter": i names
    // in a scenario.
    for (size_t i = 0; i < m.fighter_count(); ++i) fs.push_back(fighter(m, *m.fighter_at(i)));
    return json{{"match", match(m)}, {"fighters", fs}};
}

std::string StateJson::patch_fighter(Match& m, size_t flat_index, const json& fields) {
    Fighter* target = m.fighter_at(flat_index);
    if (!target) return "no fighter with index " + std::to_string(flat_index);
    if (!fields.is_object()) return "fields must be an object";
    // All edits go to a copy that replaces the fighter only after the range checks, so a rejected
    // patch leaves the match as it was.
    Fighter f = *target;
    std::string err = patch_fields(m, f.moves, f, fields);
    if (!err.empty()) return err;
    // Values the rules rely on being in range.
    if (f.facing != 1 && f.facing != -1) return "field facing: must be 1 or -1";
    if (f.stance != 0 && f.stance != 1) return "field stance: must be 0 or 1";
    // Compared with the untouched original, so a patch may repeat the current side but not change
    // it.
    if (f.side != target->side) return "field side: a fighter cannot change sides";
    *target = std::move(f);
    return "";
}

std::string StateJson::patch_match(Match& m, const json& fields) {
    if (!fields.is_object()) return "fields must be an object";
    // Everything below works on this copy. An error at any point returns before the final move,
    // and m stays unchanged.
    Match tmp = m;
    // The entity list is split off because patch_fields refuses it. The other keys are gathered
    // here and applied together after the loop.
    json rest = json::object();
    std::vector<size_t> unnumbered;
    for (const auto& [key, val] : fields.items()) {
        if (key != "ents") {
            rest[key] = val;
            continue;
        }
        // Entities: a whole new list; each entity's move key is looked up in its owner's move set,
        // and one given without an id takes the next free one once every field is set.
        if (!val.is_array() || val.size() > MAX_LIST)
            return "field ents: expected an array of at most " + std::to_string(MAX_LIST);
        std::vector<Entity> ents;
        unnumbered.clear();
        for (size_t i = 0; i < val.size(); ++i) {
            const json& ej = val[i];
            std::string where = "ents[" + std::to_string(i) + "]";
            if (!ej.is_object()) return "field " + where + ": expected an object";
            Entity e;
            // The move key can be resolved only once the owner is known, and the owner is itself
            // one of the fields. So "m" is taken out, the rest is patched into a new entity, and
            // "m" is read last against that owner's set. A missing "m" counts as null.
            json body = ej;
            json mkey = body.contains("m") ? body["m"] : json(nullptr);
            body.erase("m");
            std::string err = patch_fields(tmp, nullptr, e, body);
            if (!err.empty()) return where + ": " + err;
            const Fighter* owner = tmp.at(e.owner);
            Reader r{tmp, owner ? owner->moves : nullptr, {}};
            if (!r(mkey, e.m, where + ".m")) return r.err;
            // Remembers the position, not the id, because the counter that supplies ids may itself
            // be changed by this same patch.
            if (!ej.contains("id")) unnumbered.push_back(i);
            ents.push_back(std::move(e));
        }
        // Replaces the old list as a whole, so an empty array removes all entities. Entities not
        // repeated in the patch are gone.
        tmp.ents = std::move(ents);
    }
    std::string err = patch_fields(tmp, nullptr, tmp, rest);
    if (!err.empty()) return err;
    // With next_ent_id at 7 after the patch, two entities without ids get 7 and 8 in list order,
    // and the counter ends at 9.
    for (size_t i : unnumbered) tmp.ents[i].id = tmp.next_ent_id++;
    // Checked on the finished copy, whether or not the patch touched these fields. An empty team
    // fails for every index.
    for (int s = 0; s < 2; ++s)
        if (tmp.active[s] < 0 || tmp.active[s] >= static_cast<int64_t>(tmp.teams[s].size()))
            return "field active: index out of its team";
    // Runs over the resulting list, so entities that were already in the match are checked as well
    // as new ones.
    for (const Entity& e : tmp.ents) {
        if (e.side != 0 && e.side != 1) return "field ents: side must be 0 or 1";
        if (e.dir != 1 && e.dir != -1) return "field ents: dir must be 1 or -1";
    }
    m = std::move(tmp);
    return "";
}

}  // namespace velmora
