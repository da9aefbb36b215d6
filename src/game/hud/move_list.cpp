// The MOVE LIST rows.
#include "game/hud/move_list.h"

#include <cctype>

#include "game/hud/notation.h"
#include "sim/fighter.h"
#include "sim/move_set.h"
#include "sim/moves.h"
#include "sim/roster_entry.h"

namespace velmora {

namespace {
using T = std::vector<std::string>;

// Builds the move list rows and turns combo keys into command tokens. The rows follow a fixed
// order of move slots: names come from the fighter's move set, commands are written out or taken
// from the control scheme, and combo strings, the weapon stance and team rows come last. Combo
// keys go through key_tokens, which leaves specials as "@" keys until a scheme resolves them.
// title_case raises the first letter and each one after a blank and lowers the rest, so "IRON
// FIST" becomes "Iron Fist".
std::string title_case(const std::string& s) {
    std::string o = s;
    bool start = true;
    for (char& c : o) {
        const unsigned char u = static_cast<unsigned char>(c);
        c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = c == ' ';
    }
    return o;
}

// The one key-to-token converter: specials stay "@" keys until a scheme resolves them.
T key_tokens(const std::string& k) {
    // The exact names must be tested before the letter fallback below, which would read "wLow" as
    // a plain light and find nothing in "cL".
    if (k == "cL" || k == "wLow") return {"2", "+", "lp"};
    if (k == "cH") return {"2", "+", "hp"};
    if (k == "dfH" || k == "wDF") return {"3", "+", "hp"};
    if (k == "s1" || k == "s2" || k == "s3" || k == "s4" || k == "super") return {"@" + k};
    if (k == "wS") return {"sp"};
    // A leading 'w' is skipped when more follows, so "wM1" is read by its 'M' and gives mp, as
    // "M1" does. An empty key becomes a blank and ends as an empty list.
    const char c = k.size() > 1 && k[0] == 'w' ? k[1] : (k.empty() ? ' ' : k[0]);
    if (c == 'L') return {"lp"};
    if (c == 'M') return {"mp"};
    if (c == 'H') return {"hp"};
    return {};
}
}  // namespace

std::string MoveList::kind_label(const std::string& kind) {
    static const std::pair<const char*, const char*> labels[] = {
        {"basic", "basic"},         {"stance", "stance 2"},      {"special", "special end"},
        {"launch", "launcher"},     {"low", "low + sweep"},      {"long", "4-hit"},
        {"stance2", "stance 2 + special"}, {"weapon", "weapon drawn"},
        {"weapon_sp", "weapon drawn \u00B7 special end"}, {"weapon_launch", "weapon drawn \u00B7 launcher"}};
    for (const auto& [k, l] : labels)
        if (kind == k) return l;
    // A kind missing from the table still gets a label, so a new one shows as "string" until it
    // has an entry.
    return "string";
}

std::vector<std::string> MoveList::string_command(const std::vector<std::string>& keys) {
    T out;
    for (const std::string& k : keys) {
        T t = key_tokens(k);
        // Unknown keys are skipped before the separator is added, so no stray ">" is left: "L0",
        // "xx", "s1" becomes lp > @s1.
        if (t.empty()) continue;
        if (!out.empty()) out.push_back(">");
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

std::vector<std::string> MoveList::string_tokens(const std::vector<std::string>& keys, bool easy) {
    return Notation::resolve(string_command(keys), easy);
}

// The overlay selects by row index, so the order here, with the rows that come and go, decides
// which move is highlighted.
std::vector<MoveRow> MoveList::rows(const Fighter* f, bool easy, int team_size) {
    std::vector<MoveRow> out;
    if (!f || !f->moves) return out;
    const MoveSet& mv = *f->moves;
    // Any stance but 1 counts as 0, which keeps st a valid index for the two stance names.
    const int st = f->stance == 1 ? 1 : 0;
    // A move the set lacks shows its key as the name, so the row stays in the list.
    auto name = [&mv](std::string_view k) {
        const MoveRecord* m = mv.find(k);
        return m ? m->name : std::string(k);
    };
    auto sc = [easy](const char* k) { return Notation::scheme(easy, k); };
    out.push_back({name(st ? "L1" : "L0"), "light", {"lp"}});
    out.push_back({name(st ? "M1" : "M0"), "medium", {"mp"}});
    out.push_back({name(st ? "H1" : "H0"), "heavy", {"hp"}});
    out.push_back({name("cL"), "crouching", {"2", "+", "lp"}});
    out.push_back({name("cH"), "crouch \u00B7 knockdown", {"2", "+", "hp"}});
    out.push_back({name("dfH"), "LAUNCHER \u00B7 then juggle", {"3", "+", "hp"}});
    // rv1 is used only in the second stance and only when the set has it; otherwise both stances
    // list rv.
    out.push_back({name(st && mv.has("rv1") ? "rv1" : "rv"), "REVERSAL (this stance) \u00B7 catch a high / mid",
                   {"mp", "+", "hp"}});
    out.push_back({name("jL"), "in the air", {"8", ">", "lp"}});
    out.push_back({name("jH"), "in the air", {"8", ">", "hp"}});
    out.push_back({name("s1"), "special", sc("s1")});
    out.push_back({name("s2"), "anti-air / counter", sc("s2")});
    out.push_back({name("s3"), "special", sc("s3")});
    // Unlike s1 to s3, this row is left out when the move is missing. Any escape other than "jump"
    // is described as a duck.
    if (const MoveRecord* s4 = mv.find("s4"))
        out.push_back({s4->name,
                       std::string("PROJECTILE \u00B7 escape: ") +
                           (s4->escape_or() == "jump" ? "JUMP over it" : "DUCK under it"),
                       sc("s4")});
    out.push_back({name("g1"), "clinch combo", {"lp", "+", "mp"}});
    out.push_back({name("g2"), "signature grapple", {"4", "+", "lp", "+", "mp"}});
    out.push_back({"Throw Break", "when grabbed", {"lp", "+", "mp"}});
    out.push_back({name("super"), "SUPER \u00B7 1 chi bar", sc("super")});
    out.push_back({"Evolution", "full chi (3 bars)", {"sp", "+", "mp", "+", "hp"}});
    out.push_back({name("evo"), "while evolved", sc("evo")});
    const std::string stance = f->data ? f->data->stances[st] : std::string();
    out.push_back({title_case(stance) + " Counter", "while blocking", {"4", ">", "6", "+", "hp"}});
    out.push_back({"Backstep  \u00B7  Dash", "tap twice", {"44", "  ", "66"}});
    out.push_back({"Sidestep", "down, release, down: linear attacks miss", {"2", ">", "2"}});
    out.push_back({"Tech Roll", "knocked down: press a button as you land", {"lp"}});
    out.push_back({"Wall Jump", "cornered: jump, then tap up or back at the wall", {"8", ">", "4"}});
    out.push_back({"Stance switch", f->data ? f->data->stances[0] + " / " + f->data->stances[1] : std::string(),
                   {"st"}});
    // The strings are looked up by the id of the move set, and their keys are resolved here, so
    // these rows hold no "@" token.
    for (const ComboString& s : Moves::strings(mv.fid()))
        out.push_back({s.name, "COMBO \u00B7 " + kind_label(s.kind), string_tokens(s.keys, easy)});
    if (mv.has("wdraw")) out.push_back({name("wdraw"), "WEAPON STANCE \u00B7 1 chi bar", {"st", "+", "hp"}});
    if (team_size > 1) {
        out.push_back({"Tag", "team", {"tag"}});
        out.push_back({"Assist", "team", {"as"}});
    }
    return out;
}

}  // namespace velmora
