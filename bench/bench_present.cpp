// The cost of presenting one step's fight events (effects layer, sounds, arena, sparks, callouts,
// rumble level, jolts, flashes) to the stand-in layers with recording off, as a share of a 16.67 ms
// frame: the busiest step of long two-against-two CPU fights, and one event of every type at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "game/director/call_log.h"
#include "game/director/game.h"
#include "platform/app/app.h"
#include "platform/app/backend_headless.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace {

using namespace velmora;

struct Rig {
    App app{std::make_unique<BackendHeadless>()};
    Input input;
    Game* g = nullptr;
    Rig() {
        // Never the player's folder.
        setenv(Files::USER_DIR_ENV, "/tmp/velmora_bench_present", 1);
        AppConfig cfg;
        cfg.headless = true;
        cfg.window.want_gl = false;
        app.start(cfg);
        input.attach(app);
        GameServices services;
        services.log = std::make_shared<CallLog>();
        services.log->enabled = false;
        g = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, services)));
        g->test_mode = true;
        g->out = [](const std::string&) {};
        g->start({});
        fight();
    }
    ~Rig() {
        app.scene().root()->remove_child(g);
        input.detach();
    }
    // Fight k of a run: tag teams and CPU levels change from fight to fight.
    void fight(int k = 0) {
        const auto& ids = Moves::ORDER;
        const auto id = [&](int i) { return ids[size_t(i) % ids.size()]; };
        g->cpu_level = 1 + k % 2;
        g->start_match({id(k), id(k + 1)}, {id(k + 5), id(k + 8)}, "watch");
        g->screen = "fight";
    }
    // Lets 1.3 s of real time pass with the fight paused: the bursts are freed, the callouts run out.
    void settle() {
        app.time_scale = 1.0;
        g->paused = true;
        app.step(1.3);
        g->paused = false;
        g->shake = g->last_shake = 0.0;
    }
};

// The step with the most events over many long CPU fights (tag teams, assists, supers, projectiles),
// searched once per run.
std::vector<FightEvent> busiest_step(Rig& r) {
    static const std::vector<FightEvent> found = [&r] {
        std::vector<FightEvent> best;
        int k = 0;
        for (int i = 0; i < 150000; ++i) {
            r.g->_physics_body();
            if (r.g->m->events.size() > best.size()) best = r.g->m->events;
            if (r.g->m->phase != Phase::fight) r.fight(++k);
            if (i % 600 == 599) r.settle();
        }
        return best;
    }();
    r.fight();
    for (int i = 0; i < 300; ++i) r.g->_physics_body();   // a live fight to present against
    r.settle();
    return found;
}

std::vector<FightEvent> every_type() {
    return {
        FightEvent::seal(), FightEvent::over(), FightEvent::guard_counter(0, "Parry Palm", "gc", 0.5, 1.2),
        FightEvent::tech_roll(0, 0.5), FightEvent::weapon_pickup(0, "kapi", 0.5), FightEvent::stance(0, 1),
        FightEvent::sidestep(0, 0.5), FightEvent::step(0, 1, 0.5), FightEvent::wall_jump(0, -6.8, 1.2),
        FightEvent::weapon_sheathe(0, "kapi", 0.5), FightEvent::disarm(1, "mei", 0.5),
        FightEvent::weapon_drop(1, "mei", 0.5), FightEvent::swing(0, Tier::heavy, Limb::leg, false, false),
        FightEvent::super(0, "Whirlwind", "whirl", false), FightEvent::special(0, "Thrust", "thrust"),
        FightEvent::devolve(0), FightEvent::weapon_draw(0, "kapi", "Staff", 0.5, 1.2), FightEvent::land(0, 0.5, 5),
        FightEvent::floor(1, 0.5), FightEvent::parry(0.5, 1.2), FightEvent::reversal(1, "Catch", 0.5, 1.2),
        FightEvent::counter(1, 0.5, 1.2), FightEvent::armor(1, 0.5, 1.2, 30.0),
        FightEvent::just_guard(1, 0.5, 1.2, Tier::medium), FightEvent::block(1, 0.5, 1.2, Tier::medium),
        FightEvent::string(0, "Chain", "rush", 0.5, 2.0), FightEvent::punish(0, 0.5, 1.2),
        FightEvent::counter_hit(0, 0.5, 1.2),
        FightEvent::hit(1, 0.5, 1.1, Tier::heavy, Zone::head, 80.0, "metal", 3, "Kick", "kick", "H0", true, 3),
        FightEvent::wall_splat(1, 6.4, 2.0), FightEvent::tornado(0, 0.5, 2.0), FightEvent::wall(1, 6.4, 2.0),
        FightEvent::ground_hit(0, 0.5, 0.3), FightEvent::grab(0, "Grab", "sub", "g1", "grab", 0.5, 1.2),
        FightEvent::slam(1, 0.5, 0.1, "metal"), FightEvent::throw_break(1, 0.5, 1.2),
        FightEvent::proj(0, 0.5, "metal"), FightEvent::assist(0, "bao"),
        FightEvent::proj_fizzle(0, 0.5, 1.1, "metal"), FightEvent::clash(0.5, 1.2),
        FightEvent::proj_escape(0, 0.5, 1.1, 1, "metal"), FightEvent::tag(0, "bao", false),
        FightEvent::evolve(0, "kapi", 0.0), FightEvent::ko(1, "mei", false, 2.0), FightEvent::timeout(-1),
    };
}

void present(benchmark::State& state, Rig& r, const std::vector<FightEvent>& events) {
    using clock = std::chrono::steady_clock;
    clock::duration spent{};
    int64_t n = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (const auto& e : events) r.g->_on_event(e);
        spent += clock::now() - t0;
        // Bursts and callouts pile up while no frame runs: clear them now and then, untimed.
        if (++n % 64 == 0) {
            state.PauseTiming();
            r.settle();
            state.ResumeTiming();
        }
    }
    const double per_step = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["pct_of_frame"] = per_step / (1.0 / 60.0) * 100.0;
    state.counters["us_per_step"] = per_step * 1e6;
    state.counters["events_per_step"] = static_cast<double>(events.size());
}

void BM_PresentBusiestStep(benchmark::State& state) {
    Rig r;
    const std::vector<FightEvent> events = busiest_step(r);
    present(state, r, events);
}
BENCHMARK(BM_PresentBusiestStep);

void BM_PresentEveryType(benchmark::State& state) {
    Rig r;
    for (int i = 0; i < 300; ++i) r.g->_physics_body();
    present(state, r, every_type());
}
BENCHMARK(BM_PresentEveryType);

}  // namespace
