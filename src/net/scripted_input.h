// A seeded stand-in player: walks, jumps, crouches, blocks and presses buttons in short random
// bursts, aimed at the opponent. The same seed gives the same choices against the same match.
#pragma once

#include <cstdint>

#include "net/input_source.h"
#include "sim/rng.h"

namespace velmora {

class ScriptedInput : public InputSource {
public:
    explicit ScriptedInput(uint64_t seed) : rng(seed) {}
    int bits(Match& m, int side) override;

    Rng rng;
    int64_t word = 0;    // the chosen action, with "toward"/"back" resolved at choice time
    int64_t left = 0;    // ticks the action is still held
    int64_t held = 0;    // ticks since the action was chosen
};

}  // namespace velmora
