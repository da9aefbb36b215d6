// Shared fixture of the whole-fight tests: a match driven by a sparse input script, with every
// frame's events kept for lookups by type.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/match.h"

namespace velmora::fight_test {

using B = Match;   // input bits

struct Fight {
    Match m;
    std::map<int64_t, std::array<int64_t, 2>> script;   // frame -> input words (missing: 0, 0)
    std::map<int64_t, std::vector<FightEvent>> log;     // frame -> its events

    Fight(const std::vector<std::string>& t0, const std::vector<std::string>& t1) { m.setup(t0, t1); }
    Fighter& f(int64_t s) { return m.cur(s); }

    Fight& press(int64_t s, int64_t fr, int64_t bits) {
        script[fr][s] |= bits;
        return *this;
    }
    // Steps until the match frame reaches fr (or the match goes inert).
    void run_to(int64_t fr) {
        while (m.frame < fr && (m.phase == Phase::fight || m.phase == Phase::ko)) {
            const int64_t next = m.frame + 1;
            auto it = script.find(next);
            const std::array<int64_t, 2> w = it == script.end() ? std::array<int64_t, 2>{0, 0} : it->second;
            log[next] = m.step(w[0], w[1]);
        }
    }
    // Frames (in order) whose events include one of this type.
    std::vector<int64_t> frames_of(EventType t) const {
        std::vector<int64_t> out;
        for (const auto& [fr, evs] : log)
            for (const auto& e : evs)
                if (e.type() == t) {
                    out.push_back(fr);
                    break;
                }
        return out;
    }
    std::vector<FightEvent> all_of(EventType t) const {
        std::vector<FightEvent> out;
        for (const auto& [fr, evs] : log)
            for (const auto& e : evs)
                if (e.type() == t) out.push_back(e);
        return out;
    }
};

}  // namespace velmora::fight_test
