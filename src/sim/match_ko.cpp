// Tag and forced tag, evolution, knockouts and the time-out.
// Placeholder: nobody tags, evolves or is knocked out until those rules land here.
#include "sim/match.h"

namespace velmora {

void Match::_swap(int64_t s, int64_t idx, bool forced) {}

void Match::_evolve(int64_t s) {}

void Match::_check_ko() {}

double Match::team_frac(int64_t s) const {
    const auto& team = teams[s];
    if (team.empty()) return 0.0;
    double sum = 0.0;
    for (const Fighter& f : team) sum += f.exhausted ? 0.0 : f.hp_frac();
    return sum / static_cast<double>(team.size());
}

void Match::_timeout() {}

}  // namespace velmora
