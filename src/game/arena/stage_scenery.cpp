// Shared scenery of the arenas: the painted textures, foliage cards, side walls, outer ground, the
// falling and rising particle presets and the moon-gate wall.
#include <cmath>

#include "game/arena/arena_shaders.h"
#include "game/arena/stage.h"
#include "platform/io/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/particles.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace velmora {

namespace {
constexpr double PI = 3.14159265358979323846;
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double smoothstep(double a, double b, double x) {
    const double t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}
}  // namespace

void Stage::_dot2(Image& img, Vec2 c, double radius, Color col) {
    const int x0 = int(c.x - radius - 1), y0 = int(c.y - radius - 1), span = int(2 * radius) + 3;
    for (int y = std::max(0, y0); y < std::min(img.height(), y0 + span); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x0 + span); ++x) {
            const double dx = x - c.x, dy = y - c.y;
            if (dx * dx + dy * dy <= radius * radius) img.set_pixel(x, y, col);
        }
}

std::shared_ptr<Texture> Stage::_gen_tex(const std::string& name) {
    const std::string key = "gen_" + name;
    if (auto it = _texs.find(key); it != _texs.end() && it->second.tex) return it->second.tex;
    Image img;
    if (name == "leaf") {
        img = Image(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double u = (x - 15.5) / 15, v = (y - 15.5) / 7;
                const double taper = 1 - 0.55 * std::fabs(u), d = v / std::max(taper, 0.2);
                const double a = clamp01((1 - std::sqrt(0.6 * u * u + d * d)) * 4);
                const float g = float(0.75 + 0.25 * (1 - std::fabs(v)));
                img.set_pixel(x, y, {g, g, g, float(a)});
            }
    } else if (name == "bleaf") {
        img = Image(128, 128);
        Rng r(3);
        for (int b = 0; b < 16; ++b) {
            const double angle = -PI / 2 + r.randf_range(-1.25, 1.25);
            const double L = r.randf_range(38, 60);
            for (int s = 0; s < int(L); ++s) {
                const double t = s / L;
                const Vec2 p{float(64 + std::cos(angle + 0.35 * t) * 1.5 * s), float(120 + std::sin(angle + 0.35 * t) * 1.5 * s)};
                _dot2(img, p, 5 * std::sin(PI * t) + 0.6, {float(0.55 + 0.45 * t), float(0.7 + 0.3 * t), 0.5f, 1});
            }
        }
    } else if (name == "shaft") {
        img = Image(32, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 32; ++x) {
                // Only the middle of the beam: its outer tenths on each side held under 1 % of its light.
                const double u = 1 - std::fabs(((x + 0.5) / 16 - 1) * SHAFT_CROP), v = y / 127.0;
                const double a = std::pow(clamp01(u), 2) * smoothstep(0, 0.18, v) * (1 - smoothstep(0.5, 1, v));
                img.set_pixel(x, y, {1, 1, 1, float(a)});
            }
    } else if (name == "kelp") {
        img = Image(16, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 16; ++x) {
                const double a = clamp01((1 - std::fabs((x - 7.5) / 7.5)) * 3);
                img.set_pixel(x, y, {float(0.6 + 0.4 * (1 - y / 64.0)), 1, 0.7f, float(a)});
            }
    } else {
        img = Image(8, 8, {1, 1, 1, 1});
    }
    auto t = Texture::from_image(std::move(img));
    t->filter = true;
    t->mipmaps = true;
    _texs[key].tex = t;
    return t;
}

MaterialPtr Stage::_card_mat(const std::string& name, Color tint) {
    char key[160];
    std::snprintf(key, sizeof key, "card|%s|%s", name.c_str(),
                  (num_text(tint.r) + "," + num_text(tint.g) + "," + num_text(tint.b) + "," + num_text(tint.a)).c_str());
    std::shared_ptr<ShaderMaterial> m;
    if (auto it = _mats.find(key); it != _mats.end()) {
        m = std::static_pointer_cast<ShaderMaterial>(it->second);
    } else {
        // Lit in the card shader's own code: hundreds of cut-out cards overlap in a canopy, and the
        // renderer's full surface model on each of their pixels cost a grove a sixth of its frame.
        auto& e = _texs["shader|card"];
        if (!e.shader) e.shader = ArenaShaders::make_card();
        m = std::make_shared<ShaderMaterial>(e.shader);
        m->set_param("albedo_tex", _gen_tex(name));
        m->set_param("tint", tint);
        _mats[key] = m;
    }
    // The sky of this build lights it (a cached card may have been made under another sky).
    m->set_param("sky_up", _sky_up);
    m->set_param("sky_down", _sky_down);
    return m;
}

