// The effects layer's costs. BM_BusyStepEffects: presenting the events of one busy fixed tick of a
// CPU-against-CPU tag fight (the layer's own effects, the director's recipes, parts and limb trails, the
// projectile sync and one frame of animation), over the busiest recorded ticks of the fight;
// BM_FullLayerFrame one frame of a layer at both caps with no new event. BM_BusyFightFrame: whole rendered frames of that
// fight at 1280x720 on the software rasteriser (tick, views, effects, draw, glFinish) in the courtyard
// and on a bare floor, with the effects layer drawn and, for comparison, hidden (the same work, nothing
// of it drawn); read fps and cpu_ms_all_threads (processor time of every thread per frame).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/arena/vfx.h"
#include "game/arena/vfx_fight.h"
#include "game/arena/vfx_showcase.h"
#include "platform/app/app.h"
#include "platform/app/backend_headless.h"
#include "platform/render/render.h"
#include "sim/bot.h"
#include "sim/fight_event.h"
#include "bench_common.h"
#include "sim/match.h"

namespace {

using namespace velmora;

using velmora::bench::process_cpu_ms;

// A recorded tick: the match as it stood after the step, and the step's events.
struct Tick {
    Match m;
    std::vector<FightEvent> events;
};

// The busiest ticks of a long tag fight (most events, supers and hits first), copied for replay.
const std::vector<Tick>& busy_ticks() {
    static const std::vector<Tick> ticks = [] {
        std::vector<Tick> all;
        Match m;
        m.setup({"zui", "ying"}, {"tai", "zui"});
        m.chi = {300.0, 300.0};
        Bot b[2];
        b[0].setup(11, 2);
        b[1].setup(12, 2);
        for (int i = 0; i < 6000 && (m.phase == Phase::fight || m.phase == Phase::ko); ++i) {
            auto ev = m.step(b[0].think(m, 0), b[1].think(m, 1));
            if (ev.size() >= 3) all.push_back({m, std::move(ev)});
        }
        std::stable_sort(all.begin(), all.end(), [](const Tick& a, const Tick& c) { return a.events.size() > c.events.size(); });
        if (all.size() > 64) all.resize(64);
        return all;
    }();
    return ticks;
}

struct Headless {
    App app{std::make_unique<BackendHeadless>()};
    Vfx* fx = nullptr;
    Headless() {
        AppConfig cfg;
        cfg.headless = true;
        cfg.window.want_gl = false;
        app.start(cfg);
        fx = app.scene().root()->add<Vfx>(app);
    }
};

void present_tick(Vfx& fx, App& app, const Tick& t) {
    VfxFight::present_all(fx, t.events, t.m);
    fx.sync(t.m.ents, &t.m, 1.0 / 60.0);
    fx.process(1.0 / 60.0 * app.time_scale);
}

void BM_BusyStepEffects(benchmark::State& state) {
    Headless h;
    const auto& ticks = busy_ticks();
    // Warm: every pool and cache the ticks reach.
    for (int r = 0; r < 3; ++r)
        for (const auto& t : ticks) present_tick(*h.fx, h.app, t);
    size_t i = 0, events = 0;
    for (auto _ : state) {
        const Tick& t = ticks[i++ % ticks.size()];
        present_tick(*h.fx, h.app, t);
        events += t.events.size();
        benchmark::ClobberMemory();
    }
    state.counters["events_per_step"] = double(events) / double(state.iterations());
    state.counters["pieces"] = double(h.fx->pieces.size());
    state.counters["bursts"] = double(h.fx->emitters);
}
BENCHMARK(BM_BusyStepEffects);

// One rendered frame of a full layer with no new event: 90 pieces of every kind and 36 bursts
// animated (the particles too), and the projectile sync of an empty list.
void BM_FullLayerFrame(benchmark::State& state) {
    Headless h;
    Vfx& fx = *h.fx;
    const double forever = 1e9;
    const char* parts[] = {"ring", "pillar", "fists", "clones", "spiral", "hands", "arc", "claws"};
    for (int i = 0; fx.pieces.size() < size_t(Vfx::MAX_PIECES); ++i) {
        fx._part(parts[i % 8], {float(i % 9) - 4.f, 1, 0}, i % 2 ? 1 : -1, {1, 0.6f, 0.3f}, false);
        fx._flare_piece("fx_star", {0, 1, 0}, {1, 1, 1}, 1.0, forever, 0.4, 1.2);
    }
    for (auto& p : fx.pieces) p.life = forever;
    for (int i = 0; i < Vfx::MAX_EMITTERS; ++i)
        fx._tparticles({float(i % 7) - 3.f, 1, 0.3f}, {1, 0.8f, 0.4f}, "spark_04", 30, 6.0, 0.16, {0, -8, 0}, 1e6);
    const std::vector<Entity> none;
    for (auto _ : state) {
        fx.sync(none, nullptr, 1.0 / 60.0);
        h.app.step(1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    state.counters["pieces"] = double(fx.pieces.size());
    state.counters["bursts"] = double(fx.emitters);
}
BENCHMARK(BM_FullLayerFrame);

void BM_BusyFightFrame(benchmark::State& state) {
    const bool effects = state.range(0) != 0;
    const bool arena = state.range(1) != 0;
    App app(make_headless_backend());
    if (!bench::start_offscreen(state, app, 1280, 720)) return;
    VfxShowcase show(app, arena ? "courtyard" : "");
    show.vfx->visible = effects;
    show.fight_begin(4242);
    // Past the opening walk-in, and every program compiled.
    for (int i = 0; i < 240; ++i) show.fight_frame();
    app.renderer()->finish();
    size_t pieces = 0, bursts = 0;
    const double cpu0 = process_cpu_ms();
    for (auto _ : state) {
        show.fight_frame();
        app.renderer()->finish();
        pieces += show.vfx->pieces.size();
        bursts += size_t(show.vfx->emitters);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_ms_all_threads"] = (process_cpu_ms() - cpu0) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["draws"] = app.renderer()->stats().draws;
    state.counters["pieces"] = double(pieces) / double(state.iterations());
    state.counters["bursts"] = double(bursts) / double(state.iterations());
}
BENCHMARK(BM_BusyFightFrame)
    ->ArgNames({"effects", "arena"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);

}  // namespace
