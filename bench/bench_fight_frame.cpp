// Frame cost of the fight scene: a CPU fight with a real body per fighter in the arena, drawn
// offscreen from the fight camera; one iteration is one whole rendered frame (tick, view sync, draw).
#include <benchmark/benchmark.h>
#include <time.h>

#include "game/director/fight_shot.h"
#include "game/director/prof.h"
#include "platform/app/app.h"
#include "platform/render/render.h"

namespace {

// Processor time of every thread of the process (the rasteriser's workers too), in milliseconds: it
// moves far less than the wall clock on a shared machine.
double process_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void BM_FightFrame(benchmark::State& st) {
    velmora::App app(velmora::make_headless_backend());
    velmora::AppConfig cfg;
    cfg.headless = true;
    cfg.window.width = int(st.range(0));
    cfg.window.height = int(st.range(1));
    if (!app.start(cfg) || !app.renderer()) {
        st.SkipWithError("no offscreen GL context");
        return;
    }
    velmora::FightShot::Options opt;
    if (st.range(2) == 2) opt.teams = {{{"kapi", "lin"}, {"bao", "mei"}}};
    velmora::FightShot shot(app, opt);
    if (!shot.fighting()) {
        st.SkipWithError("no fight");
        return;
    }
    for (int i = 0; i < 10; ++i) shot.frame();   // programs compiled, the warm-up over
    app.renderer()->finish();
    // The profiler's microsecond sums tell the director's share of the frame apart from drawing.
    velmora::Prof::reset();
    velmora::Prof::on = true;
    const double cpu0 = process_cpu_ms();
    for (auto _ : st) {
        shot.frame();
        app.renderer()->finish();
    }
    const double cpu_all = process_cpu_ms() - cpu0;
    velmora::Prof::on = false;
    const auto& sums = velmora::Prof::sums();
    auto ms = [&](const char* key) {
        const auto it = sums.find(key);
        return it == sums.end() ? 0.0 : double(it->second) / 1000.0 / double(st.iterations());
    };
    st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["cpu_ms_all_threads"] = cpu_all / double(st.iterations());
    st.counters["tick_ms"] = ms("game.physics(sim+events)");
    st.counters["frame_step_ms"] = ms("game.process(total)");
    st.counters["view_sync_ms"] = ms("game.view_sync") + ms("game.view_sync(benched)");
}
// Width, height, team size.
BENCHMARK(BM_FightFrame)
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 2})
    ->Args({640, 360, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
