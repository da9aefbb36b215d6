// Shared helpers of the net tests: a match in mid-fight driven by seeded scripted players, and one
// rollback session with a scripted peer on a fake link.
#pragma once

#include <array>
#include <vector>

#include "net/packet.h"
#include "net/rollback.h"
#include "net/scripted_input.h"
#include "net/transport.h"
#include "sim/match.h"

namespace velmora::test {

inline Match fresh_match(bool tag = true) {
    Match m;
    if (tag) m.setup({"kapi", "bao"}, {"mei", "zui"});
    else m.setup({"kapi"}, {"tai"});
    return m;
}

// Steps a match `frames` times with two seeded scripted players; returns the input pairs used.
inline std::vector<std::array<int, 2>> play(Match& m, int frames, uint64_t seed = 17) {
    ScriptedInput p0(seed), p1(seed + 1);
    std::vector<std::array<int, 2>> ins;
    for (int i = 0; i < frames; ++i) {
        std::array<int, 2> in{p0.bits(m, 0), p1.bits(m, 1)};
        ins.push_back(in);
        m.step(in[0], in[1]);
    }
    return ins;
}

// A link that keeps what is sent and hands over what the test puts in its inbox.
struct FakeLink : Transport {
    std::vector<Bytes> sent;
    std::vector<Bytes> inbox;
    void send(const Bytes& b) override { sent.push_back(b); }
    std::vector<Bytes> poll() override {
        std::vector<Bytes> out;
        out.swap(inbox);
        return out;
    }
    bool is_open() const override { return true; }
};

inline std::vector<Packet> decoded(const std::vector<Bytes>& sent, uint8_t kind) {
    std::vector<Packet> out;
    for (const auto& b : sent) {
        Packet p;
        if (Packet::decode(b, p) == Packet::Status::ok && p.kind == kind) out.push_back(p);
    }
    return out;
}

// One side of a session with a scripted peer on a fake link.
struct Side {
    Match m = fresh_match();
    FakeLink link;
    Rollback rb;
    explicit Side(int side = 0, int64_t delay = 2) : rb(m, side, link, delay) {}
    // The peer's inputs for frames start.. with its ack plausible; its frame is ours (a peer in
    // step with us) unless peer_f is given.
    void feed(int64_t start, std::vector<uint16_t> words, int64_t adv = 0, int64_t peer_f = -1) {
        link.inbox.push_back(Packet::input(start, words, rb.local_last + 1, peer_f < 0 ? rb.sim_f : peer_f, adv));
    }
    // The advantage carried by the newest input packet sent.
    int64_t sent_adv() const {
        const auto ins = decoded(link.sent, Packet::KIND_INPUT);
        return ins.empty() ? -1000 : ins.back().adv;
    }
};

}  // namespace velmora::test
