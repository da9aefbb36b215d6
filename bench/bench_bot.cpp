// Cost of the CPU opponent's tick in a busy mid-fight, and of a whole CPU-against-CPU tick.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sim/bot.h"
#include "sim/match.h"

namespace {

using velmora::Bot;
using velmora::Match;
using velmora::Phase;

// Frames of a HARD tag fight from its 300th on: the match and side 0's bot as they stood before
// side 0 thought on that frame.
struct Trace {
    std::vector<Match> matches;
    std::vector<Bot> bots;
};

const Trace& trace() {
    static const Trace t = [] {
        Trace out;
        Match m;
        m.setup({"kapi", "bao"}, {"mei", "zui"}, true, true);
        Bot b[2];
        b[0].setup(11, 2);
        b[1].setup(12, 2);
        for (int n = 0; n < 2300 && m.phase == Phase::fight; ++n) {
            if (n >= 300) {
                out.matches.push_back(m);
                out.bots.push_back(b[0]);
            }
            const int64_t w0 = b[0].think(m, 0);
            const int64_t w1 = b[1].think(m, 1);
            m.step(w0, w1);
        }
        return out;
    }();
    return t;
}

// One think over the recorded frames in turn. The bot is copied back each time so every call
// starts from the fight's own bot state; the copy is measured alone below.
void BM_BotThinkMidFight(benchmark::State& state) {
    const Trace& t = trace();
    std::vector<Match> ms = t.matches;   // think may set the foe's mark and projectile decisions
    Bot b;
    size_t i = 0;
    for (auto _ : state) {
        b = t.bots[i];
        benchmark::DoNotOptimize(b.think(ms[i], 0));
        if (++i == ms.size()) i = 0;
    }
    state.SetLabel(std::to_string(ms.size()) + " frames");
}
BENCHMARK(BM_BotThinkMidFight);

void BM_BotCopyOnly(benchmark::State& state) {
    const Trace& t = trace();
    Bot b;
    size_t i = 0;
    for (auto _ : state) {
        b = t.bots[i];
        benchmark::DoNotOptimize(b);
        if (++i == t.bots.size()) i = 0;
    }
}
BENCHMARK(BM_BotCopyOnly);

// A full headless tick as the duel driver runs it: both bots think, then the match steps. Restarts
// the fight (outside the timing) when it ends.
void BM_DuelTick(benchmark::State& state) {
    Match m;
    Bot b[2];
    auto restart = [&] {
        m = Match();
        m.setup({"kapi", "bao"}, {"mei", "zui"}, true, true);
        b[0] = Bot();
        b[1] = Bot();
        b[0].setup(11, 2);
        b[1].setup(12, 2);
    };
    restart();
    for (auto _ : state) {
        if (m.phase != Phase::fight && m.phase != Phase::ko) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        const int64_t w0 = b[0].think(m, 0);
        const int64_t w1 = b[1].think(m, 1);
        benchmark::DoNotOptimize(m.step(w0, w1));
    }
}
BENCHMARK(BM_DuelTick);

}  // namespace
