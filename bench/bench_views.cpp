// Fighter views per rendered frame: a two-against-two fight's four views, the two active ones synced
// every frame and the two benched ones every third frame with the summed step, as the director does.
// The figure to read is the time per iteration against the 16.67 ms of a 60 Hz frame (goal: under 2 %).
// The exchange benchmarks put every frame mid-exchange: strikes with their shaping, forms and key
// tracks on one side, hit reactions and grapple poses on the other.
// The fighters run a scripted cycle through guard, walk, a heavy strike, hitstun, a knockdown, a jump
// and a side-step, so every branch of the pose solver and the looks is on the path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "game/views/fighter_view.h"
#include "game/views/view_state.h"
#include "sim/match.h"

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

// ---- mid-exchange: strikes and reactions on every frame ----

// One side strikes through a chain of its moves while the other takes each one: a jab and a head
// reaction, a roundhouse to the head, the first special (its signature form), the super and a spin
// knockdown, a grapple with two beats and the throw (holder's beats, held flinch), the reversal's catch
// (a key track on every body) against a crumple, and a heavy punch into a wall splat.
struct Exchange {
    struct Seg {
        const char* key;
        int len;
    };
    static constexpr Seg SEGS[] = {{"L0", 16}, {"H0", 36}, {"s1", 40}, {"super", 56}, {"g1", 64}, {"rv", 34}, {"H1", 44}};
    static int cycle() {
        int n = 0;
        for (const Seg& s : SEGS) n += s.len;
        return n;
    }

    // Frame k of the chain: striker and taker records as the match would leave them.
    static void pose(Fighter& a, Fighter& b, int k, int64_t serial) {
        int at = k % cycle();
        size_t si = 0;
        while (at >= SEGS[si].len) at -= SEGS[si++].len;
        const Seg& sg = SEGS[si];
        const int64_t hit_frame = serial * 100 + int64_t(si) * 2 + serial % 2;   // a new hit per segment
        a.set_state(FighterState::attack);
        a.move = a.find_move(sg.key);
        a.move_frame = at;
        a.grip = nullptr;
        b.set_state(FighterState::idle);
        b.react_kind = ReactKind::none;
        b.splat = 0;
        const int64_t land = a.move ? a.move->startup : 4;
        if (std::string_view(sg.key) == "g1") {
            a.move = nullptr;
            a.set_state(FighterState::grapple);
            a.grip = a.find_move("g1");
            b.set_state(FighterState::held);
            const int64_t beat = at < 10 ? -1 : (at < 20 ? 0 : (at < 30 ? 1 : 2));
            for (Fighter* f : {&a, &b}) {
                f->hold_t = at;
                f->beat = beat;
                f->beat_at = beat < 0 ? 0 : 10 * (beat + 1);
            }
            b.beat_limb = Limb::knee;
            if (beat == 2) {
                b.set_state(FighterState::kd);
                b.react_kind = ReactKind::thrown_toss;
                b.react_t = hit_frame;
                b.st_t = at - 30;
                b.stun = 60 - (at - 30);
            }
            return;
        }
        if (at < land) return;
        const int64_t k_hit = at - land;
        b.react_t = hit_frame;
        b.st_t = k_hit;
        b.stun = 30 - k_hit;
        b.set_state(FighterState::hitstun);
        const std::string_view key = sg.key;
        if (key == "L0") {
            b.react_kind = ReactKind::head; b.react_tier = Tier::light;
        } else if (key == "H0") {
            b.react_kind = ReactKind::head; b.react_tier = Tier::heavy;
        } else if (key == "s1") {
            b.react_kind = ReactKind::gut; b.react_tier = Tier::special;
        } else if (key == "super") {
            b.set_state(FighterState::kd);
            b.react_kind = ReactKind::spin; b.react_tier = Tier::super;
            b.stun = 60 - k_hit;
        } else if (key == "rv") {
            b.react_kind = ReactKind::crumple; b.react_tier = Tier::heavy;
        } else {
            b.react_kind = ReactKind::wall; b.react_tier = Tier::heavy;
            b.splat = std::max<int64_t>(0, 40 - k_hit);
        }
    }

    Match m;
    std::array<std::unique_ptr<FighterView>, 4> views;   // team 0 active, bench; team 1 active, bench
    std::array<double, 2> bench_dt{};
    int64_t tick = 0;
    bool all_active = false;

    explicit Exchange(bool four_active) : all_active(four_active) {
        m.setup({"kapi", "bao"}, {"mei", "zui"});
        const char* ids[] = {"kapi", "bao", "mei", "zui"};
        for (int i = 0; i < 4; ++i) {
            views[i] = std::make_unique<FighterView>();
            views[i]->build(ids[i]);
        }
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < 2; ++k) {
                m.teams[s][k].x = (s == 0 ? -0.6 : 0.6) * (k == 0 ? 1 : 4);
                m.teams[s][k].facing = s == 0 ? 1 : -1;
            }
    }
    Fighter& f(int s, int k) { return m.teams[s][k]; }
    // Side 0 leads the exchange for a cycle, then side 1.
    void script(int s_active, int i) {
        const int c = Exchange::cycle();
        const bool first = (i / c) % 2 == 0;
        const int64_t serial = i / c;
        Fighter& a = f(0, s_active);
        Fighter& b = f(1, s_active);
        if (first) pose(a, b, i, serial);
        else pose(b, a, i, serial);
    }
    void frame(int i) {
        ++tick;
        script(0, i);
        views[0]->sync(f(0, 0), FRAME, 120.0);
        views[2]->sync(f(1, 0), FRAME, 40.0);
        if (all_active) {
            script(1, i + 97);
            views[1]->sync(f(0, 1), FRAME, 120.0);
            views[3]->sync(f(1, 1), FRAME, 40.0);
            return;
        }
        for (int b = 0; b < 2; ++b) {
            bench_dt[b] += FRAME;
            if ((tick + b) % 3 != 0) continue;
            views[b == 0 ? 1 : 3]->sync(f(b, 1), bench_dt[b], b == 0 ? 120.0 : 40.0);
            bench_dt[b] = 0;
        }
    }
};

// The director's frame of a two-against-two exchange: the two active views strike and react, the
// benched two are synced every third frame. The record is read into the views' values on every sync.
void BM_ExchangePerFrame(benchmark::State& st) {
    Exchange ex(false);
    int i = 0, keyed = 0, reacting = 0, holding = 0;
    for (; i < 2 * Exchange::cycle(); ++i) {   // both sides have led once
        ex.frame(i);
        for (int v : {0, 2}) {
            const PoseSolver& p = ex.views[v]->pose();
            keyed += p.keyed_now;
            reacting += p.rx_valid;
            holding += ex.views[v]->state().solver.target_snap == 30.0;
        }
    }
    if (keyed == 0 || reacting == 0 || holding == 0) {
        st.SkipWithError("the exchange plays no key track, reaction or grapple");
        return;
    }
    for (auto _ : st) ex.frame(i++);
}
BENCHMARK(BM_ExchangePerFrame);

// The upper bound: all four views mid-exchange on every frame (two pairs, out of step).
void BM_ExchangeFourActive(benchmark::State& st) {
    Exchange ex(true);
    int i = 0;
    for (; i < 2 * Exchange::cycle(); ++i) ex.frame(i);
    for (auto _ : st) ex.frame(i++);
}
BENCHMARK(BM_ExchangeFourActive);

}  // namespace
