// One interface for every kind of play the director steps once per fixed tick: offline and CPU
// fights, peer to peer with rollback, the sync test and the replay of recorded inputs (spectators).
#pragma once

#include <cstdint>
#include <vector>

#include "sim/fight_event.h"
#include "sim/match.h"

namespace velmora {

// An event presented earlier that a re-simulation did not produce again.
struct RetractedEvent {
    int64_t f = 0;        // the frame it was first presented on
    FightEvent e;
};

struct SessionTick {
    // Events to present, in order: those a re-simulation produced anew (late), then this tick's.
    std::vector<FightEvent> events;
    std::vector<RetractedEvent> retracted;
    bool stalled = false;   // no new frame this tick (waiting for the peer, or behind a recording)
    bool rolled = false;    // this tick re-simulated at least one frame
    int64_t stepped = 0;    // new frames stepped this tick (a replay catching up may step several)
};

struct SessionStats {
    int64_t frames = 0;       // frames stepped so far
    int64_t desyncs = 0;      // checksum mismatches, and rollbacks that found no snapshot
    int64_t rollbacks = 0;    // re-simulations
    int64_t max_depth = 0;    // frames of the deepest re-simulation
    int64_t stalls = 0;       // ticks of play that stepped nothing
    int64_t bad_packets = 0;  // datagrams dropped as hostile or broken
};

// The match is inert ("seal" or "over"): further steps change nothing.
inline bool match_ended(const Match& m) { return m.phase == Phase::seal || m.phase == Phase::over; }

class Session {
public:
    virtual ~Session() = default;

    // One fixed tick of play. in0 and in1 are the words of the sides played on this machine; a side
    // played elsewhere (the peer, a recording) ignores its word.
    virtual SessionTick tick(int64_t in0, int64_t in1) = 0;
    // A tick off the fight screen (intro, round break, results): no input and no new frame, but an
    // online session still exchanges its packets. Offline kinds have nothing to do.
    virtual SessionTick poll() {
        SessionTick t;
        t.stalled = true;
        return t;
    }
    // The match ended and every machine agrees on its final state: the round may end.
    virtual bool round_over() const = 0;
    virtual SessionStats stats() const = 0;
    virtual Match& match() = 0;
    virtual const Match& match() const = 0;
};

}  // namespace velmora
