// Fighter views per rendered frame: a two-against-two fight's four views, the two active ones synced
// every frame and the two benched ones every third frame with the summed step, as the director does.
// The figure to read is the time per iteration against the 16.67 ms of a 60 Hz frame (goal: under 2 %).
// The fighters run a scripted cycle through guard, walk, a heavy strike, hitstun, a knockdown, a jump
// and a side-step, so every branch of the pose solver and the looks is on the path.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "game/views/fighter_view.h"
#include "game/views/view_state.h"

namespace {

using namespace velmora;
using S = body::State;

constexpr double FRAME = 1.0 / 60.0;
constexpr int CYCLE = 240;

// The state of an active fighter on frame i of the cycle.
ViewInput scripted(int i, double x, int64_t facing) {
    ViewInput in = ViewInput::standing(x, facing);
    const int k = i % CYCLE;
    auto set = [&](S s, int64_t st_t) {
        in.state = s;
        in.st_t = st_t;
        in.can_act = s == S::idle || s == S::walk || s == S::crouch;
    };
    in.stage = {1, 2, 2, 1};
    in.hp_frac = 0.6;
    if (k < 40) {
        set(S::idle, k);
    } else if (k < 80) {
        set(S::walk, k - 40);
        in.x += 0.04 * (k - 40) * double(facing);
    } else if (k < 108) {
        set(S::attack, k - 80);
        in.move = ViewMove{true, "H0", 10, 3, 15, body::Tier::heavy, false, false, false, body::Zone::head,
                           body::Limb::arm, body::Height::high};
        in.move_frame = k - 80 + 1;
    } else if (k < 128) {
        set(S::hitstun, k - 108);
        in.react_kind = body::ReactKind::head;
        in.react_tier = body::Tier::medium;
        in.react_t = (i / CYCLE) * CYCLE + 108;
        in.stun = 128 - k;
    } else if (k < 188) {
        set(S::kd, k - 128);
        in.stun = 188 - k;
        in.exhausted = false;
    } else if (k < 220) {
        set(S::jump, k - 188);
        in.vy = 8.0 - 0.5 * (k - 188);
        in.y = 0.1 + 0.05 * (k - 188) * (32 - (k - 188)) / 16.0;
    } else {
        set(S::side, k - 220);
    }
    return in;
}

// One frame of the director's view sync: active views every frame, benched ones staggered.
struct Fight {
    std::array<std::unique_ptr<FighterView>, 4> views;
    std::array<double, 2> bench_dt{};
    int64_t tick = 0;

    Fight() {
        const char* ids[] = {"kapi", "bao", "mei", "zui"};
        for (int i = 0; i < 4; ++i) {
            views[i] = std::make_unique<FighterView>();
            views[i]->build(ids[i]);
        }
    }
    void frame(int i) {
        ++tick;
        views[0]->sync_input(scripted(i, -1.5, 1), FRAME, 120.0);
        views[2]->sync_input(scripted(i + 97, 1.5, -1), FRAME, 40.0);
        for (int b = 0; b < 2; ++b) {
            bench_dt[b] += FRAME;
            if ((tick + 0 + b) % 3 != 0) continue;   // side b's one benched member, first on the bench
            views[b == 0 ? 1 : 3]->sync_input(ViewInput::standing(b == 0 ? -5.4 : 5.4, b == 0 ? 1 : -1), bench_dt[b],
                                              b == 0 ? 120.0 : 40.0);
            bench_dt[b] = 0;
        }
    }
};

void BM_ViewsPerFrame(benchmark::State& st) {
    Fight fight;
    int i = 0;
    for (; i < CYCLE; ++i) fight.frame(i);   // springs settled, every branch seen once
    for (auto _ : st) fight.frame(i++);
}
BENCHMARK(BM_ViewsPerFrame);

// The same work without the scene nodes: pose and looks maths alone.
void BM_ViewStatesPerFrame(benchmark::State& st) {
    std::array<ViewState, 4> v;
    const char* ids[] = {"kapi", "bao", "mei", "zui"};
    for (int k = 0; k < 4; ++k) v[k].setup(ids[k], BodyLook::of(ids[k], 0));
    std::array<double, 2> bench_dt{};
    int64_t tick = 0;
    auto frame = [&](int i) {
        ++tick;
        v[0].sync(scripted(i, -1.5, 1), FRAME, 120.0);
        v[2].sync(scripted(i + 97, 1.5, -1), FRAME, 40.0);
        for (int b = 0; b < 2; ++b) {
            bench_dt[b] += FRAME;
            if ((tick + 0 + b) % 3 != 0) continue;
            v[b == 0 ? 1 : 3].sync(ViewInput::standing(b == 0 ? -5.4 : 5.4, 1), bench_dt[b]);
            bench_dt[b] = 0;
        }
    };
    int i = 0;
    for (; i < CYCLE; ++i) frame(i);
    for (auto _ : st) frame(i++);
}
BENCHMARK(BM_ViewStatesPerFrame);

// One active view's sync on a 144 Hz display (one substep), 60 Hz (two), 30 Hz (four) and a stalled
// half-second frame (solved as 0.1 s: twelve substeps, not sixty).
void BM_OneViewSync(benchmark::State& st) {
    FighterView v;
    v.build("kapi");
    const double delta = 1.0 / double(st.range(0));
    int i = 0;
    for (; i < CYCLE; ++i) v.sync_input(scripted(i, 0, 1), delta);
    for (auto _ : st) v.sync_input(scripted(i++, 0, 1), delta);
}
BENCHMARK(BM_OneViewSync)->Arg(144)->Arg(60)->Arg(30)->Arg(2);

}  // namespace