void Stage::_boundary(const MaterialPtr& mat, double h, double w, const MaterialPtr& cap) {
    for (int s : {-1, 1}) {
        const float x = float(s * (WALL_X + w / 2));
        _box({x, float(h / 2), 0}, {float(w), float(h), 3.2f}, mat, 0, true);
        if (cap) _box({x, float(h + 0.1), 0}, {float(w + 0.25), 0.2f, 3.45f}, cap, 0, true);
    }
}

void Stage::_outer(const MaterialPtr& mat, double y, double size) {
    // Drawn after the other opaque scenery: most of it lies under the floor slabs, and the software
    // rasteriser then skips those pixels instead of shading them twice. What shows of it lies beyond the
    // slabs, far from the fight camera however near the huge box comes: drawn without its bumps.
    const MaterialPtr m = _far_detail(mat);
    if (m) m->render_priority = -1;
    _box({0, float(y - 0.5), 0}, {float(size), 1, float(size)}, m, 0, false);
}

Particles* Stage::_fall(const std::string& texture, int amount, Vec3 centre, Vec3 extents, Color colour, double size,
                        double vel, double wind, double life, double spin, bool additive) {
    return _ptc(texture, amount, life, centre, extents, {0, -1, 0}, 20, 0.5 * vel, vel,
                {float(wind), float(-0.15 * vel), 0}, colour, 0.7 * size, size, additive, 0.12, spin);
}

Particles* Stage::_rise(const std::string& texture, int amount, Vec3 centre, Vec3 extents, Color colour, double size,
                        double vel, double life, bool additive, double grav_y) {
    return _ptc(texture, amount, life, centre, extents, {0, 1, 0}, 25, 0.5 * vel, vel, {0.1f, float(grav_y), 0}, colour,
                0.6 * size, size, additive, 0.3, 40);
}

Vec2 Stage::_rect_hit(double angle, double hw, double up, double down) {
    const double dx = std::cos(angle), dy = std::sin(angle);
    double t = 1e9;
    if (std::fabs(dx) > 0.00001) t = std::min(t, hw / std::fabs(dx));
    if (dy > 0.00001) t = std::min(t, up / dy);
    else if (dy < -0.00001) t = std::min(t, down / -dy);
    return {float(dx * t), float(dy * t)};
}

void Stage::_moon_gate(Vec3 c, double r, double hw, double top, double th, const MaterialPtr& mat, const MaterialPtr& rim) {
    MeshBuilder mb;
    mb.begin();
    const float zf = float(c.z + th / 2), zb = float(c.z - th / 2);
    auto put = [&](Vec3 v, Vec3 n, Vec2 uv) {
        mb.set_normal(n);
        mb.set_uv(uv);
        mb.add_vertex(v);
    };
    const int STEPS = 40;
    for (int i = 0; i < STEPS; ++i) {
        const double a0 = 2 * PI * i / STEPS, a1 = 2 * PI * (i + 1) / STEPS;
        const Vec2 p0{float(std::cos(a0) * r), float(std::sin(a0) * r)}, p1{float(std::cos(a1) * r), float(std::sin(a1) * r)};
        const Vec2 q0 = _rect_hit(a0, hw, top - c.y, c.y), q1 = _rect_hit(a1, hw, top - c.y, c.y);
        auto at = [&](Vec2 p, float z) { return Vec3{c.x + p.x, c.y + p.y, z}; };
        auto uv = [](Vec2 p) { return p * 0.5f; };
        // Front face (+z), then the back face wound the other way.
        for (Vec2 p : {p0, q0, q1, p0, q1, p1}) put(at(p, zf), {0, 0, 1}, uv(p));
        for (Vec2 p : {p0, q1, q0, p0, p1, q1}) put(at(p, zb), {0, 0, -1}, uv(p));
        // The opening's inner surface, facing the circle's centre.
        const Vec3 n0 = Vec3{-p0.x, -p0.y, 0}.normalized(), n1 = Vec3{-p1.x, -p1.y, 0}.normalized();
        const Vec3 f0 = at(p0, zf), b0 = at(p0, zb), b1 = at(p1, zb), f1 = at(p1, zf);
        put(f0, n0, {f0.x, f0.z});
        put(b0, n0, {b0.x, b0.z});
        put(b1, n1, {b1.x, b1.z});
        put(f0, n0, {f0.x, f0.z});
        put(b1, n1, {b1.x, b1.z});
        put(f1, n1, {f1.x, f1.z});
    }
    _add(mb.commit(), Mat4(), _two_sided(mat), true);
    char key[64];
    std::snprintf(key, sizeof key, "torus|%.4f", r);
    auto ring = _unit_mesh(key, [r] { return Mesh::torus(float(r - 0.06), float(r + 0.16), 32, 8); });
    const Mat4 flat = Mat4::rotation(Quat::axis_angle({1, 0, 0}, float(PI / 2)));
    for (float z : {zf, zb}) _add(ring, Mat4::translation({c.x, c.y, z}) * flat, rim, false);
}

}  // namespace velmora
