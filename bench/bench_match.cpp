// Cost of one frame step under busy scripted input (along one long fight, and from one mid-fight
// position), and of copying a match.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "sim/match.h"

namespace {

using velmora::Match;

// Walks, jumps, crouches, dashes, attacks, chords and cross-ups, from a fixed seed.
std::vector<std::array<int64_t, 2>> busy_script(size_t n) {
    std::vector<std::array<int64_t, 2>> out;
    uint64_t s = 0x9E3779B97F4A7C15ull;
    static const int64_t DIRS[] = {0, 1, 2, 4, 8, 5, 6, 9, 10, 0, 2, 1};
    for (size_t i = 0; i < n; ++i) {
        std::array<int64_t, 2> w{};
        for (auto& v : w) {
            s = s * 6364136223846793005ull + 1442695040888963407ull;
            const int64_t r = static_cast<int64_t>(s >> 33);
            v = DIRS[r % 12];
            if ((r >> 4) % 3 == 0) v |= (16 << ((r >> 6) % 5));
            if ((r >> 9) % 11 == 0) v |= Match::MP | Match::HP;
            if ((r >> 13) % 17 == 0) v |= Match::LP | Match::MP;
        }
        out.push_back(w);
    }
    return out;
}

Match fresh(bool tag) {
    Match m;
    if (tag) m.setup({"kapi", "mei"}, {"bao", "zui"});
    else m.setup({"kapi"}, {"bao"});
    m.chi = {150.0, 150.0};
    return m;
}

// N steps of one long fight: the match stays hot, as it does in the rollback session's loop. The
// timer pauses only when a fight ends (a few times in thousands of steps) to set up the next one.
void step_one_fight(benchmark::State& state, bool tag) {
    const auto script = busy_script(4096);
    Match m = fresh(tag);
    size_t i = 0;
    for (auto _ : state) {
        auto evs = m.step(script[i][0], script[i][1]);
        benchmark::DoNotOptimize(evs);
        if (++i == script.size() || m.phase == velmora::Phase::seal || m.phase == velmora::Phase::over) {
            state.PauseTiming();
            m = fresh(tag);
            i = 0;
            state.ResumeTiming();
        }
    }
}

void BM_Step1v1(benchmark::State& state) { step_one_fight(state, false); }
BENCHMARK(BM_Step1v1);

void BM_Step2v2(benchmark::State& state) { step_one_fight(state, true); }
BENCHMARK(BM_Step2v2);

// A match 600 frames into the busy script (history full, chains, entities possible).
Match mid_fight(bool tag) {
    const auto script = busy_script(600);
    Match m = fresh(tag);
    for (const auto& w : script) m.step(w[0], w[1]);
    return m;
}

// One step from the same mid-fight position every time: a batch of copies is prepared untimed and
// each copy stepped once, so the timer pauses once a batch instead of once a step: a pause and
// resume (BM_PauseResume) costs several times the step itself.
constexpr size_t BATCH = 256;   // about 4 ns of pause a step; larger batches gain nothing

void BM_StepMidFight2v2(benchmark::State& state) {
    const Match src = mid_fight(true);
    const auto next = busy_script(601).back();
    std::vector<Match> batch(BATCH, src);
    while (state.KeepRunningBatch(BATCH)) {
        for (Match& m : batch) benchmark::DoNotOptimize(m.step(next[0], next[1]));
        state.PauseTiming();
        for (Match& m : batch) m = src;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StepMidFight2v2);

void BM_PauseResume(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PauseResume);

void BM_CopyMatch1v1(benchmark::State& state) {
    const Match src = mid_fight(false);
    for (auto _ : state) {
        Match copy = src;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyMatch1v1);

void BM_CopyMatch2v2(benchmark::State& state) {
    const Match src = mid_fight(true);
    for (auto _ : state) {
        Match copy = src;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyMatch2v2);

// Copy-assignment into an existing match reuses its storage, as a snapshot ring does.
void BM_AssignMatch1v1(benchmark::State& state) {
    const Match src = mid_fight(false);
    Match dst = src;
    for (auto _ : state) {
        dst = src;
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_AssignMatch1v1);

}  // namespace
