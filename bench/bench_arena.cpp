// Arena costs: a build (first in the run, with its file reads, and a rebuild on warm caches), and one
// whole frame of each arena with two standing figures at 1280x720 on the offscreen GL context.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>

#include <memory>
#include <string>

#include "game/arena/arena_shot.h"
#include "game/arena/stage.h"
#include "platform/app/app.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "platform/render/render_reference.h"
#include "bench_common.h"
#include "platform/render/scene.h"

namespace {

using velmora::Stage;

using velmora::bench::process_cpu_ms;

// Frames of whatever the app's scene holds, with the counters both frame benchmarks report.
void run_frames(benchmark::State& st, velmora::App& app) {
    // Warm-up frames run before the processor clock is read and before the timed loop, so
    // first-use work stays out of both figures.
    for (int i = 0; i < 8; ++i) app.step(velmora::App::TICK);  // programs compiled, textures uploaded
    // Work still queued by the warm-up would otherwise be charged to the first timed iteration.
    // The same call ends each timed frame, so a frame's drawing is counted in its own iteration.
    app.renderer()->finish();
    const double cpu0 = process_cpu_ms();
    for (auto _ : st) {
        app.step(velmora::App::TICK);
        app.renderer()->finish();
    }
    // A rate counter is divided by the elapsed time: 120 iterations in 2 s report 60.
    st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
    // Averaged per frame and summed over threads, so it can exceed the frame's wall time: 600 ms
    // of processor time over 50 iterations gives 12. The max keeps the divisor at 1 or more if no
    // iteration ran.
    st.counters["cpu_ms_all_threads"] = (process_cpu_ms() - cpu0) / double(std::max<int64_t>(st.iterations(), 1));
    // Draws and triangles are read once after the loop and not divided by the iterations, unlike
    // the processor time above.
    st.counters["draws"] = app.renderer()->stats().draws;
    st.counters["tris"] = app.renderer()->stats().triangles;
}

// Needs two registered arguments, width then height. On false the benchmark is already marked as
// skipped, so the caller only has to return.
bool start_app(benchmark::State& st, velmora::App& app) {
    return velmora::bench::start_offscreen(st, app, int(st.range(0)), int(st.range(1)));
}

// A fresh arena object each time: textures, sky and the painted textures are made as on the run's first build.
void BM_ArenaFirstBuild(benchmark::State& st, const char* id) {
    for (auto _ : st) {
        // The scene lives inside the loop, so making and destroying it is timed along with the
        // build.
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
    // This first build is untimed; it fills the caches, so the loop measures rebuilds only.
    s->build(id);
    for (auto _ : st) {
        s->build(id);
        s->tick(1.0 / 60);  // frees the previous build's content, as the next frame does
    }
}

void BM_ArenaFrame(benchmark::State& st, const char* id) {
    velmora::App app(velmora::make_headless_backend());
    if (!start_app(st, app)) return;
    // Declared after app and so destroyed before it, while the app it was given still exists.
    velmora::ArenaShot shot(app, id);
    run_frames(st, app);
}

// One kind of scenery taken away, to see where an arena's frame goes.
enum Off { OFF_MIST, OFF_PARTICLES, OFF_CARDS, OFF_WIND, OFF_SHAFTS, OFF_SHADOWS, OFF_BATCHES, OFF_NORMAL_MAPS, OFF_LIGHTING, OFF_PANORAMA, OFF_CASTERS, OFF_GLOW, OFF_OMNIS };

// Glow, panorama and sun shadow are single switches and return early; the other cases go through
// the nodes. The stage must already have its content, since _content is used without a null check.
void hide(velmora::Stage& s, Off what) {
    using namespace velmora;
    if (what == OFF_GLOW) {
        if (auto* sc = s.scene()) sc->environment.glow_enabled = false;
        return;
    }
    if (what == OFF_PANORAMA) {
        if (auto* sc = s.scene()) sc->environment.sky = Environment::Sky::Gradient;
        return;
    }
    if (what == OFF_SHADOWS) {
        if (s._sun()) s._sun()->shadow_enabled = false;
        return;
    }
    // Matches by identity: the mesh must hold the very material object listed in _gust_mats, not
    // merely one of the same type.
    auto wind = [&](const MeshInstance* mi) {
        for (const auto& w : s._gust_mats)
            if (mi->material_override == w) return true;
        return false;
    };
    // Visits direct children only, not their descendants. Nodes are switched off rather than
    // removed, so the list is not changed while it is walked.
    for (const auto& c : s._content->children()) {
        Node* n = c.get();
        auto* p = dynamic_cast<Particles*>(n);
        auto* mi = dynamic_cast<MeshInstance*>(n);
        // Null both for a node that is no mesh and for a mesh whose override is not a standard
        // material; the cases below rely on telling these apart through batch.
        auto* st = mi ? dynamic_cast<StandardMaterial*>(mi->material_override.get()) : nullptr;
        const bool batch = mi && n->name == "Batch";
        switch (what) {
            // Mist is told from other particles by size alone: a scale_max of 4 stays, 4.5 is
            // hidden. OFF_PARTICLES hides these emitters too, so the two savings overlap and must
            // not be added.
            case OFF_MIST: if (p && p->scale_max > 4.f) n->visible = false; break;
            case OFF_PARTICLES: if (p) n->visible = false; break;
            case OFF_CARDS:  // cut-out cards: the card shader's batches, or standard cut-out ones
                // A batch with an AlphaScissor standard material goes, as does one without a
                // standard material that is not in the gust list. Opaque standard batches and wind
                // batches stay.
                if (batch && ((st && st->transparency == Transparency::AlphaScissor) || (!st && !wind(mi))))
                    n->visible = false;
                break;
            case OFF_WIND: if (batch && wind(mi)) n->visible = false; break;
            case OFF_SHAFTS: if (mi && n->name == "Shaft") n->visible = false; break;
            case OFF_BATCHES: if (batch) n->visible = false; break;
            // Edits the material, not the node, so any other mesh holding the same material object
            // changes with it. The batch itself is still drawn.
            case OFF_NORMAL_MAPS: if (batch && st) st->normal_enabled = false; break;
            case OFF_LIGHTING: if (batch && st) st->unshaded = true; break;
            // Applies to every direct child mesh, batched or not; the meshes stay visible.
            case OFF_CASTERS: if (mi) mi->cast_shadow = false; break;
            case OFF_OMNIS: if (dynamic_cast<OmniLight*>(n)) n->visible = false; break;
            // The three values handled before the loop have no case here.
            default: break;
        }
    }
}

void BM_ArenaFrameWithout(benchmark::State& st, const char* id, Off what) {
    velmora::App app(velmora::make_headless_backend());
    if (!start_app(st, app)) return;
    velmora::ArenaShot shot(app, id);
    // Applied once, after the shot is set up and before the warm-up frames, so the warm-up already
    // runs with the change made.
    hide(*shot.stage, what);
    run_frames(st, app);
}

// The renderer's reference scene in the same run, as the yardstick for a loaded machine.
void BM_ReferenceSceneFrame(benchmark::State& st) {
    velmora::App app(velmora::make_headless_backend());
    if (!start_app(st, app)) return;
    velmora::build_reference_scene(app, velmora::reference_model_path());
    run_frames(st, app);
}

// Benchmarks run in the order they are registered, so each arena's first build must stay ahead of
// its rebuild and frame runs here, or its files would already have been read.
BENCHMARK_CAPTURE(BM_ArenaFirstBuild, courtyard, "courtyard")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaFirstBuild, bamboo, "bamboo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaRebuild, courtyard, "courtyard")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaRebuild, bamboo, "bamboo")->Unit(benchmark::kMillisecond);
// Wall time is used because drawing can run on other threads, which the main thread's processor
// time would miss.
BENCHMARK_CAPTURE(BM_ArenaFrame, courtyard, "courtyard")->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ArenaFrame, bamboo, "bamboo")->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
// The arena's bare name becomes both label and id: WITHOUT(bamboo, OFF_MIST) registers
// bamboo_OFF_MIST with the id "bamboo". The caller supplies the final semicolon.
#define WITHOUT(arena, what) \
    BENCHMARK_CAPTURE(BM_ArenaFrameWithout, arena##_##what, #arena, what)->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime()
WITHOUT(courtyard, OFF_PARTICLES);
WITHOUT(courtyard, OFF_SHADOWS);
WITHOUT(courtyard, OFF_BATCHES);
WITHOUT(courtyard, OFF_NORMAL_MAPS);
WITHOUT(courtyard, OFF_LIGHTING);
WITHOUT(courtyard, OFF_PANORAMA);
WITHOUT(courtyard, OFF_CASTERS);
WITHOUT(courtyard, OFF_GLOW);
WITHOUT(bamboo, OFF_MIST);
WITHOUT(bamboo, OFF_PARTICLES);
// The card and wind cuts hide separate sets of batches, and OFF_BATCHES below covers both.
WITHOUT(bamboo, OFF_CARDS);
WITHOUT(bamboo, OFF_WIND);
WITHOUT(bamboo, OFF_SHAFTS);
WITHOUT(bamboo, OFF_SHADOWS);
WITHOUT(bamboo, OFF_NORMAL_MAPS);
WITHOUT(bamboo, OFF_LIGHTING);
WITHOUT(bamboo, OFF_BATCHES);
WITHOUT(bamboo, OFF_PANORAMA);
WITHOUT(bamboo, OFF_GLOW);
// The sea-floor palace, the volcano ledge, the snow monastery, the river pier and the great wall.
#define LATER_ARENA(arena)                                                                                     \
    BENCHMARK_CAPTURE(BM_ArenaFirstBuild, arena, #arena)->Unit(benchmark::kMillisecond);                      \
    BENCHMARK_CAPTURE(BM_ArenaRebuild, arena, #arena)->Unit(benchmark::kMillisecond);                         \
    BENCHMARK_CAPTURE(BM_ArenaFrame, arena, #arena)->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime()
// The name must be an exact arena id: an unknown one builds the courtyard, which would then be
// measured under the wrong label.
LATER_ARENA(dragon_palace);
LATER_ARENA(flame_mountain);
LATER_ARENA(snow_monastery);
LATER_ARENA(river_pier);
LATER_ARENA(great_wall);
WITHOUT(dragon_palace, OFF_MIST);
WITHOUT(dragon_palace, OFF_SHAFTS);
WITHOUT(flame_mountain, OFF_MIST);
WITHOUT(flame_mountain, OFF_PARTICLES);
WITHOUT(flame_mountain, OFF_BATCHES);
WITHOUT(flame_mountain, OFF_NORMAL_MAPS);
WITHOUT(flame_mountain, OFF_PANORAMA);
WITHOUT(flame_mountain, OFF_SHADOWS);
WITHOUT(flame_mountain, OFF_OMNIS);
WITHOUT(river_pier, OFF_OMNIS);
WITHOUT(great_wall, OFF_MIST);
WITHOUT(great_wall, OFF_BATCHES);
// The falls, the cloud palace and the lantern market.
BENCHMARK_CAPTURE(BM_ArenaFirstBuild, waterfall, "waterfall")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaFirstBuild, cloud_palace, "cloud_palace")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaFirstBuild, lantern_market, "lantern_market")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaRebuild, waterfall, "waterfall")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaRebuild, cloud_palace, "cloud_palace")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaRebuild, lantern_market, "lantern_market")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaFrame, waterfall, "waterfall")->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ArenaFrame, cloud_palace, "cloud_palace")->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ArenaFrame, lantern_market, "lantern_market")->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
WITHOUT(waterfall, OFF_MIST);
WITHOUT(waterfall, OFF_PARTICLES);
WITHOUT(waterfall, OFF_SHADOWS);
WITHOUT(cloud_palace, OFF_MIST);
WITHOUT(cloud_palace, OFF_PARTICLES);
WITHOUT(cloud_palace, OFF_SHADOWS);
WITHOUT(lantern_market, OFF_PARTICLES);
WITHOUT(lantern_market, OFF_SHADOWS);
WITHOUT(lantern_market, OFF_LIGHTING);
// Uses the same frame size as the arena runs, so its times can be set beside theirs.
BENCHMARK(BM_ReferenceSceneFrame)->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
