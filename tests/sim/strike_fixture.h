// Shared fixture of the strike tests: a one-against-one match with placed fighters, a per-frame
// input script, the events of every frame, and event-list comparison with a tolerance on reals.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "sim/match.h"
#include "sim/moves.h"

namespace velmora::strike_test {

using B = Match;   // input bits: B::LP, B::RIGHT, ...

struct Duel {
    Match m;
    std::map<int64_t, std::array<int64_t, 2>> script;   // frame -> input words (missing: 0, 0)
    std::map<int64_t, std::vector<FightEvent>> log;     // frame -> its events

    Duel(const std::string& a, const std::string& b, double x0, double x1, bool easy0 = true, bool easy1 = true) {
        m.setup({a}, {b}, easy0, easy1);
        m.cur(0).x = x0;
        m.cur(1).x = x1;
        m.cur(0).facing = x1 >= x0 ? 1 : -1;
        m.cur(1).facing = x1 >= x0 ? -1 : 1;
    }
    Fighter& f0() { return m.cur(0); }
    Fighter& f1() { return m.cur(1); }

    // Holds bits on side s from frame a to frame b, both included (added to what is already there).
    Duel& hold(int64_t s, int64_t a, int64_t b, int64_t bits) {
        for (int64_t fr = a; fr <= b; ++fr) script[fr][s] |= bits;
        return *this;
    }
    Duel& press(int64_t s, int64_t fr, int64_t bits) { return hold(s, fr, fr, bits); }

    // Steps until the match frame reaches fr.
    void run_to(int64_t fr) {
        while (m.frame < fr) {
            const int64_t next = m.frame + 1;
            auto it = script.find(next);
            const int64_t a = it == script.end() ? 0 : it->second[0];
            const int64_t b = it == script.end() ? 0 : it->second[1];
            log[next] = m.step(a, b);
        }
    }
    const std::vector<FightEvent>& at(int64_t fr) { return log[fr]; }
};

inline std::string texts(const std::vector<FightEvent>& evs) {
    std::string s;
    for (const auto& e : evs) s += "  " + e.to_text() + "\n";
    return s;
}

inline bool same_event(const FightEvent& a, const FightEvent& b, double tol) {
    if (a.type() != b.type()) return false;
    const auto& va = a.values();
    const auto& vb = b.values();
    if (va.size() != vb.size()) return false;
    for (size_t i = 0; i < va.size(); ++i) {
        if (va[i].index() != vb[i].index()) return false;
        if (const double* da = std::get_if<double>(&va[i])) {
            if (std::abs(*da - std::get<double>(vb[i])) > tol) return false;
        } else if (!(va[i] == vb[i])) {
            return false;
        }
    }
    return true;
}

// The whole event list of a frame, in order; reals within tol.
inline void expect_events(const std::vector<FightEvent>& got, const std::vector<FightEvent>& want,
                          double tol = 1e-6) {
    bool ok = got.size() == want.size();
    for (size_t i = 0; ok && i < got.size(); ++i) ok = same_event(got[i], want[i], tol);
    EXPECT_TRUE(ok) << "got:\n" << texts(got) << "want:\n" << texts(want);
}

}  // namespace velmora::strike_test
