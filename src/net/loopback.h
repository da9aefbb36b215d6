// Two link ends inside one process joined by a simulated network (latency, jitter, loss).
// It runs on its own clock, advanced by tick() once per fixed tick, never on real time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "net/transport.h"
#include "sim/rng.h"

namespace velmora {

class Loopback {
public:
    static constexpr double FRAME_MS = 1000.0 / 60.0;

    // One end of the pair; sends to the other end.
    class End : public Transport {
    public:
        void send(const Bytes& bytes) override;
        std::vector<Bytes> poll() override;
        bool is_open() const override { return open; }
        // Stops sending; what is already in flight still arrives.
        void close() override { open = false; }

        Loopback* link = nullptr;
        int idx = 0;
        std::vector<Bytes> inbox;
        bool open = true;
    };

    struct Pending {
        double due = 0.0;   // ms on the loopback clock
        int to = 0;         // receiving end
        uint64_t seq = 0;   // send order: ties at one instant keep it
        Bytes bytes;
    };

    // Negative figures count as 0; loss is clamped to 0..1.
    explicit Loopback(uint64_t seed_ = 1, double one_way_ms = 37.0, double jitter = 0.0, double loss_ = 0.0);
    Loopback(const Loopback&) = delete;             // the ends point back at their loopback
    Loopback& operator=(const Loopback&) = delete;

    End& end(int i) { return ends[i & 1]; }
    // Advances the clock by FRAME_MS and delivers every datagram now due, earliest first.
    void tick();
    void _send(int from, const Bytes& bytes);

    Rng rng;
    double now_ms = 0.0;
    double latency_ms = 37.0;
    double jitter_ms = 0.0;
    double loss = 0.0;
    std::array<End, 2> ends;
    std::vector<Pending> pending;
    int64_t sent = 0;
    int64_t dropped = 0;

private:
    uint64_t seq_ = 0;
};

}  // namespace velmora
