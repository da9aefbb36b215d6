// Cost of one frame step of a 1-against-1 match under busy scripted input, and of copying a match.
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

void BM_Step1v1(benchmark::State& state) {
    const auto script = busy_script(4096);
    Match m = fresh(false);
    size_t i = 0;
    for (auto _ : state) {
        auto evs = m.step(script[i][0], script[i][1]);
        benchmark::DoNotOptimize(evs);
        if (++i == script.size() || m.phase == velmora::Phase::seal || m.phase == velmora::Phase::over) {
            state.PauseTiming();
            m = fresh(false);
            i = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Step1v1);

// A match 600 frames into the busy script (history full, chains, entities possible).
Match mid_fight(bool tag) {
    const auto script = busy_script(600);
    Match m = fresh(tag);
    for (const auto& w : script) m.step(w[0], w[1]);
    return m;
}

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
