// What the director asks of the online session: rooms, the hello and the rematch votes, the rollback
// session of each round and the spectator's input stream. The session itself comes with online play.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/node.h"

namespace velmora {

class Match;
class Session;

// The match both peers agreed on.
struct OnlineSetup {
    std::vector<std::string> t0, t1;
    bool easy0 = true, easy1 = true;
    std::string stage;
    bool tag = false;
    bool empty() const { return t0.empty() && t1.empty(); }
};

// The host's greeting to a spectator.
struct SpectatorSetup {
    int64_t e = 0;                  // epoch
    OnlineSetup setup;
    int64_t r = 1;                  // round
    std::array<int64_t, 2> wins = {0, 0};
    std::string room;
    bool empty() const { return setup.empty(); }
};

class OnlineService : public Node {
public:
    using Node::Node;

    // Read by the director.
    std::string state = "idle";     // "idle", "creating", "waiting", "connecting", "handshake", "pick",
                                    // "ready", "playing", "voting", "lost", "error", "left", "watching"
    std::string err;
    std::string room;
    int side = 0;                   // 0 host, 1 guest
    bool spectator = false;
    OnlineSetup setup;
    int64_t epoch = 0;
    Session* session = nullptr;     // the rollback session of the current round, or none
    bool tx = false;                // a link to the other player exists
    SpectatorSetup spec_setup;
    bool spec_new_setup = false;    // the director clears it
    int64_t round_n = 0;            // the current round (0 before the first)
    int64_t spec_n = 0;             // viewers: served by the host, or as the host reported to the guest
    bool mine_tag = false;          // the own hello's tag flag
    std::vector<std::string> theirs_team;   // the peer's picked team, empty until it has picked
    // Written by the director.
    std::array<int64_t, 2> wins = {0, 0};
    bool enet = false;
    // Settings (with command-line overrides): the web site the signalling endpoint lives on, and the
    // STUN server of the WebRTC link ("" for none).
    std::string signal_site = "http://127.0.0.1:8790";
    std::string stun = "stun://stun.l.google.com:19302";

    virtual void tick() = 0;
    virtual void host(const std::vector<std::string>& team, bool easy, const std::string& stage, bool tag) = 0;
    virtual void join(const std::string& code, bool easy) = 0;
    virtual void watch(const std::string& code) = 0;
    virtual void set_team(const std::vector<std::string>& team) = 0;
    virtual bool host_tag() const = 0;
    virtual void new_round(Match& m, int64_t n) = 0;
    virtual void vote_rematch() = 0;
    virtual void leave() = 0;
    virtual void reset() = 0;
    // Two words per frame (side 0, side 1) from frame 0 of epoch e, round r; empty when none.
    virtual std::vector<int64_t> spec_pairs(int64_t e, int64_t r) const = 0;
    // The peer holds every input of the round that just ended: the next round may replace its session
    // (until then keep polling it, so the peer can end the round too).
    virtual bool drained() const { return true; }
};

}  // namespace velmora
