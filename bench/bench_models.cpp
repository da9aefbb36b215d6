// Cost of the skinned fighter models on the generated fixtures: the per-frame sync (base body, clip
// player, bone drive, grounding, materials) of four models, and the fight's frame rate with models.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "game/director/fight_shot.h"
#include "game/views/clip_bank.h"
#include "game/views/model_view.h"
#include "platform/app/app.h"
#include "platform/io/files.h"
#include "platform/render/render.h"
#include "sim/fighter.h"
#include "bench_common.h"
#include "sim/move_record.h"

namespace {

using namespace velmora;

// Two plain and two auto-rigged fixtures, each on its own fighter record, stepping through a jab.
void BM_ModelSync4(benchmark::State& st) {
    Files::set_asset_root(VELMORA_MODEL_FIXTURES);
    ModelView::use_tripo = true;
    const char* ids[4] = {"kapi", "wu", "mei", "sh_silat"};
    std::vector<std::unique_ptr<ModelView>> views;
    std::vector<Fighter> fs(4);
    MoveRecord jab;
    jab.id = "L0";
    jab.startup = 6, jab.active = 3, jab.recovery = 12;
    for (int i = 0; i < 4; ++i) {
        views.push_back(std::make_unique<ModelView>());
        views.back()->build(ids[i]);
        fs[size_t(i)].setup(ids[i], i % 2);
        if (!views.back()->skel) {
            st.SkipWithError("a fixture model did not build");
            return;
        }
    }
    int64_t frame = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : st) {
        for (int i = 0; i < 4; ++i) {
            Fighter& f = fs[size_t(i)];
            const int64_t m = (frame + i * 5) % 40;
            f.state = m < 21 ? FighterState::attack : FighterState::idle;
            f.move = m < 21 ? &jab : nullptr;
            f.move_frame = m;
            views[size_t(i)]->sync(f, 1.0 / 60);
        }
        ModelView::sim_frame = ++frame;
    }
    // The four syncs' share of a 60 Hz frame, in percent.
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    st.counters["frame_share_pct"] = secs / double(std::max<int64_t>(1, st.iterations())) * 60.0 * 100.0;
}
BENCHMARK(BM_ModelSync4)->Unit(benchmark::kMicrosecond);

void BM_ModelFightFrame(benchmark::State& st) {
    App app(make_headless_backend());
    if (!bench::start_offscreen(st, app, 1280, 720)) return;
    FightShot::Options opt;
    opt.assets = VELMORA_MODEL_FIXTURES;
    opt.greybox = st.range(0) == 0;
    opt.teams = {{{"kapi"}, {"mei"}}};
    FightShot shot(app, opt);
    if (!shot.fighting()) {
        st.SkipWithError("no fight");
        return;
    }
    for (int i = 0; i < 10; ++i) shot.frame();
    app.renderer()->finish();
    for (auto _ : st) {
        shot.frame();
        app.renderer()->finish();
    }
    st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}
// 1: the fixture models; 0: the same fight with the procedural bodies.
BENCHMARK(BM_ModelFightFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
