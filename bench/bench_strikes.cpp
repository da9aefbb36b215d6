// Cost of Match::step in a frame where a strike connects, against a quiet frame and the copy alone.
// Each iteration copies a prepared match (the rollback session copies before every step too) and
// steps the one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "sim/match.h"

namespace velmora {
namespace {

// Two "long" fighters one metre apart; side 0's inputs per frame, side 1 idle.
Match prepared(const std::vector<int64_t>& in0, int64_t stop_before) {
    Match m;
    m.setup({"long"}, {"long"});
    m.cur(0).x = -0.5;
    m.cur(1).x = 0.5;
    for (int64_t f = 1; f < stop_before; ++f)
        m.step(static_cast<size_t>(f - 1) < in0.size() ? in0[static_cast<size_t>(f - 1)] : 0, 0);
    return m;
}

void run_frame(benchmark::State& st, const Match& base, int64_t in0, size_t want_events) {
    {
        Match probe = base;
        if (probe.step(in0, 0).size() != want_events) {
            st.SkipWithError("the prepared frame does not produce the expected events");
            return;
        }
    }
    for (auto _ : st) {
        Match m = base;
        auto evs = m.step(in0, 0);
        benchmark::DoNotOptimize(evs.data());
        benchmark::ClobberMemory();
    }
}

// The jab's fourth frame: hit detection, damage, reaction, chi and the "hit" event.
void BM_StepJabConnects(benchmark::State& st) {
    static const Match base = prepared({Match::LP}, 4);
    run_frame(st, base, 0, 1);
}

// The third hit of light, medium, heavy: the combo-string check runs and announces the string.
void BM_StepStringConnects(benchmark::State& st) {
    std::vector<int64_t> in0(34, 0);
    in0[0] = in0[4] = in0[16] = Match::LP;
    static const Match base = prepared(in0, 34);
    run_frame(st, base, 0, 2);
}

// The jab's second frame: both fighters move, nothing reaches.
void BM_StepQuiet(benchmark::State& st) {
    static const Match base = prepared({Match::LP}, 2);
    run_frame(st, base, 0, 0);
}

// The copy alone, to subtract from the figures above.
void BM_CopyOnly(benchmark::State& st) {
    static const Match base = prepared({Match::LP}, 4);
    for (auto _ : st) {
        Match m = base;
        benchmark::DoNotOptimize(&m);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_StepJabConnects);
BENCHMARK(BM_StepStringConnects);
BENCHMARK(BM_StepQuiet);
BENCHMARK(BM_CopyOnly);

}  // namespace
}  // namespace velmora
