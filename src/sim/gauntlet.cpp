// Gauntlet bookkeeping between matches: rests, the next team, wins and who fought in them.
#include "sim/gauntlet.h"

#include "sim/fighter.h"

namespace velmora {

void Gauntlet::setup(const std::vector<std::string>& ids) {
    roster = ids;
    rest.clear();
    // A repeated id shares one entry here, though it keeps both places in the roster.
    for (const auto& id : roster) rest[id] = 0;
    match_no = 0;
    wins = 0;
    fought.clear();
}

// Uses find because operator[] would insert a missing id and cannot be called on a const map.
int64_t Gauntlet::_rest_of(const std::string& id) const {
    const auto it = rest.find(id);
    return it == rest.end() ? 0 : it->second;
}

// Roster order is the priority: with A, B, C, D and A resting, the team is B and C. Fewer than two
// come back when too few are rested.
std::vector<std::string> Gauntlet::team() const {
    std::vector<std::string> out;
    for (const auto& id : roster) {
        if (out.size() >= 2) break;
        if (_rest_of(id) == 0) out.push_back(id);
    }
    return out;
}

std::vector<std::string> Gauntlet::resting() const {
    std::vector<std::string> out;
    for (const auto& id : roster)
        if (_rest_of(id) > 0) out.push_back(id);
    return out;
}

void Gauntlet::record(const std::vector<Fighter>& fighters, bool won) {
    for (const auto& id : roster) {
        auto& r = rest[id];
        // Counted down before new rests are set; the other way round, a rest of 1 would drop to 0
        // at once and nobody would sit out.
        r = r > 0 ? r - 1 : 0;
    }
    for (const auto& f : fighters)
        if (f.exhausted) rest[f.id] = REST_MATCHES;
    match_no += 1;
    if (won) {
        wins += 1;
        // Filled on wins only, benched partners included.
        for (const auto& f : fighters) fought[f.id] = true;
    }
}

}  // namespace velmora
