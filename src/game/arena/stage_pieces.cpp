// The arena kit's last third: mist banks, paper lanterns, pagoda roofs, temple pillars, flickering
// lights and the random scatter of model props with its keep-clear zone.
#include <cmath>

#include "game/arena/stage.h"
#include "platform/render/light.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"

namespace velmora {

// Builds an arena's smaller set pieces from the stage's shared helpers. Roofs, pillars and plain
// lanterns are fixed shapes put down through _box, _cyl and _sph, while _lantern_node adds a node
// of its own to _content and hands it to _breakable. _flicker leaves a callback in _anims that
// goes on changing the lights after the build. _glb_scatter draws from the shared _rng, so the
// order of calls and draws decides the layout.
Particles* Stage::_mist(Vec3 center, Vec3 ext, Color col, int amount, double size) {
    return _ptc("smoke_07", amount, 14.0, center, ext, {1, 0, 0}, 10.0, 0.15, 0.4, {0, 0, 0}, col, 0.7 * size, size, false,
                0.35, 8.0);
}

void Stage::_lantern(Vec3 c, double r, Color col, double energy) {
    const float f = float(r);
    const MaterialPtr gold = _cm({0.8f, 0.6f, 0.15f, 1}, 0.4, 0.6);
    _sph(c, {f, 1.12f * f, f}, _em(col, energy), 8, false);
    _cyl(c + Vec3{0, 1.05f * f, 0}, 0.38 * r, 0.16 * r, gold, -1, 8, false);
    _cyl(c + Vec3{0, -1.2f * f, 0}, 0.3 * r, 0.14 * r, gold, -1, 8, false);
    _box(c + Vec3{0, -1.9f * f, 0}, {0.02f, f, 0.02f}, _cm({0.8f, 0.1f, 0.05f, 1}), 0, false);
}

MeshInstance* Stage::_lantern_node(Vec3 c, double r, Color col) {
    // Without a content node nothing is built, so callers must allow for a null result.
    if (!_content) return nullptr;
    auto* mi = _content->add<MeshInstance>(Mesh::sphere(float(r), float(2.3 * r), 10, 6), "Lantern");
    mi->position = c;
    mi->material_override = _em(col, 2.4);
    mi->cast_shadow = false;
    _breakable(mi, col);
    return mi;
}

void Stage::_pagoda_roof(Vec3 c, double w, double d, double h, const MaterialPtr& mat, const MaterialPtr& trim,
                         double over) {
    const double hw = w / 2 + over, hd = d / 2 + over;
    _roof(c, w, d, h, over, mat, true);
    // The 0.14 high trim is centred here, so its top stands 0.01 above the eaves.
    const float by = c.y - 0.06f;
    _box({c.x, by, float(c.z + hd)}, {float(2 * hw), 0.14f, 0.1f}, trim, 0, false);
    _box({c.x, by, float(c.z - hd)}, {float(2 * hw), 0.14f, 0.1f}, trim, 0, false);
    _box({float(c.x + hw), by, c.z}, {0.1f, 0.14f, float(2 * hd)}, trim, 0, false);
    _box({float(c.x - hw), by, c.z}, {0.1f, 0.14f, float(2 * hd)}, trim, 0, false);
    for (int sx : {-1, 1}) {
        for (int sz : {-1, 1}) {
            const Vec3 corner = c + Vec3{float(sx * hw), 0.1f, float(sz * hd)};
            const Vec3 dv = Vec3{float(sx), 0, float(sz)}.normalized();
            // Turns the box's long x axis outward along the corner's diagonal: sx = 1, sz = 1
            // gives -45 degrees. The last argument then lifts the outer end, 28 degrees first and
            // 55 for the tip.
            const double yaw = std::atan2(-double(sz), double(sx)) * 180.0 / 3.14159265358979323846;
            _box(corner + dv * 0.38f + Vec3{0, 0.22f, 0}, {1.1f, 0.12f, 0.26f}, trim, yaw, false, 0, 28);
            _box(corner + dv * 0.9f + Vec3{0, 0.62f, 0}, {0.5f, 0.1f, 0.2f}, trim, yaw, false, 0, 55);
        }
    }
    // The ridge is as long as the sides differ: 24 by 4 gives 20.2, while a square roof gets the
    // least length, 0.3.
    const float len = float(std::max(0.3, std::fabs(w - d) + 0.2));
    const Vec3 cap_c{c.x, float(c.y + h + 0.07), c.z};
    if (w > d) _box(cap_c, {len, 0.16f, 0.3f}, trim, 0, false);
    else _box(cap_c, {0.3f, 0.16f, len}, trim, 0, false);
}

void Stage::_pillar(double x, double z, double h, double r, const MaterialPtr& mat, const MaterialPtr& base_m,
                    const MaterialPtr& cap_m) {
    const float fx = float(x), fz = float(z);
    _cyl({fx, 0, fz}, 1.35 * r, 0.22, base_m, 1.2 * r, 10, true);
    // Each piece starts where the one below ends: for h = 3.9 the shaft runs from 0.22 to 3.67 and
    // the cap ends at 3.9. Keep h above 0.45, or the shaft has no height.
    _cyl({fx, 0.22f, fz}, r, h - 0.45, mat, 0.92 * r, 12, true);
    _cyl({fx, float(h - 0.23), fz}, 1.3 * r, 0.23, cap_m, 1.45 * r, 10, true);
}

void Stage::_flicker(const std::vector<OmniLight*>& lights, double base, double amt) {
    for (auto* l : lights)
        if (l) l->energy = float(base);
    // The callback copies the list but owns no light, so each must still exist whenever it runs.
    _anims.push_back([lights, base, amt](double t, double) {
        for (size_t i = 0; i < lights.size(); ++i) {
            OmniLight* l = lights[i];
            if (!l || l->is_queued_for_deletion()) continue;
            const double k = double(i);
            // The two half-weight sines keep energy within base * (1 ± amt), so 1.4 and 0.2 give
            // 1.12 to 1.68. The list index shifts the phase, so neighbours don't pulse together.
            l->energy = float(base * (1.0 + amt * (0.5 * std::sin(9.0 * t + 1.7 * k) + 0.5 * std::sin(23.0 * t + k))));
        }
    });
}

void Stage::_glb_scatter(const std::string& kit, const std::vector<std::string>& names, int n, Vec2 xr, Vec2 zr, Vec2 sr,
                         const MaterialPtr& mat, bool keep_clear, bool cast) {
    // Also keeps the modulo below from dividing by zero.
    if (names.empty()) return;
    for (int i = 0; i < n; ++i) {
        const double x = _rng.randf_range(xr.x, xr.y);
        const double z = _rng.randf_range(zr.x, zr.y);
        // The fighting floor and the view in front of it stay clear.
        if (keep_clear && z > -1.6 && std::fabs(x) < 9.5) continue;
        const std::string& nm = names[_rng.next_u32() % names.size()];
        const double yaw = _rng.randf_range(0.0, 360.0);
        const float s = float(_rng.randf_range(sr.x, sr.y));
        _glb(kit, nm, {float(x), 0, float(z)}, yaw, {s, s, s}, mat, cast);
    }
}

}  // namespace velmora
