// Where one side's input word comes from in an unattended run (a CPU opponent, a script).
#pragma once

namespace velmora {

class Match;

class InputSource {
public:
    virtual ~InputSource() = default;
    // The input word for `side` this tick, given that side's view of the match.
    virtual int bits(const Match& m, int side) = 0;
};

}  // namespace velmora
