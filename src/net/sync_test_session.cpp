// The sync test as a session.
#include "net/sync_test_session.h"

namespace velmora {

// Runs the sync test one frame per session tick, reading a rise in its rollback counter as the
// sign that this tick rolled back.
SessionTick SyncTestSession::tick(int64_t in0, int64_t in1) {
    const int64_t before = st_.rollbacks;
    SessionTick t;
    t.events = st_.advance(in0, in1);
    t.stepped = 1;
    t.rolled = st_.rollbacks > before;
    return t;
}

SessionStats SyncTestSession::stats() const {
    SessionStats s;
    s.frames = st_.frame;
    s.desyncs = st_.mismatches;
    s.rollbacks = st_.rollbacks;
    s.max_depth = st_.rollbacks > 0 ? st_.depth : 0;
    return s;
}

}  // namespace velmora
