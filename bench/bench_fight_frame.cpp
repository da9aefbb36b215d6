// Frame cost of the fight scene: a CPU fight with a real body per fighter in the arena, drawn
// offscreen from the fight camera; one iteration is one whole rendered frame (tick, view sync, draw).
#include <benchmark/benchmark.h>
#include <time.h>

#include <string>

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

// One fight's frames: `full` adds the HUD, the effects layer and the sound player (the fight as the
// player sees it); `quality` pins the governor's level (-1 leaves it at its start, level 0).
void run_fight(benchmark::State& st, int w, int h, int team, bool full, int quality) {
    velmora::App app(velmora::make_headless_backend());
    velmora::AppConfig cfg;
    cfg.headless = true;
    cfg.window.width = w;
    cfg.window.height = h;
    if (!app.start(cfg) || !app.renderer()) {
        st.SkipWithError("no offscreen GL context");
        return;
    }
    velmora::FightShot::Options opt;
    if (team == 2) opt.teams = {{{"kapi", "lin"}, {"bao", "mei"}}};
    opt.full = full;
    if (quality >= 0) opt.args.push_back("--quality=" + std::to_string(quality));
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
    if (full) st.counters["hud_ms"] = ms("hud.draw") + ms("hud.process");
}

// The 3D scene alone at level 1 (no multisampling, full size): width, height, team size.
void BM_FightFrame(benchmark::State& st) { run_fight(st, int(st.range(0)), int(st.range(1)), int(st.range(2)), false, 1); }
BENCHMARK(BM_FightFrame)
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 2})
    ->Args({640, 360, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole fight at 1280x720, 1 against 1, at each quality level.
void BM_FullFightFrame(benchmark::State& st) { run_fight(st, 1280, 720, 1, true, int(st.range(0))); }
BENCHMARK(BM_FullFightFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
