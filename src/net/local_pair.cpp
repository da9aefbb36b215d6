// Two sessions side by side.
#include "net/local_pair.h"

#include <algorithm>
#include <array>

#include "net/rollback_session.h"
#include "net/state.h"
#include "sim/match.h"

namespace velmora {

// Each pass of the loop gives side 0 and then side 1 one turn, followed by `between`. A side still
// playing asks its source for a word and ticks its session; one that is done or has reached
// frame_cap only polls, so packets keep flowing. After the loop the sessions' counters are summed,
// except that max_depth takes the larger of the two.
LocalPair::Result LocalPair::play(Match& m0, Match& m1, Transport& l0, Transport& l1, InputSource& s0,
                                  InputSource& s1, int64_t frame_cap, int64_t tick_cap,
                                  const std::function<void()>& between) {
    std::array<InputSource*, 2> src = {&s0, &s1};
    RollbackSession r0(m0, 0, l0), r1(m1, 1, l1);
    std::array<RollbackSession*, 2> rs = {&r0, &r1};
    std::array<bool, 2> done = {false, false};
    std::array<int64_t, 2> frames = {0, 0};
    Result res;
    for (int64_t t = 0; t < tick_cap && !(done[0] && done[1]); ++t) {
        res.ticks = t + 1;
        for (int s = 0; s < 2; ++s) {
            RollbackSession& r = *rs[s];
            if (done[s] || r.stats().frames >= frame_cap) {
                r.poll();
            } else {
                const int64_t w = src[s]->bits(r.match(), s);
                r.tick(s == 0 ? w : 0, s == 1 ? w : 0);
            }
            if (done[s]) continue;
            if (r.round_over()) {
                done[s] = true;
                // end_frame() is the index of a frame, so a round whose last frame is 299 counts
                // 300 frames.
                frames[s] = r.end_frame() + 1;
            } else if (r.stats().frames >= frame_cap && r.confirmed_frame() >= frame_cap - 1) {
                // Frames count from 0: with a cap of 600, confirmation through frame 599 is
                // enough.
                done[s] = true;
                frames[s] = frame_cap;
            }
        }
        if (between) between();
    }
    // If tick_cap ends the loop first, a side that was not done reports 0 frames.
    res.finished = done[0] && done[1];
    res.frames = frames[0];
    res.frames1 = frames[1];
    for (RollbackSession* r : rs) {
        const SessionStats st = r->stats();
        res.desyncs += st.desyncs;
        res.rollbacks += st.rollbacks;
        res.max_depth = std::max(res.max_depth, st.max_depth);
        res.stalls += st.stalls;
        res.bad_packets += st.bad_packets;
    }
    res.checksum0 = State::checksum(m0);
    res.checksum1 = State::checksum(m1);
    return res;
}

}  // namespace velmora
