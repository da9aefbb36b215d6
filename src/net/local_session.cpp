// One step per tick.
#include "net/local_session.h"

#include "sim/match.h"

namespace velmora {

// The match advances one frame per call on both words as given, so the frame count is the one
// statistic filled in.
SessionTick LocalSession::tick(int64_t in0, int64_t in1) {
    SessionTick t;
    t.events = m_.step(in0, in1);
    t.stepped = 1;
    frames_ += 1;
    return t;
}

bool LocalSession::round_over() const { return match_ended(m_); }

SessionStats LocalSession::stats() const {
    SessionStats s;
    s.frames = frames_;
    return s;
}

}  // namespace velmora
