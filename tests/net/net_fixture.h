// Shared helpers of the net tests: a match in mid-fight driven by seeded scripted players.
#pragma once

#include <vector>

#include "net/scripted_input.h"
#include "sim/match.h"

namespace velmora::test {

inline Match fresh_match(bool tag = true) {
    Match m;
    if (tag) m.setup({"kapi", "bao"}, {"mei", "zui"});
    else m.setup({"kapi"}, {"tai"});
    return m;
}

// Steps a match `frames` times with two seeded scripted players; returns the input pairs used.
inline std::vector<std::array<int, 2>> play(Match& m, int frames, uint64_t seed = 17) {
    ScriptedInput p0(seed), p1(seed + 1);
    std::vector<std::array<int, 2>> ins;
    for (int i = 0; i < frames; ++i) {
        std::array<int, 2> in{p0.bits(m, 0), p1.bits(m, 1)};
        ins.push_back(in);
        m.step(in[0], in[1]);
    }
    return ins;
}

}  // namespace velmora::test
