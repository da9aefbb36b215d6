// Where one side's input word comes from in an unattended run (a CPU opponent, a script).
#pragma once

namespace velmora {

class Match;

class InputSource {
public:
    virtual ~InputSource() = default;
    // The input word for `side` this tick, given that side's copy of the match. A source may leave
    // its own marks in it (the CPU opponent's "punished" flag and per-projectile escape decisions),
    // which snapshots keep and checksums leave out; it changes nothing else.
    virtual int bits(Match& m, int side) = 0;
};

}  // namespace velmora
