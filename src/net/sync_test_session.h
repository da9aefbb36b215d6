// The determinism check as a session: a local fight in which every tick also rolls back `depth`
// frames and re-simulates them, counting every frame whose checksum or events came out different.
#pragma once

#include <cstdint>

#include "net/session.h"
#include "net/sync_test.h"

namespace velmora {

class SyncTestSession : public Session {
public:
    // depth is at least 1.
    SyncTestSession(Match& m, int64_t depth) : st_(m, depth) {}

    // Steps the new frame with both words and presents its first run's events; the re-simulation
    // behind it presents nothing (rolled is set once the history is deep enough to roll back).
    SessionTick tick(int64_t in0, int64_t in1) override;
    bool round_over() const override { return match_ended(st_.m); }
    // desyncs counts the mismatching re-simulated frames; max_depth is the depth once rolled.
    SessionStats stats() const override;
    Match& match() override { return st_.m; }
    const Match& match() const override { return st_.m; }

    int64_t depth() const { return st_.depth; }
    int64_t checked() const { return st_.checked; }
    // The first frame whose re-simulation differed; -1 for none.
    int64_t first_mismatch() const { return st_.first_mismatch; }

private:
    SyncTest st_;
};

}  // namespace velmora
