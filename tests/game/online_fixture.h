// Shared helpers of the online session tests: a clock the test drives, sessions on it, and a loop that
// ticks them (with a real pause, so the loopback sockets move) until a condition holds.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "game/online/online.h"

namespace velmora::test {

struct OnlineClock {
    std::shared_ptr<int64_t> ms = std::make_shared<int64_t>(1000);
    std::function<int64_t()> fn() const {
        auto p = ms;
        return [p] { return *p; };
    }
    void advance(int64_t d) { *ms += d; }
};

// A free-ish UDP port pair per test process (the listener takes port and port + 1).
inline uint16_t test_port(int k) {
    return uint16_t(20000 + (::getpid() * 7 + k * 13) % 20000 * 2 % 40000);
}

// Ticks every session once per step (16 ms on the clock, a millisecond of real time) until done()
// or `steps` ran out; true when done() held.
inline bool run_until(OnlineClock& clock, const std::vector<Online*>& all, const std::function<bool()>& done,
                      int steps = 3000, const std::function<void()>& each = nullptr) {
    for (int i = 0; i < steps; ++i) {
        if (done()) return true;
        clock.advance(16);
        for (Online* o : all) o->tick();
        if (each) each();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
}

}  // namespace velmora::test
