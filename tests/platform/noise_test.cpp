// Gradient noise: seeded and repeatable, bounded, smooth, and varied.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/io/noise.h"

using velmora::Noise;

TEST(Noise, SameSeedSameValuesOtherSeedOtherValues) {
    Noise a(11), b(11), c(12);
    // Equal frequencies leave the seed as the only difference between the three generators.
    a.frequency = b.frequency = c.frequency = 0.05;
    double diff = 0.0;
    for (int i = 0; i < 200; ++i) {
        double x = i * 1.37, y = i * 0.71;
        EXPECT_EQ(a.get(x, y), b.get(x, y));
        EXPECT_EQ(a.get(x, y, 0.3 * i), b.get(x, y, 0.3 * i));
        // Differences are summed over 200 points because two seeds may nearly agree at a single
        // one.
        diff += std::fabs(a.get(x, y) - c.get(x, y));
    }
    EXPECT_GT(diff, 1.0);
}

TEST(Noise, StaysInRangeAndVaries) {
    Noise n(72);
    n.frequency = 0.9;
    n.octaves = 4;
    // Each bound starts at the opposite end of the range, so the first samples replace both.
    double lo = 1.0, hi = -1.0;
    for (int i = 0; i < 4000; ++i) {
        double v3 = n.get(i * 0.173, i * 0.091 - 40.0, i * 0.057);
        double v2 = n.get(i * 0.131 - 9.0, i * 0.077);
        double v1 = n.get(i * 0.219 - 100.0);
        for (double v : {v3, v2, v1}) {
            ASSERT_GE(v, -1.0);
            ASSERT_LE(v, 1.0);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    EXPECT_LT(lo, -0.3);
    EXPECT_GT(hi, 0.3);
}

TEST(Noise, IsSmoothBetweenNearbyPoints) {
    Noise n(5);
    n.frequency = 0.035;
    n.octaves = 4;
    double worst = 0.0;
    for (int i = 0; i < 2000; ++i) {
        // The samples run from -35 to about 35 and so cross zero, where rounding toward zero
        // instead of down would show as a jump.
        double x = -35.0 + i * 0.035;
        worst = std::max(worst, std::fabs(n.get(x) - n.get(x + 0.01)));
    }
    EXPECT_LT(worst, 0.02);
}

TEST(Noise, BrokenCoordinatesGiveZero) {
    Noise n(1);
    // NaN and coordinates too large to handle must give exactly zero; the merely large ones below
    // need only a finite result.
    EXPECT_EQ(n.raw(std::nan(""), 0, 0), 0.0);
    EXPECT_EQ(n.raw(1e300, 0, 0), 0.0);
    EXPECT_TRUE(std::isfinite(n.get(-1e9, 3e8)));
}
