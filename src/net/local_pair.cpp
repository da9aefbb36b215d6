// Two sessions side by side.
#include "net/local_pair.h"

#include <algorithm>
#include <array>

#include "net/rollback.h"
#include "net/state.h"
#include "sim/match.h"

namespace velmora {

LocalPair::Result LocalPair::play(Match& m0, Match& m1, Transport& l0, Transport& l1, InputSource& s0,
                                  InputSource& s1, int64_t frame_cap, int64_t tick_cap,
                                  const std::function<void()>& between) {
    std::array<Match*, 2> m = {&m0, &m1};
    std::array<InputSource*, 2> src = {&s0, &s1};
    Rollback r0(m0, 0, l0), r1(m1, 1, l1);
    std::array<Rollback*, 2> rb = {&r0, &r1};
    std::array<bool, 2> done = {false, false};
    std::array<int64_t, 2> frames = {0, 0};
    Result res;
    for (int64_t t = 0; t < tick_cap && !(done[0] && done[1]); ++t) {
        res.ticks = t + 1;
        for (int s = 0; s < 2; ++s) {
            Rollback& r = *rb[s];
            if (done[s] || r.sim_f >= frame_cap) {
                r.poll();
            } else {
                r.advance(src[s]->bits(*m[s], s));
            }
            if (done[s]) continue;
            if (r.end_f >= 0 && r.settled()) {
                done[s] = true;
                frames[s] = r.end_f + 1;
            } else if (r.sim_f >= frame_cap && r.remote_conf >= frame_cap - 1) {
                done[s] = true;
                frames[s] = frame_cap;
            }
        }
        if (between) between();
    }
    res.finished = done[0] && done[1];
    res.frames = frames[0];
    res.frames1 = frames[1];
    for (Rollback* r : rb) {
        res.desyncs += r->desyncs;
        res.rollbacks += r->rollbacks;
        res.max_depth = std::max(res.max_depth, r->max_depth);
        res.stalls += r->stalls_window + r->stalls_sync;
        res.bad_packets += r->bad_packets;
    }
    res.checksum0 = State::checksum(m0);
    res.checksum1 = State::checksum(m1);
    return res;
}

}  // namespace velmora
