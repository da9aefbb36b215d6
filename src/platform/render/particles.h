// CPU particle emitters: restartable one-shot bursts, colour ramps, size curves, spread, damping, gravity.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/node.h"

namespace velmora {

class Particles : public Node {
public:
    using Node::Node;
    const char* class_name() const override { return "CPUParticles3D"; }

    int amount = 16;
    float lifetime = 1.f;
    bool one_shot = false;
    bool emitting = true;
    float explosiveness = 0.f;   // 1: the whole amount at once
    float lifetime_randomness = 0.f;
    bool local_coords = false;   // false: particles stay where they were emitted in the world

    Vec3 direction{0, 1, 0};
    float spread = 45.f;         // degrees around direction
    float velocity_min = 1.f, velocity_max = 1.f;
    Vec3 gravity{0, -9.8f, 0};
    float damping_min = 0.f, damping_max = 0.f;  // velocity lost per second
    float emission_sphere_radius = 0.f;
    Vec3 emission_box{0, 0, 0};      // half extents of a box the particles start in (used when non-zero)
    float preprocess = 0.f;          // seconds simulated at once when (re)started: a full cloud at once
    float angle_min = 0.f, angle_max = 0.f;                        // initial spin, degrees
    float angular_velocity_min = 0.f, angular_velocity_max = 0.f;  // degrees per second

    float scale_min = 1.f, scale_max = 1.f;
    // (age fraction, factor) points, linearly interpolated; empty: constant 1.
    std::vector<std::pair<float, float>> scale_curve;
    Color color{1, 1, 1, 1};
    // (age fraction, colour) points; empty: `color` throughout.
    std::vector<std::pair<float, Color>> color_ramp;

    Vec2 quad_size{0.2f, 0.2f};  // camera-facing quads
    std::shared_ptr<Material> material;
    // The drawn shape: its size sets the quads' and its first surface material is used without `material`.
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> draw_material() const;
    Vec2 draw_size() const;
    uint32_t seed = 1;

    // Starts a fresh cycle (a one-shot burst again).
    void restart();
    void process(double delta) override;

    struct Particle {
        Vec3 pos, vel;
        float age = 0, life = 1, scale = 1, damping = 0;
        float angle = 0, spin = 0;  // radians, radians per second
        bool alive = false;
    };
    const std::vector<Particle>& particles() const { return parts_; }
    int alive_count() const;
    Color color_at(float t) const;
    float scale_at(float t) const;
    // Camera-facing quads in world space with vertex colours (the renderer draws these), appended to `out`.
    void build_quads(const Mat4& camera_global, SurfaceArrays& out) const;

private:
    void _spawn(Particle& p);
    void _step(float dt);
    float _rand();
    std::vector<Particle> parts_;
    mutable std::vector<const Particle*> order_;  // drawing order, kept between frames so drawing allocates nothing
    double cycle_ = 0;
    int emitted_ = 0;
    bool started_ = false;
    uint64_t rng_ = 0;
};

}  // namespace velmora
