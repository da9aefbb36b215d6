// Arena costs: a build (first in the run, with its file reads, and a rebuild on warm caches), and one
// whole frame of each arena with two standing figures at 1280x720 on the offscreen GL context.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/arena/arena_shot.h"
#include "game/arena/stage.h"
#include "platform/app/app.h"
#include "platform/render/render.h"
#include "platform/render/scene.h"

namespace {

using velmora::Stage;

// A fresh arena object each time: textures, sky and the painted textures are made as on the run's first build.
void BM_ArenaFirstBuild(benchmark::State& st, const char* id) {
    for (auto _ : st) {
        velmora::Scene scene;
        auto* s = scene.root()->add<Stage>();
        s->build(id);
        benchmark::DoNotOptimize(s->_content);
    }
}

// The same arena object built again, as a match start that changes arena does.
void BM_ArenaRebuild(benchmark::State& st, const char* id) {
    velmora::Scene scene;
    auto* s = scene.root()->add<Stage>();
    s->build(id);
    for (auto _ : st) {
        s->build(id);
        s->tick(1.0 / 60);  // frees the previous build's content, as the next frame does
    }
}

void BM_ArenaFrame(benchmark::State& st, const char* id) {
    velmora::App app(velmora::make_headless_backend());
    velmora::AppConfig cfg;
    cfg.headless = true;
    cfg.window.width = int(st.range(0));
    cfg.window.height = int(st.range(1));
    if (!app.start(cfg) || !app.renderer()) {
        st.SkipWithError("no offscreen GL context");
        return;
    }
    velmora::ArenaShot shot(app, id);
    for (int i = 0; i < 8; ++i) app.step(velmora::App::TICK);  // programs compiled, textures uploaded
    app.renderer()->finish();
    for (auto _ : st) {
        app.step(velmora::App::TICK);
        app.renderer()->finish();
    }
    st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["draws"] = app.renderer()->stats().draws;
    st.counters["tris"] = app.renderer()->stats().triangles;
}

BENCHMARK_CAPTURE(BM_ArenaFirstBuild, courtyard, "courtyard")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaFirstBuild, bamboo, "bamboo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaRebuild, courtyard, "courtyard")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaRebuild, bamboo, "bamboo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaFrame, courtyard, "courtyard")->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ArenaFrame, bamboo, "bamboo")->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
