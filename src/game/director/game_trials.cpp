// COMBO TRIALS: the list of one fighter's strings and two fixed exercises, ticked off from the fight's
// "string" and "hit" events while the dummy stands and recovers.
#include <algorithm>
#include <cctype>

#include "game/director/game.h"
#include "game/hud/move_list.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {

const std::vector<Trial> Game::TRIALS = {
    {"Jump-in combo", {"9", ">", "hp", ">", "mp", ">", "@s1"}, {"jH", "M", "s1"}, ""},
    {"Super finish", {"lp", ">", "mp", ">", "hp", ">", "@super"}, {"L", "M", "H", "super"}, ""},
};

std::vector<std::string> Game::string_tokens(const std::vector<std::string>& keys) {
    return MoveList::string_command(keys);
}

std::vector<Trial> Game::trials_for(const std::string& fid) {
    std::vector<Trial> out;
    for (const ComboString& s : Moves::bare_strings(fid)) {
        const bool second = std::any_of(s.keys.begin(), s.keys.end(),
                                        [](const std::string& k) { return k == "L1" || k == "M1" || k == "H1"; });
        out.push_back({s.name + (second ? "  (stance 2)" : ""), string_tokens(s.keys), s.keys, s.name});
    }
    if (auto it = Moves::WEAPON_STRINGS.find(fid); it != Moves::WEAPON_STRINGS.end())
        for (const ComboString& s : it->second)
            if (s.kind == "weapon_sp")
                out.push_back({s.name + "  (draw: stance + heavy)", string_tokens(s.keys), s.keys, s.name});
    out.insert(out.end(), TRIALS.begin(), TRIALS.end());
    return out;
}

bool Game::trial_match(const std::vector<std::string>& want, const std::vector<std::string>& hits) {
    if (want.size() > hits.size()) return false;
    // A one-letter want is any stance's standing normal of that letter: "M" takes "M0" and "M1" but
    // never "cH", "jH" or a weapon key.
    auto fits = [](const std::string& w, const std::string& e) {
        if (e == w) return true;
        return w.size() == 1 && e.size() == 2 && e[0] == w[0] && std::isdigit(static_cast<unsigned char>(e[1]));
    };
    for (size_t at = 0; at + want.size() <= hits.size(); ++at) {
        bool all = true;
        for (size_t i = 0; i < want.size() && all; ++i) all = fits(want[i], hits[at + i]);
        if (all) return true;
    }
    return false;
}

void Game::start_trials(const std::string& who) {
    // A copy: REMATCH passes last_teams' own entry, which the new match overwrites.
    const std::string fid = who;
    tag = false;
    const auto foe = _cpu_team(1, {fid});
    start_match({fid}, foe, "trials");
    for (auto& [k, v] : views)
        if (v) v->act.clear();
    screen = "fight";
    trials = trials_for(fid);
    trial_i = 0;
    trial_hits.clear();
    trial_done.assign(trials.size(), false);
}

void Game::_trial_string(const FightEvent& e) {
    if (e.integer("side") != 0 || trials.empty()) return;
    const size_t i = static_cast<size_t>(std::clamp<int64_t>(trial_i, 0, int64_t(trials.size()) - 1));
    if (i < trial_done.size() && trial_done[i]) return;
    if (!trials[i].name.empty() && trials[i].name == e.text("name")) _trial_clear();
}

void Game::_trial_hit(const FightEvent& e) {
    if (e.integer("side") != 1 || trials.empty()) return;
    const std::string& id = e.text("id");
    if (e.integer("combo") <= 1) trial_hits.clear();
    // The further hits of one multi-hit move count once.
    if (trial_hits.empty() || trial_hits.back() != id) trial_hits.push_back(id);
    const size_t i = static_cast<size_t>(std::clamp<int64_t>(trial_i, 0, int64_t(trials.size()) - 1));
    if ((i < trial_done.size() && trial_done[i]) || !trials[i].name.empty()) return;
    if (trial_match(trials[i].keys, trial_hits)) _trial_clear();
}

void Game::_trial_clear() {
    if (trials.empty()) return;
    trial_done.resize(trials.size(), false);
    const size_t n = trials.size();
    const size_t i = static_cast<size_t>(std::clamp<int64_t>(trial_i, 0, int64_t(n) - 1));
    trial_done[i] = true;
    _callout("TRIAL CLEAR!", 0, 1.2, "trial");
    if (sfx) sfx->play("perfect", 1.2);
    // On to the first open trial after this one, wrapping; with all done the cursor stays.
    for (size_t k = 1; k < n; ++k) {
        const size_t j = (i + k) % n;
        if (!trial_done[j]) {
            trial_i = static_cast<int64_t>(j);
            break;
        }
    }
    trial_hits.clear();
}

}  // namespace velmora
