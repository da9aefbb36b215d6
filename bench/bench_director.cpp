// One fixed tick of the director in a 2v2 CPU-against-CPU match: both CPU thinks, the step through the
// local session and every event handed to the stand-in layers (recording off, so the log does not
// grow), as a share of a 16.67 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "game/director/call_log.h"
#include "game/director/game.h"
#include "game/director/headless_app.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "sim/match.h"

namespace {

using namespace velmora;

void BM_DirectorWatchTick2v2(benchmark::State& state) {
    // Never the player's folder: the run only loads, but a test run must not even read it.
    setenv(Files::USER_DIR_ENV, "/tmp/velmora_bench_director", 1);
    const std::unique_ptr<App> headless = start_headless_app();
    App& app = *headless;
    Input input;
    input.attach(app);
    GameServices services;
    services.log = std::make_shared<CallLog>();
    services.log->enabled = false;
    auto* g = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, services)));
    g->test_mode = true;
    g->out = [](const std::string&) {};
    g->start({});
    g->cpu_level = 2;
    auto fresh = [&] {
        g->start_match({"kapi", "bao"}, {"mei", "zui"}, "watch");
        g->screen = "fight";
        for (int i = 0; i < 300; ++i) g->_physics_body();   // into the fight
    };
    fresh();
    int64_t events = 0;
    using clock = std::chrono::steady_clock;
    clock::duration spent{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        g->_physics_body();
        spent += clock::now() - t0;
        events += static_cast<int64_t>(g->m->events.size());
        if (g->m->phase != Phase::fight) {
            state.PauseTiming();
            fresh();
            state.ResumeTiming();
        }
    }
    // One tick's share of a 60 Hz frame, in percent (the goal is under 1).
    const double per_tick = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["pct_of_frame"] = per_tick / (1.0 / 60.0) * 100.0;
    state.counters["events_per_tick"] = static_cast<double>(events) / static_cast<double>(state.iterations());
    app.scene().root()->remove_child(g);
    input.detach();
}
BENCHMARK(BM_DirectorWatchTick2v2);

}  // namespace
