// Match set-up, lookups and the order of work in one frame.
#include "sim/match.h"

#include <algorithm>

#include "sim/moves.h"

namespace velmora {

// Builds the two teams of a fight, advances it frame by frame and converts between the ways of
// naming a fighter. setup must succeed before step does any work; step then takes one input word
// per side and runs as a freeze frame, a knockout frame or a full fight frame, depending on
// hitstop and phase. A fighter is named by side and index or by one flat number running through
// team 0 and then team 1, and the lookups check both forms against the current team sizes.
bool Match::setup(const std::vector<std::string>& team0, const std::vector<std::string>& team1, bool easy0,
                  bool easy1) {
    const std::vector<std::string>* lists[2] = {&team0, &team1};
    // Both lists are checked in full before any member is written, which is what leaves the match
    // untouched on failure.
    for (const auto* l : lists) {
        if (l->empty()) return false;
        for (const auto& id : *l)
            if (!Moves::fighter(id)) return false;
    }
    if (team0.size() == 1 && team1.size() == 1) timer = SOLO_TIME;
    const bool easy[2] = {easy0, easy1};
    for (int64_t s = 0; s < 2; ++s) {
        auto& team = teams[s];
        team.clear();
        team.reserve(lists[s]->size());
        for (const auto& id : *lists[s]) {
            Fighter f;
            f.setup(id, s);
            f.easy = easy[s];
            f.benched = true;
            team.push_back(std::move(f));
        }
        // Decided per team, so a lone fighter facing a larger team gets the bonus too: 100 becomes
        // 180.
        if (team.size() == 1) {
            team[0].max_hp = team[0].max_hp * SOLO_HP;
            team[0].hp = team[0].max_hp;
        }
        // The reference is taken only after the last push_back, because growing the vector could
        // invalidate it.
        Fighter& first = team[0];
        first.benched = false;
        first.x = s == 0 ? -2.0 : 2.0;
        first.facing = s == 0 ? 1 : -1;
    }
    return true;
}

std::vector<FightEvent> Match::step(int64_t in0, int64_t in1) {
    events.clear();
    if (phase == Phase::seal || phase == Phase::over) return {};
    if (teams[0].empty() || teams[1].empty()) return {};   // never set up: nothing to step
    frame += 1;
    const int64_t in[2] = {in0, in1};

    if (hitstop > 0) {
        // Frozen: only fresh presses of buffered buttons are remembered for when the freeze ends.
        hitstop -= 1;
        for (int64_t s = 0; s < 2; ++s) {
            Fighter& f = cur(s);
            int64_t fresh = in[s] & ~f.prev_bits & BUFFERED;
            if (fresh) {
                f.buf |= fresh;
                f.buf_t = BUFFER_FRAMES;
            }
            // Updated during the freeze as well, so a button held through it does not count as a
            // fresh press afterwards.
            f.prev_bits = in[s];
        }
        return events;
    }

    if (phase == Phase::ko) {
        _physics(cur(0));
        _physics(cur(1));
        ko_t -= 1;
        if (ko_t <= 0) {
            if (winner >= 0) {
                phase = Phase::seal;
                emit(FightEvent::seal());
            } else {
                phase = Phase::over;
                emit(FightEvent::over());
            }
        }
        return events;
    }

    timer -= 1;
    for (int64_t s = 0; s < 2; ++s) {
        tag_cd[s] = std::max<int64_t>(0, tag_cd[s] - 1);
        assist_cd[s] = std::max<int64_t>(0, assist_cd[s] - 1);
        for (Fighter& f : teams[s]) {
            if (!f.benched || f.exhausted || !(f.red > 0.0)) continue;
            // Moves health from red to hp at no more than 0.6 a frame: a red of 1.0 gives 0.6,
            // then 0.4, then nothing.
            double r = std::min(f.red, BENCH_REGEN);
            f.hp = std::min(f.max_hp, f.hp + r);
            f.red -= r;
        }
    }
    _control(0, in0);
    _control(1, in1);
    // cur is looked up again here because a tag in the control step can change who is active.
    _physics(cur(0));
    _physics(cur(1));
    _push();
    _hits();
    _ents();
    _check_ko();
    // The phase test keeps the time-out from running once the knockout check has ended the fight
    // phase.
    if (phase == Phase::fight && timer <= 0) _timeout();
    return events;
}

int64_t Match::next_mate(int64_t s) const {
    const auto& team = teams[s];
    // Searches from index 0, not from the active fighter: with 1 active, 0 is preferred to 2.
    for (size_t i = 0; i < team.size(); ++i)
        if (static_cast<int64_t>(i) != active[s] && !team[i].exhausted) return static_cast<int64_t>(i);
    return -1;
}

int64_t Match::alive(int64_t s) const {
    int64_t n = 0;
    for (const Fighter& f : teams[s])
        if (!f.exhausted) ++n;
    return n;
}

FighterRef Match::ref_of(const Fighter& f) const {
    // Compares addresses, so a copy of a fighter is not found.
    for (int64_t s = 0; s < 2; ++s)
        for (size_t i = 0; i < teams[s].size(); ++i)
            if (&teams[s][i] == &f) return {s, static_cast<int64_t>(i)};
    return {-1, -1};
}

Fighter* Match::at(FighterRef r) {
    if (r.side < 0 || r.side > 1 || r.index < 0 || r.index >= static_cast<int64_t>(teams[r.side].size()))
        return nullptr;
    return &teams[r.side][r.index];
}

const Fighter* Match::at(FighterRef r) const { return const_cast<Match*>(this)->at(r); }

FighterRef Match::ref_at(size_t flat) const {
    if (flat < teams[0].size()) return {0, static_cast<int64_t>(flat)};
    // With two fighters in team 0, flat 3 becomes 3 - 2 = 1, giving {1, 1}.
    flat -= teams[0].size();
    if (flat < teams[1].size()) return {1, static_cast<int64_t>(flat)};
    return {-1, -1};
}

Fighter* Match::fighter_at(size_t flat) { return at(ref_at(flat)); }
const Fighter* Match::fighter_at(size_t flat) const { return at(ref_at(flat)); }

int64_t Match::flat_index(FighterRef r) const {
    if (!at(r)) return -1;
    return r.side == 0 ? r.index : static_cast<int64_t>(teams[0].size()) + r.index;
}

}  // namespace velmora
