// The move-set builder: shared templates + the fighter's rows, scaled by its roster entry.
#include "sim/moves.h"

#include <algorithm>
#include <type_traits>

namespace velmora {

namespace {

// Tells assign_value whether a field is a std::optional and, through type, what it wraps. The
// general case is false and has no type member.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using type = T;
};

// Writes v into field when the types agree; an integer may stand for a real.
template <class Field>
bool assign_value(Field& field, const MoveValue& v) {
    if constexpr (IsOptional<Field>::value) {
        // The value goes through a temporary, so an absent field stays absent when the types
        // disagree instead of becoming a present default.
        typename IsOptional<Field>::type inner{};
        if (!assign_value(inner, v)) return false;
        field = std::move(inner);
        return true;
    } else if constexpr (std::is_same_v<Field, double>) {
        if (auto* d = std::get_if<double>(&v)) { field = *d; return true; }
        // The widening goes one way: an integer fills a real field, but a real value is refused by
        // an integer field.
        if (auto* i = std::get_if<int64_t>(&v)) { field = static_cast<double>(*i); return true; }
        return false;
    } else if constexpr (Named<Field>) {
        const auto* text = std::get_if<std::string>(&v);
        // Enum fields are written as text in a patch. An unknown name gives nullopt and leaves the
        // field as it was.
        const std::optional<Field> e = text ? from_text<Field>(*text) : std::nullopt;
        if (!e) return false;
        field = *e;
        return true;
    } else if constexpr (std::is_same_v<Field, int64_t> || std::is_same_v<Field, bool> ||
                         std::is_same_v<Field, std::string>) {
        if (auto* x = std::get_if<Field>(&v)) { field = *x; return true; }
        return false;
    } else {
        return false;  // lists are never patched
    }
}

// "STICKY HANDS" -> "Sticky Hands", "KUDA-KUDA" -> "Kuda-kuda": only spaces start a word.
std::string title_case(const std::string& s) {
    // Only ASCII letters change case; other bytes are copied unchanged.
    std::string out = s;
    bool start = true;
    for (char& c : out) {
        if (c == ' ') {
            start = true;
            continue;
        }
        if (start)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        else
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        start = false;
    }
    return out;
}

// Returns a pointer into the table itself, or nullptr, and the first row with the key wins. The
// front() in the return type is never evaluated, so an empty table is fine.
template <class Rows>
auto find_row(const Rows& rows, std::string_view key) -> decltype(&rows.front().second) {
    for (const auto& [k, r] : rows)
        if (k == key) return &r;
    return nullptr;
}

}  // namespace

// A bad entry does not stop the patch: the remaining entries are still applied, and the result is
// false if any key was unknown or any value did not fit.
bool Moves::patch(MoveRecord& m, const MovePatch& d) {
    bool all = true;
    for (const auto& entry : d) {
        // Plain references, not a structured binding: clang before 16 cannot capture those.
        const auto& key = entry.first;
        const auto& value = entry.second;
        bool found = false, ok = false;
        visit_move_fields(m, [&](const char* name, auto& field) {
            // The visitor cannot stop early, so found makes it pass over the fields after the
            // match.
            if (found || key != name) return;
            found = true;
            ok = assign_value(field, value);
        });
        all = all && found && ok;
    }
    return all;
}

// Starts from the record defaults and drops the result of patch, so an entry that does not fit
// leaves its default in place.
MoveRecord Moves::mv(const MovePatch& d) {
    MoveRecord m;
    patch(m, d);
    return m;
}

// Applies the fighter's scaling in place and returns the same record, so calls can be nested. It
// must run once per record, because a second pass would add speed and reach and multiply the
// damage again.
MoveRecord& Moves::_adj(MoveRecord& m, const RosterEntry& f, std::string_view key) {
    m.id = std::string(key);
    if (m.name.empty()) m.name = std::string(key);
    // Startup never drops below 3: a startup of 5 with speed -3 gives 2 and is raised to 3.
    m.startup = std::max<int64_t>(3, m.startup + f.speed);
    m.dmg = m.dmg * f.dmg;
    // Counters (reach 0) and projectiles (flight replaces reach) are not lengthened.
    if (m.reach > 0.0 && !m.proj) m.reach = m.reach + f.reach;
    return m;
}

// Looks the row up by m.id, so it has to run after _adj has set the id. Without a row the record
// keeps its name and limb.
MoveRecord& Moves::_named(MoveRecord& m, const NamesRow* nm) {
    if (!nm) return m;
    if (const NameLimb* e = find_row(*nm, m.id)) {
        m.name = e->name;
        m.limb = e->limb;
    }
    return m;
}

