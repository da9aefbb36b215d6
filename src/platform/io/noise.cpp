// Gradient noise: a permutation table shuffled from the seed, twelve edge gradients, quintic fade.
#include "platform/io/noise.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// A small mixer of its own so the table does not depend on any library's generator.
std::uint32_t next_u32(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }

double grad(int hash, double x, double y, double z) {
    int h = hash & 15;
    double u = h < 8 ? x : y;
    double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

}  // namespace

void Noise::set_seed(std::uint32_t seed) {
    seed_ = seed;
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
    std::uint64_t state = seed;
    for (int i = 255; i > 0; --i) {
        int j = static_cast<int>(next_u32(state) % static_cast<std::uint32_t>(i + 1));
        std::swap(p[i], p[j]);
    }
    for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

double Noise::raw(double x, double y, double z) const {
    // Far-off or broken coordinates give 0 rather than an undefined integer conversion.
    if (!(std::fabs(x) < 1e15 && std::fabs(y) < 1e15 && std::fabs(z) < 1e15)) return 0.0;
    double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int X = static_cast<int>(static_cast<long long>(fx) & 255);
    int Y = static_cast<int>(static_cast<long long>(fy) & 255);
    int Z = static_cast<int>(static_cast<long long>(fz) & 255);
    x -= fx;
    y -= fy;
    z -= fz;
    double u = fade(x), v = fade(y), w = fade(z);
    int A = perm_[X] + Y, AA = perm_[A] + Z, AB = perm_[A + 1] + Z;
    int B = perm_[X + 1] + Y, BA = perm_[B] + Z, BB = perm_[B + 1] + Z;
    double r = lerp(lerp(lerp(grad(perm_[AA], x, y, z), grad(perm_[BA], x - 1, y, z), u),
                         lerp(grad(perm_[AB], x, y - 1, z), grad(perm_[BB], x - 1, y - 1, z), u), v),
                    lerp(lerp(grad(perm_[AA + 1], x, y, z - 1), grad(perm_[BA + 1], x - 1, y, z - 1), u),
                         lerp(grad(perm_[AB + 1], x, y - 1, z - 1), grad(perm_[BB + 1], x - 1, y - 1, z - 1), u),
                         v),
                    w);
    // Improved noise peaks near +-1.04 in 3D; scale into about -1..1.
    return std::clamp(r * 0.96, -1.0, 1.0);
}

double Noise::fractal(double x, double y, double z, int dims) const {
    int n = std::max(1, octaves);
    double f = frequency, amp = 1.0, sum = 0.0, total = 0.0;
    for (int i = 0; i < n; ++i) {
        // Offsetting each octave keeps lattice points of different octaves from lining up at the origin.
        double o = 19.19 * i;
        sum += raw(x * f + o, (dims >= 2 ? y * f : y) + o, (dims >= 3 ? z * f : z) + o) * amp;
        total += amp;
        f *= lacunarity;
        amp *= gain;
    }
    return total > 0.0 ? sum / total : 0.0;
}

double Noise::get(double x, double y, double z) const { return fractal(x, y, z, 3); }
// Lower dimensions sample a plane off the lattice, where every octave still varies.
double Noise::get(double x, double y) const { return fractal(x, y, 0.37, 2); }
double Noise::get(double x) const { return fractal(x, 0.61, 0.37, 1); }

}  // namespace velmora
