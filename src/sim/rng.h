// The project's seeded generator: PCG32 with our own mapping to ranges, identical on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

// PCG32 (XSH RR output over a 64-bit LCG). The standard distributions are never used: they differ
// between standard libraries, and two peers must draw the same numbers from the same seed.
class Rng {
public:
    // Same seed and stream, same sequence. Streams give independent sequences for one seed.
    explicit Rng(uint64_t seed = 0, uint64_t stream = 0) { seed_with(seed, stream); }

    void seed_with(uint64_t seed, uint64_t stream = 0);

    uint32_t next_u32();
    // Two draws, high word first.
    uint64_t next_u64();
    // Uniform integer in lo..hi inclusive (rejection sampling, no modulo bias); lo when hi < lo.
    int64_t range(int64_t lo, int64_t hi);
    // Uniform real in [0, 1) from 53 random bits.
    double randf();
    // Uniform real in [a, b): a + (b - a) * randf().
    double randf_range(double a, double b);
    // Uniform index in 0..n-1; 0 when n is 0.
    size_t index(size_t n);

    // A uniformly chosen element; nullptr for an empty list.
    template <class T>
    const T* pick(const std::vector<T>& v) {
        return v.empty() ? nullptr : &v[index(v.size())];
    }

    uint64_t state() const { return state_; }
    uint64_t increment() const { return inc_; }
    bool operator==(const Rng&) const = default;

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;  // always odd
};

}  // namespace velmora
