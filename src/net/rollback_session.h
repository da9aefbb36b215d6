// Peer to peer: one side is played here, the other arrives over the link. Wraps the rollback core
// (input delay, prediction, re-simulation, time sync, checksums) behind the session interface.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "net/rollback.h"
#include "net/session.h"

namespace velmora {

class Transport;

class RollbackSession : public Session {
public:
    // side is the side played on this machine (0 host, 1 guest); delay and max_rb as Rollback takes them.
    RollbackSession(Match& m, int side, Transport& tr, int64_t delay = 2, int64_t max_rb = 8)
        : rb_(m, side, tr, delay, max_rb) {}

    // Plays the local side's word (in0 for side 0, in1 for side 1).
    SessionTick tick(int64_t in0, int64_t in1) override;
    SessionTick poll() override { return rb_.poll(); }
    // The match has ended and every remote input up to the frame it ended on is confirmed: both
    // machines hold the same final state.
    bool round_over() const override { return rb_.end_f >= 0 && rb_.settled(); }
    // frames is the next frame to simulate; stalls counts window and time-sync stalls.
    SessionStats stats() const override;
    Match& match() override { return rb_.m; }
    const Match& match() const override { return rb_.m; }

    int side() const { return rb_.side; }
    // The peer holds every local input up to the frame the match ended on.
    bool drained() const { return rb_.drained(); }
    // The first frame after whose step the match was inert; -1 while it runs.
    int64_t end_frame() const { return rb_.end_f; }
    // The newest frame through which every remote input has arrived.
    int64_t confirmed_frame() const { return rb_.remote_conf; }
    // Round-trip estimate in ticks (0.0 before the first sample); the ping shown is rtt * 1000 / 60 ms.
    double rtt() const { return rb_.rtt; }
    // [side 0 word, side 1 word] of the confirmed frames from from_f on: what spectators are sent.
    std::vector<std::array<int64_t, 2>> confirmed_pairs(int64_t from_f) const { return rb_.confirmed_pairs(from_f); }

private:
    Rollback rb_;
};

}  // namespace velmora
