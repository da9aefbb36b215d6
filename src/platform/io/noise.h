// Seeded gradient noise (Perlin's improved noise) with fractal octaves, in 1, 2 and 3 dimensions.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

class Noise {
public:
    explicit Noise(std::uint32_t seed = 0) { set_seed(seed); }

    void set_seed(std::uint32_t seed);
    std::uint32_t seed() const { return seed_; }

    // Fractal settings: the first octave samples at frequency; each further one at lacunarity times the
    // frequency and gain times the amplitude. The sum is divided by the total amplitude.
    double frequency = 0.01;
    int octaves = 5;
    double lacunarity = 2.0;
    double gain = 0.5;

    // Values in about -1..1; equal seeds and settings give equal values on every machine.
    double get(double x) const;
    double get(double x, double y) const;
    double get(double x, double y, double z) const;

    // One octave of raw gradient noise at a point, in about -1..1.
    double raw(double x, double y, double z) const;

private:
    double fractal(double x, double y, double z, int dims) const;

    std::uint32_t seed_ = 0;
    std::array<std::uint8_t, 512> perm_{};
};

}  // namespace velmora
