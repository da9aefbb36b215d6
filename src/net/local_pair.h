// Plays one round between two rollback sessions in one process, each side fed by its own input
// source, until both machines agree that the round is over.
#pragma once

#include <cstdint>
#include <functional>

#include "net/input_source.h"
#include "net/transport.h"

namespace velmora {

class Match;

class LocalPair {
public:
    struct Result {
        bool finished = false;      // both sides reached the round's end within the tick limit
        int64_t frames = 0;         // the round's length in session frames, as side 0 saw it
        int64_t frames1 = 0;        // the same as side 1 saw it
        int64_t desyncs = 0;
        int64_t rollbacks = 0;
        int64_t max_depth = 0;
        int64_t stalls = 0;
        int64_t bad_packets = 0;
        int64_t ticks = 0;
        uint32_t checksum0 = 0;
        uint32_t checksum1 = 0;
    };

    // The round ends for a side when its match has ended and every remote input up to the frame it
    // ended on is confirmed (settled), or when `frame_cap` frames were simulated and confirmed. A
    // side that is done keeps polling its session, so the other still gets its resent inputs.
    // `between` runs once per tick after both sides (the loopback's tick, or nothing).
    static Result play(Match& m0, Match& m1, Transport& l0, Transport& l1, InputSource& s0, InputSource& s1,
                       int64_t frame_cap, int64_t tick_cap, const std::function<void()>& between);
};

}  // namespace velmora
