// Frame cost of the reference scene (every renderer feature at once) on the offscreen GL context.
#include <benchmark/benchmark.h>

#include "platform/app/app.h"
#include "platform/render/render.h"
#include "platform/render/render_reference.h"

namespace {

void BM_ReferenceFrame(benchmark::State& st) {
    velmora::App app(velmora::make_headless_backend());
    velmora::AppConfig cfg;
    cfg.headless = true;
    cfg.window.width = int(st.range(0));
    cfg.window.height = int(st.range(1));
    if (!app.start(cfg) || !app.renderer()) {
        st.SkipWithError("no offscreen GL context");
        return;
    }
    velmora::build_reference_scene(app, velmora::reference_model_path());
    for (int i = 0; i < 5; ++i) app.step(velmora::App::TICK);  // programs compiled, glyphs rasterised
    app.renderer()->finish();
    for (auto _ : st) {
        app.step(velmora::App::TICK);
        app.renderer()->finish();
    }
    st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReferenceFrame)->Args({1280, 720})->Args({640, 360})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
