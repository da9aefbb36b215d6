// CPU particle emitters: restartable one-shot bursts, colour ramps, size curves, spread, damping, gravity.
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

namespace velmora {

float Particles::_rand() {
    // splitmix64: reproducible per emitter seed
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return float((z ^ (z >> 31)) >> 40) / float(1ull << 24);
}

void Particles::restart() {
    parts_.assign(std::max(amount, 0), Particle());
    cycle_ = 0;
    emitted_ = 0;
    started_ = true;
    emitting = true;
    rng_ = seed;
    // Pre-run in small steps so the cloud looks as if it had always been there. Counted in whole steps
    // (a float clock stops moving past about 10^6 s) and capped at an hour of emitter time.
    const double step = 1.0 / 30, pre = std::min(double(preprocess), 3600.0);
    for (long k = 0; pre > 0 && k * step < pre; ++k) _step(float(std::min(step, pre - k * step)));
}

std::shared_ptr<Material> Particles::draw_material() const {
    if (material) return material;
    if (mesh && mesh->surface_count() > 0) return mesh->surface_material(0);
    return nullptr;
}

Vec2 Particles::draw_size() const {
    if (!mesh) return quad_size;
    Vec3 s = mesh->aabb().size();
    return {s.x, s.y > 0 ? s.y : s.z};
}

int Particles::alive_count() const {
    return int(std::count_if(parts_.begin(), parts_.end(), [](const Particle& p) { return p.alive; }));
}

void Particles::_spawn(Particle& p) {
    Mat4 g = global_matrix();
    Vec3 dir = direction.normalized();
    if (dir.length_sq() == 0) dir = {0, 1, 0};
    // Random direction in a cone of `spread` degrees around dir.
    float cos_max = std::cos(std::clamp(spread, 0.f, 180.f) * PI_F / 180.f);
    float z = 1 - _rand() * (1 - cos_max), phi = _rand() * 2 * PI_F, r = std::sqrt(std::max(0.f, 1 - z * z));
    Vec3 t = std::fabs(dir.y) < 0.99f ? cross(dir, Vec3{0, 1, 0}).normalized() : cross(dir, Vec3{1, 0, 0}).normalized();
    Vec3 b = cross(dir, t);
    Vec3 d = dir * z + t * (r * std::cos(phi)) + b * (r * std::sin(phi));
    float speed = velocity_min + (velocity_max - velocity_min) * _rand();
    Vec3 off;
    if (emission_box.x > 0 || emission_box.y > 0 || emission_box.z > 0) {
        off = {(_rand() * 2 - 1) * emission_box.x, (_rand() * 2 - 1) * emission_box.y, (_rand() * 2 - 1) * emission_box.z};
    } else if (emission_sphere_radius > 0) {
        Vec3 q{_rand() * 2 - 1, _rand() * 2 - 1, _rand() * 2 - 1};
        off = q.normalized() * (emission_sphere_radius * std::cbrt(_rand()));
    }
    const float deg = PI_F / 180.f;
    p.angle = (angle_min + (angle_max - angle_min) * _rand()) * deg;
    p.spin = (angular_velocity_min + (angular_velocity_max - angular_velocity_min) * _rand()) * deg;
    p.alive = true;
    p.age = 0;
    p.life = std::max(lifetime * (1 - lifetime_randomness * _rand()), 1e-3f);
    p.scale = scale_min + (scale_max - scale_min) * _rand();
    p.damping = damping_min + (damping_max - damping_min) * _rand();
    if (local_coords) {
        p.pos = off;
        p.vel = d * speed;
    } else {
        p.pos = g.point(off);
        p.vel = g.dir(d).normalized() * speed;
    }
}

void Particles::process(double delta) {
    if (!started_) {
        if (!emitting) return;
        restart();
    }
    _step(float(delta));
}

void Particles::_step(float dt) {
    int n = int(parts_.size());
    if (n != std::max(amount, 0)) { restart(); n = int(parts_.size()); }
    // Particles of a cycle are released evenly over the lifetime, or all at once with explosiveness 1.
    double span = lifetime * (1.0 - std::clamp(explosiveness, 0.f, 1.f));
    cycle_ += dt;
    if (emitting && n > 0) {
        int due = span <= 1e-6 ? n : int(std::min(double(n), std::floor(cycle_ / span * n) + 1));
        // (No wrap without a length: fmod by zero would leave the cycle clock NaN for good.)
        if (!one_shot && lifetime > 0 && cycle_ >= lifetime) {
            cycle_ = std::fmod(cycle_, double(lifetime));
            emitted_ = 0;
            due = span <= 1e-6 ? n : int(std::floor(cycle_ / span * n) + 1);
        }
        due = std::min(due, n);
        while (emitted_ < due) {
            Particle& p = parts_[emitted_ % n];
            _spawn(p);
            ++emitted_;
        }
        if (one_shot && emitted_ >= n) emitting = false;
    }
    for (auto& p : parts_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) { p.alive = false; continue; }
        p.vel += gravity * dt;
        if (p.damping > 0) {
            float sp = p.vel.length();
            float ns = std::max(sp - p.damping * dt, 0.f);
            p.vel = sp > 0 ? p.vel * (ns / sp) : p.vel;
        }
        p.pos += p.vel * dt;
        p.angle += p.spin * dt;
    }
}

