// Replays recorded input pairs into a match of its own: a spectator following the host's stream of
// confirmed inputs, or a recording played back. Neither side is played here, so tick ignores its
// words; a tick with no pair to step stalls.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "net/session.h"

namespace velmora {

class ReplaySession : public Session {
public:
    // How fast to follow the stream, by the pairs waiting (received and not yet stepped).
    struct Pace {
        int64_t start_at = 1;       // pairs waiting before the first step
        int64_t double_above = 0;   // more waiting than this: two steps a tick (0: never)
        int64_t skip_above = 0;     // more waiting than this: steps without events down to skip_to (0: never)
        int64_t skip_to = 0;
    };
    // A spectator keeps a buffer against the stream's bursts: nothing until 20 pairs wait, then one
    // a tick, two while more than 40 wait, and a viewer more than 90 behind (one that arrived late)
    // steps silently at once down to 30.
    static constexpr Pace SPECTATOR{20, 40, 90, 30};
    // A recording plays one pair a tick from the first.
    static constexpr Pace RECORDING{1, 0, 0, 0};

    explicit ReplaySession(Match& m, Pace pace = RECORDING);

    // One more pair at the end of the stream. Words are cut to their low 16 bits, as on the wire.
    void push(int64_t in0, int64_t in1);
    // The whole stream so far as a flat list, side 0's then side 1's word of each frame from frame 0
    // (what the spectator buffer holds): the pairs beyond those already received are taken, a
    // trailing odd word waits for its partner.
    void supply(const std::vector<int64_t>& flat);

    SessionTick tick(int64_t in0, int64_t in1) override;
    bool round_over() const override { return match_ended(m_); }
    SessionStats stats() const override;
    Match& match() override { return m_; }
    const Match& match() const override { return m_; }

    // Pairs received and not yet stepped.
    int64_t waiting() const { return int64_t(queue_.size()); }
    int64_t received() const { return received_; }

private:
    std::vector<FightEvent> _step(SessionTick& out);

    Match& m_;
    Pace pace_;
    std::deque<std::array<int64_t, 2>> queue_;
    int64_t received_ = 0;
    int64_t frames_ = 0;
    int64_t stalls_ = 0;
    bool started_ = false;
};

}  // namespace velmora