// Builds a linked pair: the catch, whose into field holds the key of the hold that follows it. For
// ri 0 that is "rv" leading to "rvg", for ri 1 "rv1" leading to "rvg1". A fighter without a row
// gets neither.
void Moves::_reversal(MoveSet& out, const RosterEntry& f, std::string_view fid, int ri) {
    auto it = REVERSALS.find(fid);
    if (it == REVERSALS.end() || ri < 0 || ri > 1) return;
    const HoldRow& rd = it->second[static_cast<size_t>(ri)];
    const std::string suffix = ri == 0 ? "" : "1";
    const std::string vfx = std::string(fid) + "_rv";

    // Neither record is adjusted: a catch always starts on frame 2 wherever it comes from.
    MoveRecord c;
    c.name = rd.name;
    c.sub = rd.sub;
    c.tier = Tier::heavy;
    c.startup = REV_CATCH.startup;
    c.active = REV_CATCH.active;
    c.recovery = REV_CATCH.recovery;
    c.reach = 0.0;
    c.zone = Zone::torso;
    c.vfx = vfx;
    c.id = "rv" + suffix;
    c.rev = true;
    c.into = "rvg" + suffix;
    out.put("rv" + suffix, std::move(c));

    MoveRecord h;
    h.name = rd.name;
    h.sub = rd.sub;
    h.tier = Tier::heavy;
    h.startup = 1;
    h.active = 1;
    h.recovery = 1;
    h.reach = 0.85;
    h.grab = true;
    h.zone = Zone::torso;
    h.vfx = vfx;
    h.id = "rvg" + suffix;
    h.beats = rd.beats;
    h.fin = rd.fin;
    h.gap = REV_HOLD.gap;
    // Since _adj is not run on this record, the fighter's damage factor is applied by hand.
    h.beat_dmg = REV_HOLD.beat_dmg * f.dmg;
    h.fin_dmg = REV_HOLD.fin_dmg * f.dmg;
    h.fin_at = REV_HOLD.fin_at;
    h.hold = REV_HOLD.hold;
    h.tech = false;
    h.grapple = true;
    out.put("rvg" + suffix, std::move(h));
}

void Moves::_weapon_set(MoveSet& out, const RosterEntry& f, std::string_view fid) {
    auto it = WEAPONS.find(fid);
    if (it == WEAPONS.end()) return;
    const Weapon& w = it->second;
    const std::string vfx = "weapon_" + std::string(fid);
    // The index i also selects the display name, so the names of a weapon must be in the same
    // order as WEAPON_KEYS.
    for (size_t i = 0; i < WEAPON_KEYS.size(); ++i) {
        const std::string& wk = WEAPON_KEYS[i];
        const MoveRecord* base = find_row(WEAPON_BASE, wk);
        if (!base) continue;
        MoveRecord wm = *base;
        wm.name = w.names[i];
        wm.limb = w.limb;
        wm.vfx = vfx;
        // The weapon's own scaling has no floor; the fighter's adjustment below does.
        wm.startup = wm.startup + w.speed;
        wm.reach = wm.reach + w.reach;
        wm.dmg = wm.dmg * w.dmg;
        // The patch comes after the weapon's scaling, so its values replace the scaled ones, and
        // before _adj, so the fighter's adjustment still applies to them.
        if (wk == "wS") patch(wm, w.ws);
        // The floor of 3 comes last: startup 5, weapon speed -4 and fighter speed 1 give 2, raised
        // to 3. A floor on the weapon step as well would have given 4.
        _adj(wm, f, wk);
        wm.special = (wk == "wS");
        // This flag makes _can_cancel use the weapon chain rules and keeps _physics from sheathing
        // the weapon in the middle of a move.
        wm.weapon = true;
        out.put(wk, std::move(wm));
    }

    // Every fighter draws in the same 20 frames: the draw is not adjusted.
    MoveRecord d = WEAPON_DRAW_MOVE;
    d.name = "Draw " + w.name;
    d.id = "wdraw";
    // _physics looks for this flag and draws the weapon when the move reaches its startup frame.
    d.wdraw = true;
    d.limb = w.limb;
    out.put("wdraw", std::move(d));
}

// Derives the counter from the finished stance heavy, so the set must already hold its normals and
// s1. Speed, reach and damage scaling come along with the copy and are not applied again.
MoveRecord Moves::_guard_counter(const MoveSet& set, const RosterEntry& f, int64_t stance) {
    const int64_t st = stance == 1 ? 1 : 0;
    const MoveRecord* h = set.find(st == 1 ? "H1" : "H0");
    MoveRecord c = h ? *h : MoveRecord{};
    c.name = title_case(f.stances[static_cast<size_t>(st)]) + " Counter";
    c.startup = 5;
    c.inv = 14;
    c.kd = true;
    c.launch = false;
    // The factor works on the heavy's adjusted damage: 40 becomes 30.
    c.dmg = 0.75 * c.dmg;
    c.hits = 1;
    c.tier = Tier::special;
    c.special = true;
    c.cost = 0.0;
    // A heavy with a longer recovery keeps it; a shorter one is raised to 22.
    c.recovery = std::max<int64_t>(c.recovery, 22);
    const MoveRecord* s1 = set.find("s1");
    c.vfx = s1 ? s1->vfx : std::string();
    return c;
}

