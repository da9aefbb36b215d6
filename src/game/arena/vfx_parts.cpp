// The effects layer's move effects: playing a recipe half, the 26 effect parts and the hit impact.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "game/arena/vfx.h"
#include "game/director/game.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"

namespace velmora {

// Builds the look of a move from named parts and the look of a hit from its tier. A recipe half
// gives a list of tokens, and each one goes through a single chain of cases that spawns meshes,
// flares or particles; an unknown token draws nothing. Meshes are created first, turned if needed,
// then registered with a kind of motion, a lifetime and the end values of that motion. The hit
// impact doesn't use the recipes' parts: it layers pieces directly, and stronger tiers add to what
// weaker ones show.
void Vfx::play(const std::string& name, int phase, Vec3 pos, int dir, Color col, bool big) {
    for (const std::string& token : VfxRecipes::parts(name, phase)) _part(token, pos, dir, col, big);
}

void Vfx::impact(Vec3 pos, Color col, const std::string& tier, int dir, bool counter) {
    const TierLook t = VfxRecipes::tier(tier);
    const double b = t.impact;
    _flare_piece("fx_star", pos, lighten(col, 0.45), t.star, 0.14, 0.4, 1.25, 1.0);
    _flare_piece("flare_01", pos, col, 1.4 * b, 0.2, 0.5, 1.2, 0.8);
    _tparticles(pos, lighten(col, 0.2), "spark_04", t.sparks, t.speed, 0.16, {0, -8, 0}, 0.35);
    // Tiers add up from here: light keeps just the star, flare and sparks, the others gain a ring,
    // heavy and above smoke, special and super a cross, and super a second ring plus one on the
    // floor. A tier name not listed still counts as more than light.
    if (tier != "light") {
        const double r = t.ring;
        // A wider ring is given more time so it doesn't seem to jump: r = 3 lasts 0.22 + 0.12 =
        // 0.34.
        _flare_piece("fx_ring", pos, lighten(col, 0.3), 1.0, 0.22 + 0.04 * r, 0.3, r, 0.9);
        // A direction of 0 means the hit has no side, so the streak is left out.
        if (dir != 0)
            _slash("fx_speed", pos + Vec3{0.45f * float(dir), 0, 0}, lighten(col, 0.35), 1.5 * b, 0.55 * b, dir, 0.16,
                   0.0, 0.0);
    }
    if (tier == "heavy" || tier == "special" || tier == "super")
        _tparticles(pos, {0.75f, 0.7f, 0.65f}, "smoke_04", 6, 1.2, 0.7 * b, {0, 0.4f, 0}, 0.7, 180.0, UP, false);
    if (tier == "special" || tier == "super")
        _flare_piece("fx_cross", pos, lighten(col, 0.55), 1.5 * b, 0.2, 0.5, 1.4, 1.0);
    if (tier == "super") {
        _flare_piece("fx_ring", pos, col, 1.0, 0.4, 0.5, 5.0, 0.7);
        _floor_ring({pos.x, 0.04f, 0.2f}, lighten(col, 0.2), 3.2, 0.45);
    }
    // Independent of the tier, so even a light counter gets the full gold mark.
    if (counter) {
        _flare_piece("fx_cross", pos + Vec3{0, 0, 0.05f}, GOLD, 2.0, 0.3, 0.4, 1.5, 1.0);
        _flare_piece("fx_ring", pos, GOLD, 1.0, 0.3, 0.3, 2.4, 0.9);
        _tparticles(pos, GOLD, "spark_01", 14, 6.0, 0.2, {0, -6, 0}, 0.45);
    }
}

void Vfx::_part(const std::string& p, Vec3 pos, int dir, Color col, bool big) {
    const double s = big ? 1.6 : 1.0;
    const float fd = dir < 0 ? -1.f : 1.f;
    // The fraction is cut off, not rounded: a big effect turns 22 into 35 and 28 into 44.
    auto count = [&](int n) { return int(double(n) * s); };
    auto torus = [&](float inner, float outer) {
        char key[40];
        // The sizes are part of the key, so different rings get different meshes. Radii that agree
        // to two decimals would share one key, and a finer size would need more digits.
        const int n = std::snprintf(key, sizeof key, "torus:%.2f:%.2f", inner, outer);
        return _prim(std::string_view(key, size_t(n)), [&] { return Mesh::torus(inner, outer, 32, 8); });
    };
    auto sphere = [&](float r) {
        char key[32];
        const int n = std::snprintf(key, sizeof key, "sphere:%.3f", r);
        return _prim(std::string_view(key, size_t(n)), [&] { return Mesh::sphere(r, 2 * r, 16, 8); });
    };
    auto grow = [&](MeshInstance* n, double life, double s0, double s1) {
        PieceData d;
        d.s0 = s0;
        d.s1 = s1;
        _add(n, Kind::grow, life, d);
    };
    auto turned = [&](MeshInstance* n, Vec3 euler, Vec3 base_scale = {1, 1, 1}) {
        // Works only on a piece that already has a slot, so it wraps the result of _mesh and runs
        // before the piece is registered. The scale goes into the slot as well as onto the node,
        // which keeps flattened shapes such as the moon on record.
        Slot& sl = _slot_of(n);
        sl.base_scale = base_scale;
        n->scale = base_scale;
        _set_euler(sl, euler);
        return n;
    };

    if (p == "sparks") {
        _tparticles(pos, lighten(col, 0.25), "spark_01", count(22), 7.0 * s, 0.22, {0, -9, 0}, 0.45);
        _flare_piece("flare_01", pos, col, 1.2 * s, 0.18, 0.5, 1.3, 0.8);
    } else if (p == "embers") {
        _tparticles(pos, {1.0f, 0.55f, 0.15f}, "flame_02", count(18), 2.5, 0.35, {0, 3.5f, 0}, 1.0);
        _tparticles(pos, {1.0f, 0.75f, 0.3f}, "light_01", count(14), 3.0, 0.12, {0, 4.0f, 0}, 1.2);
    } else if (p == "droplets") {
        // Water keeps its own blue whatever colour the move has, and is thrown forward and up
        // before the strong pull brings it down.
        _tparticles(pos, {0.5f, 0.82f, 1.0f}, "circle_05", count(28), 5.0, 0.12, {0, -12, 0}, 0.7, 70.0,
                    {fd, 0.6f, 0});
        _flare_piece("twirl_01", pos, {0.5f, 0.85f, 1.0f}, 1.0 * s, 0.35, 0.4, 1.4, 0.7);
    } else if (p == "leaves") {
        _particles(pos, {0.45f, 0.9f, 0.35f}, count(20), 3.0, _quad(0.12, 0.06), {0, -1.5f, 0}, 1.2);
    } else if (p == "feathers") {
        _particles(pos, {0.97f, 0.97f, 1.0f}, count(18), 3.0, _quad(0.05, 0.18), {0, -0.8f, 0}, 1.4);
    } else if (p == "dust") {
        _tparticles({pos.x, 0.15f, pos.z}, DUST, "smoke_07", count(14), 2.2, 0.8, {0, 0.5f, 0}, 1.0, 80.0, UP, false);
    } else if (p == "burst_up") {
        auto box = _prim("box:0.04:0.3", [] { return Mesh::box({0.04f, 0.3f, 0.04f}); });
        _particles(pos, col, count(16), 8.0, box, {0, -6, 0}, 0.5, 25.0);
    } else if (p == "ring") {
        // Lies just above the floor whatever the height of pos. The small ring below stays at pos,
        // and ring_v is turned upright.
        grow(_mesh(torus(0.42f, 0.5f), {pos.x, 0.05f, pos.z}, col, 0.8), 0.45, 0.3, 3.2 * s);
    } else if (p == "ring_small") {
        grow(_mesh(torus(0.42f, 0.5f), pos, col, 0.8), 0.45, 0.3, 1.0 * s);
    } else if (p == "ring_v") {
        grow(turned(_mesh(torus(0.42f, 0.5f), pos, col, 0.8), {0, 0, PI_F / 2}), 0.45, 0.3, 3.2 * s);
    } else if (p == "pillar") {
        auto cyl = _prim("cyl:0.5:0.6:6", [] { return Mesh::cylinder(0.5f, 0.6f, 6.0f, 24, false); });
        // The cylinder is 6 tall and centred, so a height of 3 stands its foot on the floor.
        _add(_mesh(cyl, {pos.x, 3.0f, pos.z}, col, 0.45), Kind::rise, 0.9);
    } else if (p == "arc") {
        // The starting roll of -1.2 equals a0 below, so the swipe begins where the piece is first
        // drawn. A change to one needs the same change to the other.
        MeshInstance* n = turned(_mesh(torus(0.95f, 1.05f), pos + Vec3{0, 0.3f, 0.15f}, col, 0.8),
                                 {PI_F / 2, 0, -1.2f * fd}, {1, 1, 0.35f});
        PieceData d;
        d.a0 = -1.2 * fd;
        d.a1 = 1.4 * fd;
        _add(n, Kind::swipe, 0.3, d);
        _slash("slash_03", pos + Vec3{0, 0.3f, 0}, lighten(col, 0.2), 2.4 * s, 2.4 * s, dir, 0.3, -1.0 * fd, 1.0 * fd);
    } else if (p == "claws") {
        for (float dy : {-0.16f, 0.f, 0.16f})
            _slash("slash_01", pos + Vec3{0, dy, 0}, lighten(col, 0.3), 1.2 * s, 0.35, dir, 0.25, 0.9 * fd, -0.5 * fd);
    } else if (p == "fists") {
        // Five fists spread from -0.24 to 0.24 around pos, starting behind it and flying through.
        // Lifetimes from 0.25 to 0.37 make them vanish one after another.
        for (int i = 0; i < 5; ++i) {
            MeshInstance* n = _mesh(sphere(0.09f), pos + Vec3{-0.4f * fd, 0.12f * float(i - 2), 0.2f}, col, 0.85);
            PieceData d;
            d.v = {9.f * fd, 0, 0};
            _add(n, Kind::fly, 0.25 + 0.03 * i, d);
        }
    } else if (p == "clones") {
        auto cap = _prim("capsule:0.22:1.7", [] { return Mesh::capsule(0.22f, 1.7f, 16, 4); });
        // The copies trail behind at 0.45, 0.9 and 1.35, each fainter than the one before (0.3,
        // 0.23, 0.16) but kept a little longer.
        for (int i = 0; i < 3; ++i)
            _add(_mesh(cap, {pos.x - 0.45f * float(i + 1) * fd, 0.9f, -0.1f}, col, 0.3 - 0.07 * i), Kind::hold,
                 0.4 + 0.08 * i);
    } else if (p == "cloud") {
        for (int i = 0; i < 5; ++i)
            grow(_mesh(sphere(0.35f), {pos.x + 0.35f * float(i - 2), 0.25f + 0.1f * std::sin(float(i)), 0.1f},
                       {1, 1, 1}, 0.35),
                 0.8, 0.6, 1.3);
    } else if (p == "spiral") {
        for (int i = 0; i < 10; ++i) {
            // Ten steps of 0.7 radians reach 6.3 at the last sphere, about one full turn.
            const float a = 0.7f * float(i);
            MeshInstance* n =
                _mesh(sphere(0.07f), pos + Vec3{0.4f * std::cos(a), 0.12f * float(i), 0.4f * std::sin(a)}, col, 0.9);
            PieceData d;
            d.v = {0, 4, 0};
            _add(n, Kind::fly, 0.5, d);
        }
    } else if (p == "charge") {
        grow(_mesh(sphere(0.5f), pos, col, 0.55), 0.6, 0.2, 1.0);
    } else if (p == "sphere") {
        grow(_mesh(sphere(0.5f), pos, col, 0.55), 0.6, 0.5, 2.4 * s);
    } else if (p == "taiji") {
        auto disc = _prim("cyl:0.7:0.7:0.02", [] { return Mesh::cylinder(0.7f, 0.7f, 0.02f, 32, true); });
        grow(turned(_mesh(disc, pos, col, 0.55), {PI_F / 2, 0, 0}), 0.6, 0.5, 1.6 * s);
    } else if (p == "moon") {
        grow(turned(_mesh(torus(0.7f, 0.9f), pos, {0.95f, 0.9f, 0.7f}, 0.55), {PI_F / 2, 0, 0}, {1, 1, 0.3f}), 0.8,
             0.5, 1.6 * s);
    } else if (p == "hands") {
        for (int i = 0; i < 8; ++i) {
            // The angles run from 27 to 153 degrees, which fans the hands evenly in an arch above
            // pos and slightly behind it in depth.
            const float a = PI_F * (0.15f + 0.1f * float(i));
            grow(_mesh(_quad(0.22, 0.32), pos + Vec3{-0.9f * fd * std::cos(a), 0.6f + 0.9f * std::sin(a), -0.2f}, col,
                       0.55),
                 0.7, 0.3, 1.2);
        }
    } else if (p == "bolt") {
        auto seg = _prim("box:0.06:0.75", [] { return Mesh::box({0.06f, 0.75f, 0.06f}); });
        // The bolt starts at a height of 4 and ignores pos.y. Six steps of 0.7 bring it to -0.2,
        // just under the floor, so no gap shows at the bottom.
        double x = pos.x, y = 4.0;
        for (int i = 0; i < 6; ++i) {
            const double nx = x + rng_.randf_range(-0.3, 0.3);
            MeshInstance* n = _mesh(seg, {float((x + nx) / 2), float(y - 0.35), pos.z}, {0.85f, 0.9f, 1.0f}, 1.0);
            // Leans the segment from x at its top to nx at its bottom. At 0.75 long for a step of
            // 0.7, neighbours overlap and the line looks unbroken.
            turned(n, {0, 0, float(std::atan2(nx - x, 0.7))});
            _add(n, Kind::hold, 0.25);
            x = nx;
            y -= 0.7;
        }
    } else if (p == "quake") {
        // The layer can run without a game, and then only the dust is drawn. Taking the larger
        // shake keeps a stronger one already under way from being cut down.
        if (game) {
            game->shake = std::max(game->shake, 0.3);
            game->_crack({pos.x, 0.013f, 0.f}, false);
        }
        _part("dust", pos, dir, col, big);
    } else if (p == "mountain") {
        auto rock = _prim("prism:1.6:1.8:1.2", [] { return Mesh::prism({1.6f, 1.8f, 1.2f}); });
        MeshInstance* n = _mesh(rock, {pos.x + 0.4f * fd, 7.0f, 0.f}, {0.85f, 0.7f, 0.3f}, 1.0);
        Slot& sl = _slot_of(n);
        // The one lit piece: it lands in the arena's light and throws a shadow.
        StandardMaterial& m = *sl.mat;
        m.unshaded = false;
        m.transparency = Transparency::Disabled;
        m.blend = BlendMode::Mix;
        m.cull = CullMode::Back;
        m.albedo = {0.85f, 0.7f, 0.3f, 1.f};
        m.emission_enabled = true;
        m.emission = {1.0f, 0.75f, 0.2f};
        m.emission_energy = 0.6f;
        m.roughness = 0.7f;
        m.render_priority = 0;
        sl.family = false;
        n->cast_shadow = true;
        n->layers = 1;
        PieceData d;
        d.y0 = 7.0;
        // Half the rock's height of 1.8, so it comes to rest with its base on the floor. The drop
        // starts at 7.0, the same height the mesh was placed at.
        d.y1 = 0.9;
        _add(n, Kind::drop, 0.7, d);
    } else if (p == "flash") {
        _flare_piece("star_06", pos, lighten(col, 0.5), 2.0, 0.3, 0.3, 1.6, 1.0);
    }
}

}  // namespace velmora
