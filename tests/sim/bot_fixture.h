// Helpers shared by the CPU opponent's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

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

}  // namespace velmora::bot_test