// Fills the set group by group, and since put replaces a record with the same key, a later group
// wins over an earlier one. An unknown fighter gives an empty set whose fid is also empty.
MoveSet Moves::build_fresh(std::string_view fid) {
    MoveSet out;
    const RosterEntry* fp = fighter(fid);
    if (!fp) return out;
    out.set_fid(std::string(fid));
    out.reserve(30);
    const RosterEntry& f = *fp;
    auto nit = NAMES.find(fid);
    const NamesRow* nm = nit == NAMES.end() ? nullptr : &nit->second;

    static const char* const kStanceKeys[] = {"L", "M", "H"};
    for (int s = 0; s < 2; ++s) {
        for (const char* k : kStanceKeys) {
            const MoveRecord* t = find_row(NORMALS[static_cast<size_t>(s)], k);
            if (!t) continue;
            // The stance digit is appended to the letter, giving "L0" to "H0" and "L1" to "H1",
            // the keys that _pick asks for.
            const std::string key = std::string(k) + static_cast<char>('0' + s);
            MoveRecord m = *t;
            out.put(key, _named(_adj(m, f, key), nm));
        }
    }

    for (const auto& [key, t] : COMMON) {
        MoveRecord m = t;
        out.put(key, _named(_adj(m, f, key), nm));
    }

    if (auto sit = SPECIALS.find(fid); sit != SPECIALS.end()) {
        for (const auto& [key, row] : sit->second) {
            MoveRecord m = row;
            _adj(m, f, key);
            // The order matters, as each flag builds on the one before: "evo" sets both evo and
            // super, "super" only super, and every other key becomes a special. Whatever the row
            // says about these flags is overwritten.
            m.evo = (key == "evo");
            m.super = (key == "super" || m.evo);
            m.special = !m.super;
            m.tier = m.super ? Tier::super : Tier::special;
            out.put(key, std::move(m));
        }
    }

    if (auto git = GRAPPLES.find(fid); git != GRAPPLES.end()) {
        // The base table drives the loop, so holds are inserted in its order and those without a
        // row for this fighter are skipped.
        for (const auto& [gk, gb] : GRAPPLE_BASE) {
            const HoldRow* gd = find_row(git->second, gk);
            if (!gd) continue;
            MoveRecord g;
            g.name = gd->name;
            g.sub = gd->sub;
            g.tier = Tier::heavy;
            g.startup = gb.startup;
            g.active = gb.active;
            g.recovery = gb.recovery;
            g.reach = gb.reach;
            g.grab = true;
            g.zone = Zone::torso;
            g.vfx = std::string(fid) + "_" + gk;
            // Still needed although the reach is put back below, because it sets the id and the
            // startup.
            _adj(g, f, gk);
            // Holds reach the same for everyone; damage comes from the beats and the finisher.
            g.reach = gb.reach;
            g.beats = gd->beats;
            g.fin = gd->fin;
            g.gap = gb.gap;
            g.beat_dmg = gb.beat_dmg * f.dmg;
            g.fin_dmg = gb.fin_dmg * f.dmg;
            g.fin_at = gb.fin_at;
            g.hold = gb.hold;
            g.tech = gb.tech;
            g.grapple = true;
            out.put(gk, std::move(g));
        }
    }

    _reversal(out, f, fid, 0);
    _reversal(out, f, fid, 1);
    _weapon_set(out, f, fid);
    // Has to come last, since the counters read H0, H1 and s1 from the set. They are stored beside
    // the entries and do not change size().
    for (int64_t st = 0; st < 2; ++st) out.set_guard_counter(st, _guard_counter(out, f, st));
    return out;
}

namespace {

// Every fighter's set, built once on first use and never changed, so records may be pointed at
// freely from any thread.
const std::vector<MoveSet>& built_sets() {
    // The language makes this initialization run once even when threads arrive together.
    // build_fresh must not call build or locate, because that would enter the same initializer
    // again.
    static const std::vector<MoveSet> sets = [] {
        std::vector<MoveSet> v;
        v.reserve(Moves::all_ids().size());
        for (const auto& id : Moves::all_ids()) v.push_back(Moves::build_fresh(id));
        return v;
    }();
    return sets;
}

}  // namespace

// Hands out the shared set, so equal ids give the same pointer for the whole run. An id with no
// set gives nullptr.
const MoveSet* Moves::build(std::string_view fid) {
    for (const MoveSet& set : built_sets())
        if (set.fid() == fid) return &set;
    return nullptr;
}

// Finds a record by address, not by content. A copy, or a record from a separate build_fresh call,
// belongs to no shared set and gives an empty result.
Moves::Located Moves::locate(const MoveRecord* m) {
    if (!m) return {};
    for (const MoveSet& set : built_sets())
        if (std::string_view key = set.key_of(m); !key.empty()) return {&set, key};
    return {};
}

}  // namespace velmora
