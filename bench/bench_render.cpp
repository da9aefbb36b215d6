// Frame cost of the reference scene (every renderer feature at once) on the offscreen GL context.
//
// Counters: fps (frames per wall-clock second, a glFinish per frame) and cpu_ms, the CPU time of the
// whole process per frame: the software rasteriser shades on its own threads, so the benchmark's CPU
// column (the calling thread only) misses most of the work, while cpu_ms moves little with the load
// other programs put on the machine.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "platform/app/app.h"
#include "platform/render/light.h"
#include "platform/render/render.h"
#include "platform/render/render_reference.h"
#include "bench_common.h"
#include "platform/render/scene.h"

namespace {

double process_cpu_seconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

void run_frames(benchmark::State& st, velmora::App& app) {
    for (int i = 0; i < 5; ++i) app.step(velmora::App::TICK);  // programs compiled, glyphs rasterised
    app.renderer()->finish();
    double cpu0 = process_cpu_seconds();
    for (auto _ : st) {
        app.step(velmora::App::TICK);
        app.renderer()->finish();
    }
    double cpu = process_cpu_seconds() - cpu0;
    st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["cpu_ms"] = st.iterations() ? cpu * 1e3 / double(st.iterations()) : 0.0;
}

bool start(benchmark::State& st, velmora::App& app) {
    if (!velmora::bench::start_offscreen(st, app, int(st.range(0)), int(st.range(1)))) return false;
    velmora::build_reference_scene(app, velmora::reference_model_path());
    return true;
}

void BM_ReferenceFrame(benchmark::State& st) {
    velmora::App app(velmora::make_headless_backend());
    if (!start(st, app)) return;
    run_frames(st, app);
}
BENCHMARK(BM_ReferenceFrame)->Args({1280, 720})->Args({640, 360})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with one feature off at a time: what each costs (range 2: 0 fog, 1 glow, 2 sky,
// 3 sun shadow, 4 omni lights).
void BM_ReferenceFrameWithout(benchmark::State& st) {
    velmora::App app(velmora::make_headless_backend());
    if (!start(st, app)) return;
    velmora::Scene& scene = app.scene();
    velmora::Environment& env = scene.environment;
    velmora::Node* ref = scene.root()->find_child("reference");
    switch (st.range(2)) {
        case 0: env.fog_enabled = false; st.SetLabel("no fog"); break;
        case 1: env.glow_enabled = false; st.SetLabel("no glow"); break;
        case 2: env.background = velmora::Environment::Background::Color; st.SetLabel("no sky"); break;
        case 3:
            if (auto* sun = dynamic_cast<velmora::DirectionalLight*>(ref->find_child("sun"))) sun->shadow_enabled = false;
            st.SetLabel("no shadow");
            break;
        default:
            for (const char* n : {"lantern_warm", "lantern_cold"})
                if (velmora::Node* o = ref->find_child(n)) o->visible = false;
            st.SetLabel("no omni lights");
            break;
    }
    run_frames(st, app);
}
BENCHMARK(BM_ReferenceFrameWithout)
    ->ArgsProduct({{1280}, {720}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
