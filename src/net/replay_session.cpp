// Stepping a stream of recorded pairs at the stream's pace.
#include "net/replay_session.h"

#include "sim/match.h"

namespace velmora {

// Pairs enter a queue through push() or supply() and leave through _step(), one match frame each.
// tick() chooses how many to step from the number waiting; once started_ is set it stays set, so
// start_at holds back only the beginning.
ReplaySession::ReplaySession(Match& m, Pace pace) : m_(m), pace_(pace) {
    if (pace_.skip_to < 0) pace_.skip_to = 0;
}

void ReplaySession::push(int64_t in0, int64_t in1) {
    queue_.push_back({in0 & 0xffff, in1 & 0xffff});
    received_ += 1;
}

void ReplaySession::supply(const std::vector<int64_t>& flat) {
    const int64_t pairs = int64_t(flat.size() / 2);
    // received_ counts stepped pairs too, so it is the index of the first new one: with 3 received
    // and 9 words given, 4 pairs are whole and only pair 3 is pushed.
    for (int64_t f = received_; f < pairs; ++f) push(flat[size_t(2 * f)], flat[size_t(2 * f + 1)]);
}

std::vector<FightEvent> ReplaySession::_step(SessionTick& out) {
    const auto in = queue_.front();
    queue_.pop_front();
    frames_ += 1;
    out.stepped += 1;
    return m_.step(in[0], in[1]);
}

SessionTick ReplaySession::tick(int64_t, int64_t) {
    SessionTick t;
    const int64_t behind = waiting();
    if (pace_.skip_above > 0 && behind > pace_.skip_above) {
        // Far behind: catch up at once, presenting nothing of the frames passed over.
        while (waiting() > pace_.skip_to) _step(t);
        started_ = true;
        return t;
    }
    int64_t steps = 0;
    if (started_) {
        // Under SPECTATOR, 41 waiting pairs give two steps and 40 give one.
        steps = pace_.double_above > 0 && behind > pace_.double_above ? 2 : behind > 0 ? 1 : 0;
    } else if (behind > 0 && behind >= pace_.start_at) {
        steps = 1;
        started_ = true;
    }
    for (int64_t i = 0; i < steps; ++i)
        for (auto& e : _step(t)) t.events.push_back(std::move(e));
    if (steps == 0) {
        t.stalled = true;
        stalls_ += 1;
    }
    return t;
}

SessionStats ReplaySession::stats() const {
    SessionStats s;
    s.frames = frames_;
    s.stalls = stalls_;
    return s;
}

}  // namespace velmora
