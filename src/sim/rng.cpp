// PCG32 stepping and the mapping of its raw words to integer and real ranges.
#include "sim/rng.h"

namespace velmora {

namespace {
constexpr uint64_t MULT = 6364136223846793005ULL;
}

void Rng::seed_with(uint64_t seed, uint64_t stream) {
    // The reference seeding: one step from zero, add the seed, one more step.
    state_ = 0;
    inc_ = (stream << 1) | 1;
    next_u32();
    state_ += seed;
    next_u32();
}

uint32_t Rng::next_u32() {
    const uint64_t old = state_;
    state_ = old * MULT + inc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

uint64_t Rng::next_u64() {
    const uint64_t hi = next_u32();
    const uint64_t lo = next_u32();
    return (hi << 32) | lo;
}

int64_t Rng::range(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    // Span as unsigned so the full int64 range cannot overflow; 0 means all 2^64 values.
    const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
    uint64_t r = 0;
    if (span == 0) {
        r = next_u64();
    } else if (span <= (uint64_t{1} << 32)) {
        // Reject the low words that would make some results more likely than others.
        const uint64_t threshold = ((uint64_t{1} << 32) - span) % span;
        uint64_t x = 0;
        do x = next_u32(); while (x < threshold);
        r = x % span;
    } else {
        const uint64_t threshold = (0 - span) % span;
        uint64_t x = 0;
        do x = next_u64(); while (x < threshold);
        r = x % span;
    }
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + r);
}

double Rng::randf() {
    return static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
}

double Rng::randf_range(double a, double b) {
    return a + (b - a) * randf();
}

size_t Rng::index(size_t n) {
    if (n == 0) return 0;
    return static_cast<size_t>(range(0, static_cast<int64_t>(n - 1)));
}

}  // namespace velmora
