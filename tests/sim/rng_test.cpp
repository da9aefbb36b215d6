// The generator's sequences are part of the game's determinism: pinned here so a change shows.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "sim/rng.h"

using velmora::Rng;

TEST(Rng, MatchesThePcg32ReferenceStream) {
    // The published PCG32 demo sequence for seed 42, stream 54.
    Rng r(42, 54);
    const std::vector<uint32_t> want = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t w : want) EXPECT_EQ(r.next_u32(), w);
}

// Each block builds its own generator, so the draws one block takes can't shift the values
// expected in the next.
TEST(Rng, PinnedOutputsOfOurMappings) {
    {
        Rng r(2026);
        const std::vector<uint32_t> want = {0xbbc743b4, 0xe9f40ea7, 0x2828adaf, 0x608c60dc};
        for (uint32_t w : want) EXPECT_EQ(r.next_u32(), w);
    }
    {
        Rng r(2026);
        // These follow from the raw draws pinned above, reduced modulo the span of 11: 0xbbc743b4
        // is 3150398388, which leaves 5, and -5 + 5 gives 0.
        const std::vector<int64_t> want = {0, 1, -5, -1, -5, 5, -5, 1, -3, 5};
        for (int64_t w : want) EXPECT_EQ(r.range(-5, 5), w);
    }
    {
        Rng r(2026);
        EXPECT_EQ(r.randf(), 0.7335092846569325);
        // A real uses up two 32-bit draws: this value starts from the third raw draw, 0x2828adaf /
        // 2^32 = 0.15687, not from the second.
        EXPECT_EQ(r.randf(), 0.15687070399921899);
        EXPECT_EQ(r.randf(), 0.39964520088898503);
    }
    {
        Rng r(7, 3);
        const std::vector<int64_t> want = {277569, 572523, 153317, 717786};
        for (int64_t w : want) EXPECT_EQ(r.range(0, 1000000), w);
    }
    {
        Rng r(2026);  // a span wider than 32 bits takes 64-bit draws
        EXPECT_EQ(r.range(-(int64_t{1} << 62), int64_t{1} << 62), -304200005525959002);
    }
}

TEST(Rng, SeedsAndStreamsSeparateSequences) {
    Rng a(5), b(5), c(6), d(5, 1);
    EXPECT_EQ(a, b);
    uint32_t x = a.next_u32();
    EXPECT_EQ(x, b.next_u32());
    EXPECT_NE(x, c.next_u32());
    EXPECT_NE(x, d.next_u32());
    // An odd increment is what gives the underlying 64-bit congruential generator its full period.
    EXPECT_EQ(d.increment() & 1, 1u);
    // Reseeding restarts the sequence.
    a.seed_with(5);
    EXPECT_EQ(a.next_u32(), x);
}

TEST(Rng, RangesStayInsideAndCoverTheirBounds) {
    Rng r(99);
    std::map<int64_t, int> seen;
    for (int k = 0; k < 4000; ++k) {
        const int64_t v = r.range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        seen[v]++;
    }
    EXPECT_EQ(seen.size(), 6u);
    // The seed is fixed, so this bound can't fail by chance from run to run; only a changed
    // sequence or mapping moves the counts.
    for (const auto& [v, n] : seen) EXPECT_GT(n, 500) << v;  // ~667 each

    // Degenerate and extreme spans never hang or leave the bounds.
    EXPECT_EQ(r.range(4, 4), 4);
    // Reversed bounds give back the first argument.
    EXPECT_EQ(r.range(9, 2), 9);
    // This span holds 2^64 values, a count that wraps to 0 in 64 bits and can't serve as a
    // divisor.
    const int64_t lo = INT64_MIN, hi = INT64_MAX;
    (void)r.range(lo, hi);
    // 0 here is not a usable position, so callers must check for an empty list themselves.
    EXPECT_EQ(r.index(0), 0u);
    for (int k = 0; k < 100; ++k) ASSERT_LT(r.index(3), 3u);
}

TEST(Rng, RealsAreHalfOpen) {
    Rng r(1);
    for (int k = 0; k < 2000; ++k) {
        const double f = r.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        const double g = r.randf_range(-0.16, 0.16);
        ASSERT_GE(g, -0.16);
        ASSERT_LT(g, 0.16);
    }
}

TEST(Rng, PickFromAList) {
    Rng r(3);
    const std::vector<int> empty;
    EXPECT_EQ(r.pick(empty), nullptr);
    const std::vector<int> v = {10, 20, 30};
    for (int k = 0; k < 50; ++k) {
        const int* p = r.pick(v);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(*p == 10 || *p == 20 || *p == 30);
    }
}
