// Match snapshots (everything one step can change) and their 32-bit checksums.
#pragma once

#include <cstdint>

#include "net/transport.h"
#include "sim/match.h"

namespace velmora {

// A deep copy of every field the field tables mark SNAP: the match's (all but `events`) and each
// fighter's (all but `data` and `moves`, metadata included), entities with them. Fighter references
// are FighterRef values (side, index), so nothing in a snapshot aliases the live match.
struct Snapshot {
    Match m;   // m.teams holds the fighter copies, team 0 then team 1; m.events stays empty
};

class State {
public:
    State() = delete;

    static Snapshot save(const Match& match);
    // Saves into an existing snapshot, reusing its storage.
    static void save_into(const Match& match, Snapshot& snap);
    // Restores a snapshot of the same match in place. False (match untouched) when the fighter count
    // differs, which only a programming fault can cause.
    static bool load(Match& match, const Snapshot& snap);
    // MurmurHash3 (x86, 32-bit, seed 0) of the canonical serialisation of [m, f]: the fields the
    // tables mark HASH, so metadata and the CPU opponent's per-projectile marks stay out, and moves
    // count by their key.
    static uint32_t checksum_snap(const Snapshot& snap);
    static uint32_t checksum(const Match& match);

    // The canonical bytes that the checksum hashes (for tests and tools).
    static void serialise(const Match& match, Bytes& out);
    static uint32_t murmur3_32(const uint8_t* data, size_t len, uint32_t seed = 0);
};

}  // namespace velmora