// The value of a piecewise-linear curve of (age fraction, value) points at t; held flat past either end.
template <class T, class Lerp>
static T curve_at(const std::vector<std::pair<float, T>>& pts, float t, Lerp lerp) {
    if (t <= pts.front().first) return pts.front().second;
    for (size_t i = 1; i < pts.size(); ++i) {
        if (t <= pts[i].first) {
            float a = pts[i - 1].first, b = pts[i].first;
            return lerp(pts[i - 1].second, pts[i].second, b > a ? (t - a) / (b - a) : 1.f);
        }
    }
    return pts.back().second;
}

Color Particles::color_at(float t) const {
    if (color_ramp.empty()) return color;
    return color * curve_at(color_ramp, t, [](Color a, Color b, float u) { return a.lerp(b, u); });
}

float Particles::scale_at(float t) const {
    if (scale_curve.empty()) return 1.f;
    return curve_at(scale_curve, t, [](float a, float b, float u) { return a + (b - a) * u; });
}

void Particles::build_quads(const Mat4& cam, SurfaceArrays& out) const {
    Vec3 right = cam.dir({1, 0, 0}).normalized(), up = cam.dir({0, 1, 0}).normalized(), back = cam.dir({0, 0, 1}).normalized();
    Mat4 g = local_coords ? global_matrix() : Mat4();
    Vec2 size = draw_size();
    // In the order of emission: the oldest first.
    auto& order = order_;
    order.clear();
    for (auto& p : parts_)
        if (p.alive) order.push_back(&p);
    // Equal ages keep their slot order (the pointers run in slot order).
    std::sort(order.begin(), order.end(), [](const Particle* a, const Particle* b) { return a->age != b->age ? a->age > b->age : a < b; });
    for (const Particle* pp : order) {
        const Particle& p = *pp;
        float t = p.age / p.life;
        float s = p.scale * scale_at(t);
        Vec3 c = g.point(p.pos);
        float ca = std::cos(p.angle), sa = std::sin(p.angle);
        Vec3 r2 = right * ca + up * sa, u2 = up * ca - right * sa;
        Vec3 rx = r2 * (size.x * 0.5f * s), uy = u2 * (size.y * 0.5f * s);
        Color col = color_at(t);
        uint32_t b = uint32_t(out.vertices.size());
        Vec3 corners[4] = {c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy};
        Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k) {
            out.vertices.push_back(corners[k]);
            out.normals.push_back(back);
            out.colors.push_back(col);
            out.uv.push_back(uvs[k]);
        }
        out.indices.insert(out.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
}

}  // namespace velmora
