// Offline and CPU fights: both sides are played on this machine, so every tick steps the match once
// with both words and presents what it returns. Nothing is predicted, nothing rolls back.
#pragma once

#include <cstdint>

#include "net/session.h"
#include "sim/match.h"

namespace velmora {

class LocalSession : public Session {
public:
    explicit LocalSession(Match& m) : m_(m) {}

    // Inline: a CPU-against-CPU run steps millions of frames through here.
    SessionTick tick(int64_t in0, int64_t in1) override {
        frames_ += 1;
        return SessionTick{m_.step(in0, in1), {}, false, false, 1};
    }
    // The match is in "seal" or "over": nothing else has a say.
    bool round_over() const override { return match_ended(m_); }
    SessionStats stats() const override {
        SessionStats s;
        s.frames = frames_;
        return s;
    }
    Match& match() override { return m_; }
    const Match& match() const override { return m_; }

private:
    Match& m_;
    int64_t frames_ = 0;
};

}  // namespace velmora
