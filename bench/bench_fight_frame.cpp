// Frame cost of the fight scene: a CPU fight with a real body per fighter in the arena, drawn
// offscreen from the fight camera; one iteration is one whole rendered frame (tick, view sync, draw).
#include <benchmark/benchmark.h>

#include "game/director/fight_shot.h"
#include "platform/app/app.h"
#include "platform/render/render.h"

namespace {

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
    for (auto _ : st) {
        shot.frame();
        app.renderer()->finish();
    }
    st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}
// Width, height, team size.
BENCHMARK(BM_FightFrame)
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 2})
    ->Args({640, 360, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
