// Rollback costs: snapshot save, restore and checksum of a 2-against-2 match in mid-fight, one step,
// and a full 8-frame rollback (restore, 8 steps, 8 snapshots, and with the checksum of the frame
// reached), the worst a tick can ask for.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <vector>

#include "net/loopback.h"
#include "net/rollback.h"
#include "net/scripted_input.h"
#include "net/state.h"
#include "sim/match.h"

using namespace velmora;

namespace {

struct MidFight {
    static constexpr size_t RUN = 512;      // input pairs recorded after the snapshot point
    Match m;
    std::vector<std::array<int, 2>> next;   // the input pairs after the snapshot point
    MidFight() {
        m.setup({"kapi", "bao"}, {"mei", "zui"});
        ScriptedInput p0(17), p1(18);
        // Deep enough into the fight for moves, histories and combos to be under way.
        for (int f = 0; f < 900 && m.phase == Phase::fight; ++f) m.step(p0.bits(m, 0), p1.bits(m, 1));
        Match probe = m;
        for (size_t i = 0; i < RUN; ++i) {
            next.push_back({p0.bits(probe, 0), p1.bits(probe, 1)});
            probe.step(next.back()[0], next.back()[1]);
        }
    }
};

const MidFight& mid() {
    static const MidFight f;
    return f;
}

void BM_SnapshotSave(benchmark::State& st) {
    const Match& m = mid().m;
    Snapshot snap;
    for (auto _ : st) {
        State::save_into(m, snap);
        benchmark::DoNotOptimize(snap);
    }
}
BENCHMARK(BM_SnapshotSave);

void BM_SnapshotSaveFresh(benchmark::State& st) {
    const Match& m = mid().m;
    for (auto _ : st) {
        Snapshot snap = State::save(m);
        benchmark::DoNotOptimize(snap);
    }
}
BENCHMARK(BM_SnapshotSaveFresh);

void BM_SnapshotRestore(benchmark::State& st) {
    Match m = mid().m;
    const Snapshot snap = State::save(m);
    for (auto _ : st) {
        State::load(m, snap);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_SnapshotRestore);

void BM_Checksum(benchmark::State& st) {
    const Match& m = mid().m;
    for (auto _ : st) benchmark::DoNotOptimize(State::checksum(m));
}
BENCHMARK(BM_Checksum);

// One step of the fight as it goes on from the snapshot point. The match goes back to the snapshot,
// untimed, only every RUN steps, so the timer's pause and resume costs next to nothing per step.
void BM_Step(benchmark::State& st) {
    const MidFight& f = mid();
    Match m = f.m;
    const Snapshot snap = State::save(m);
    size_t i = 0;
    for (auto _ : st) {
        if (i == MidFight::RUN) {
            st.PauseTiming();
            State::load(m, snap);
            i = 0;
            st.ResumeTiming();
        }
        benchmark::DoNotOptimize(m.step(f.next[i][0], f.next[i][1]));
        ++i;
    }
}
BENCHMARK(BM_Step);

// Eight frames re-simulated from a snapshot, each saved first, as a rollback does; with `checksum`, the
// checksum of the frame the re-simulation reached too (what a session sends and compares).
void rollback8(benchmark::State& st, bool checksum) {
    const MidFight& f = mid();
    Match m = f.m;
    const Snapshot from = State::save(m);
    std::array<Snapshot, 8> snaps;
    for (auto _ : st) {
        State::load(m, from);
        for (int i = 0; i < 8; ++i) {
            State::save_into(m, snaps[size_t(i)]);
            benchmark::DoNotOptimize(m.step(f.next[size_t(i)][0], f.next[size_t(i)][1]));
        }
        if (checksum) benchmark::DoNotOptimize(State::checksum(m));
    }
}

void BM_Rollback8(benchmark::State& st) { rollback8(st, false); }
BENCHMARK(BM_Rollback8);

void BM_Rollback8Checksum(benchmark::State& st) { rollback8(st, true); }
BENCHMARK(BM_Rollback8Checksum);

// One fixed tick of both machines of a 2-against-2 round at 100 ms one way with 20 ms jitter and
// 10 % loss: receive, rollbacks, snapshot, step, send, checksums and pruning, on both sides.
void BM_SessionTickPair(benchmark::State& st) {
    Match start;
    start.setup({"kapi", "bao"}, {"mei", "zui"});
    Match m0 = start, m1 = start;
    std::optional<Loopback> lb;
    std::optional<Rollback> a, b;
    auto new_round = [&] {
        m0 = start;
        m1 = start;
        lb.emplace(5, 100.0, 20.0, 0.1);
        a.emplace(m0, 0, lb->end(0));
        b.emplace(m1, 1, lb->end(1));
    };
    new_round();
    ScriptedInput p0(17), p1(18);
    int64_t rollbacks = 0, frames = 0;
    for (auto _ : st) {
        if (m0.phase != Phase::fight) {   // a new round once the fight is over
            st.PauseTiming();
            rollbacks += a->rollbacks + b->rollbacks;
            frames += a->rb_frames + b->rb_frames;
            new_round();
            st.ResumeTiming();
        }
        a->advance(p0.bits(m0, 0));
        b->advance(p1.bits(m1, 1));
        lb->tick();
    }
    rollbacks += a->rollbacks + b->rollbacks;
    frames += a->rb_frames + b->rb_frames;
    st.counters["rollbacks_per_tick"] = double(rollbacks) / double(st.iterations());
    st.counters["resim_frames_per_tick"] = double(frames) / double(st.iterations());
}
BENCHMARK(BM_SessionTickPair);

}  // namespace
