// Offline and CPU fights: both sides are played on this machine, so every tick steps the match once
// with both words and presents what it returns. Nothing is predicted, nothing rolls back.
#pragma once

#include <cstdint>

#include "net/session.h"

namespace velmora {

class LocalSession : public Session {
public:
    explicit LocalSession(Match& m) : m_(m) {}

    SessionTick tick(int64_t in0, int64_t in1) override;
    // The match is in "seal" or "over": nothing else has a say.
    bool round_over() const override;
    SessionStats stats() const override;
    Match& match() override { return m_; }
    const Match& match() const override { return m_; }

private:
    Match& m_;
    int64_t frames_ = 0;
};

}  // namespace velmora
