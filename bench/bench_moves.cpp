// Cost of building move sets (the select card rebuilds one every painted frame) and of the cached lookup.
#include <benchmark/benchmark.h>

#include <string>

#include "sim/moves.h"

namespace {

using velmora::Moves;

// All nineteen sets per iteration; items_per_second counts sets.
void BM_BuildFreshAll(benchmark::State& state) {
    const auto& ids = Moves::all_ids();
    for (auto _ : state) {
        for (const auto& id : ids) {
            velmora::MoveSet s = Moves::build_fresh(id);
            benchmark::DoNotOptimize(s);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}
BENCHMARK(BM_BuildFreshAll);

// One fighter's set, for the select card's case; the argument indexes the roster.
void BM_BuildFreshOne(benchmark::State& state) {
    const std::string& id = Moves::all_ids()[static_cast<size_t>(state.range(0))];
    state.SetLabel(id);
    for (auto _ : state) {
        velmora::MoveSet s = Moves::build_fresh(id);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_BuildFreshOne)->DenseRange(0, 18);

// The cached set plus a move lookup, as a fighter record's set-up and the match read it.
void BM_CachedBuildAndFind(benchmark::State& state) {
    const auto& ids = Moves::all_ids();
    Moves::build(ids.front());  // the first call builds the cache
    size_t i = 0;
    for (auto _ : state) {
        const velmora::MoveSet* s = Moves::build(ids[i]);
        benchmark::DoNotOptimize(s->find("wdraw"));
        i = (i + 1) % ids.size();
    }
}
BENCHMARK(BM_CachedBuildAndFind);

}  // namespace
