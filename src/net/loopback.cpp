// The in-process simulated network.
#include "net/loopback.h"

#include <algorithm>

namespace velmora {

// A datagram sent at one end waits in `pending` with its arrival time until tick() moves it to the
// other end's inbox, which poll() empties.
void Loopback::End::send(const Bytes& bytes) {
    if (open && link) link->_send(idx, bytes);
}

std::vector<Bytes> Loopback::End::poll() {
    std::vector<Bytes> out;
    out.swap(inbox);
    return out;
}

Loopback::Loopback(uint64_t seed_, double one_way_ms, double jitter, double loss_)
    : rng(seed_),
      latency_ms(std::max(0.0, one_way_ms)),
      jitter_ms(std::max(0.0, jitter)),
      loss(std::clamp(loss_, 0.0, 1.0)) {
    for (int i = 0; i < 2; ++i) {
        ends[i].link = this;
        ends[i].idx = i;
    }
}

void Loopback::_send(int from, const Bytes& bytes) {
    sent += 1;
    // One draw for loss on every datagram, a second only with jitter: one seed, one pattern.
    if (rng.randf() < loss) {
        dropped += 1;
        return;
    }
    double offset = 0.0;
    if (jitter_ms > 0.0) offset = rng.randf_range(-jitter_ms, jitter_ms);
    // With a latency of 10 and an offset of -20 the delay is 0, so nothing is due before it was
    // sent.
    pending.push_back({now_ms + std::max(0.0, latency_ms + offset), 1 - (from & 1), seq_++, bytes});
}

void Loopback::tick() {
    // A tick is about 16.7 ms, so a datagram with 37 ms of latency arrives on the third tick after
    // it was sent.
    now_ms += FRAME_MS;
    std::vector<Pending> due;
    std::vector<Pending> rest;
    for (auto& p : pending) (p.due <= now_ms ? due : rest).push_back(std::move(p));
    pending.swap(rest);
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& p : due) ends[p.to].inbox.push_back(std::move(p.bytes));
}

}  // namespace velmora
