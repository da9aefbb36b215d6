// The command notation and the two control schemes.
#include "game/hud/notation.h"

#include <algorithm>

namespace velmora {

namespace {
// Turns command tokens into a form the HUD can draw and light. resolve replaces the "@" keys with
// the commands of a control scheme, and the predicates then sort the tokens into motions, blanks
// and actions. valid therefore needs a resolved strip, since an "@" token passes none of them.
constexpr std::array<std::string_view, 8> ACTIONS = {"lp", "mp", "hp", "sp", "st", "tag", "as", "gr"};
}

Notation::Tokens Notation::scheme(bool easy, std::string_view key) {
    if (key == "s1") return easy ? Tokens{"sp"} : Tokens{"236", "+", "sp"};
    if (key == "s2") return easy ? Tokens{"2", "+", "sp"} : Tokens{"623", "+", "sp"};
    if (key == "s3") return easy ? Tokens{"4", "+", "sp"} : Tokens{"214", "+", "sp"};
    if (key == "s4") return easy ? Tokens{"6", "+", "sp"} : Tokens{"41236", "+", "sp"};
    if (key == "super" || key == "evo") return easy ? Tokens{"sp", "+", "hp"} : Tokens{"236236", "+", "sp"};
    return {};
}

// Makes a single pass, so scheme must not itself return "@" tokens. In the easy scheme lp > @s2
// becomes lp > 2 + sp.
Notation::Tokens Notation::resolve(const Tokens& tokens, bool easy) {
    Tokens out;
    for (const std::string& t : tokens) {
        if (!t.empty() && t[0] == '@') {
            for (std::string& s : scheme(easy, std::string_view(t).substr(1))) out.push_back(std::move(s));
        } else {
            out.push_back(t);
        }
    }
    return out;
}

bool Notation::is_motion(std::string_view t) {
    // The test for empty is needed because all_of is true for an empty range; is_blank relies on
    // just that.
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '1' && c <= '9'; });
}

bool Notation::is_blank(std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c == ' '; });
}

bool Notation::is_action(std::string_view t) {
    return std::find(ACTIONS.begin(), ACTIONS.end(), t) != ACTIONS.end();
}

bool Notation::valid(const Tokens& tokens) {
    return std::all_of(tokens.begin(), tokens.end(), [](const std::string& t) {
        return t == "+" || t == ">" || is_blank(t) || is_motion(t) || is_action(t);
    });
}

// Separators light nothing, and an action that is unbound or used without a lookup is skipped.
std::vector<std::string> Notation::lit(const Tokens& tokens,
                                       const std::function<std::string(const std::string&)>& control_for) {
    std::vector<std::string> out;
    bool stick = false;
    for (const std::string& t : tokens) {
        if (is_motion(t)) {
            if (!stick) out.push_back("lstick");
            stick = true;
        } else if (is_action(t) && control_for) {
            const std::string c = control_for(t);
            if (!c.empty()) out.push_back(c);
        }
    }
    return out;
}

}  // namespace velmora
