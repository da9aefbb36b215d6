// The rollback core as a session.
#include "net/rollback_session.h"

namespace velmora {

// Forwards each tick to the rollback core with only the local side's word, and gathers the core's
// counters, both kinds of stall summed, into session statistics.
SessionTick RollbackSession::tick(int64_t in0, int64_t in1) { return rb_.advance(rb_.side == 0 ? in0 : in1); }

SessionStats RollbackSession::stats() const {
    SessionStats s;
    s.frames = rb_.sim_f;
    s.desyncs = rb_.desyncs;
    s.rollbacks = rb_.rollbacks;
    s.max_depth = rb_.max_depth;
    s.stalls = rb_.stalls_window + rb_.stalls_sync;
    s.bad_packets = rb_.bad_packets;
    return s;
}

}  // namespace velmora
