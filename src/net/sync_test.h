// Determinism check on one machine: every frame is stepped, then the last `depth` frames are rolled
// back and re-simulated, and each re-simulated frame's checksum and events must equal the first run's.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/state.h"
#include "sim/fight_event.h"

namespace velmora {

class SyncTest {
public:
    SyncTest(Match& m, int64_t depth) : m(m), depth(depth < 1 ? 1 : depth) {}

    // One new frame with these input words, then the rollback of `depth` frames. Returns the new
    // frame's events as its first run made them.
    std::vector<FightEvent> advance(int64_t in0, int64_t in1);

    Match& m;
    int64_t depth = 1;
    int64_t frame = 0;           // frames stepped so far
    int64_t checked = 0;         // re-simulated frames compared
    int64_t mismatches = 0;      // frames whose checksum or events differed on re-simulation
    int64_t first_mismatch = -1;
    int64_t rollbacks = 0;

private:
    struct Frame {
        Snapshot before;
        int64_t in0 = 0, in1 = 0;
        uint32_t cs_after = 0;
        std::vector<std::string> events;
    };
    std::map<int64_t, Frame> hist_;
};

}  // namespace velmora
