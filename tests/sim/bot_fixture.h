// Helpers shared by the CPU opponent's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "sim/bot.h"
#include "sim/match.h"
#include "sim/rng.h"

namespace velmora::bot_test {

// The first seed whose generator satisfies pred (pred draws from its own copy).
inline uint64_t seed_where(const std::function<bool(Rng&)>& pred) {
    for (uint64_t s = 1; s < 200000; ++s) {
        Rng r(s);
        if (pred(r)) return s;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

// A kapi bot (side 0) against bao on a staged match at frame 1000, the two facing each other.
struct Staged : ::testing::Test {
    Match m;
    Bot b;

    void SetUp() override {
        ASSERT_TRUE(m.setup({"kapi"}, {"bao"}));
        m.frame = 1000;
    }
    Fighter& f() { return m.cur(0); }
    Fighter& o() { return m.cur(1); }
    void place(double fx, double ox) {
        f().x = fx;
        o().x = ox;
        f().facing = 1;
        o().facing = -1;
    }
};

}  // namespace velmora::bot_test
