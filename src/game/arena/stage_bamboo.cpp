// The whispering bamboo grove: a misty grove with swaying stalks, light shafts and fireflies.
#include <cmath>

#include "game/arena/stage.h"
#include "platform/render/material.h"

namespace velmora {

namespace {
// A stalk of unit foot radius and height standing on its origin, with rings along its height so that
// the wind bends it rather than tilting it whole.
std::shared_ptr<Mesh> ringed_cylinder(float top_ratio, int sides, int rings) {
    SurfaceArrays a;
    for (int j = 0; j <= rings; ++j) {
        const float v = float(j) / float(rings), r = 1.f + (top_ratio - 1.f) * v;
        for (int i = 0; i <= sides; ++i) {
            const float u = float(i) / float(sides), lon = u * 6.2831853f;
            a.vertices.push_back({std::sin(lon) * r, v, std::cos(lon) * r});
            a.normals.push_back(Vec3{std::sin(lon), 0, std::cos(lon)});
            a.uv.push_back({u, 1.f - v});
        }
    }
    const uint32_t row = uint32_t(sides + 1);
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < sides; ++i) {
            const uint32_t k = uint32_t(j) * row + uint32_t(i), up = k + row;
            a.indices.insert(a.indices.end(), {k, k + 1, up, up, k + 1, up + 1});
        }
    auto m = std::make_shared<Mesh>();
    m->add_surface(PrimitiveType::Triangles, std::move(a));
    return m;
}
}  // namespace

void Stage::_st_bamboo() {
    // 1. Sky, dense green fog and the low sun.
    _sky("forest_grove", 0.9, 200, 0.5);
    _fog({0.56f, 0.68f, 0.5f, 1}, 0.032, 0.5, 0.05, 3.0);
    _light({-36, -48, 0}, {1.0f, 0.92f, 0.7f, 1}, 1.7, true);

    // 2. Surfaces.
    const MaterialPtr path = _tm("stone_pavers", 2.0, {1, 1, 1, 1}, 0.9);
    const MaterialPtr moss = _tm("forest_ground_04", 2.2, {1, 1, 1, 1}, 0.95);
    const MaterialPtr rock = _tm("mossy_rock", 2.0);
    const MaterialPtr stone = _tm("japanese_stone_wall", 1.4);

    // 3. A paved path along the fight line, moss behind and in front.
    _box({0, -0.25f, 0}, {18, 0.5f, 3.2f}, path, 0, false);
    _box({0, -0.25f, -3.0f}, {18, 0.5f, 2.8f}, moss, 0, false);
    _box({0, -0.25f, 7.0f}, {18, 0.5f, 10.8f}, moss, 0, false);
    _outer(moss);

    // 4. The grove.
    const auto bamboo_tex = _tex("tex/bamboo_wall_02_diff.jpg");
    const MaterialPtr green = _wind_mat(bamboo_tex, {0.62f, 0.8f, 0.4f, 1}, 0.1, true);
    const MaterialPtr yellow = _wind_mat(bamboo_tex, {0.9f, 0.85f, 0.42f, 1}, 0.1, true);
    const MaterialPtr node_ring = _cm({0.36f, 0.5f, 0.22f, 1}, 0.7);
    const MaterialPtr card_a = _card_mat("bleaf", {0.45f, 0.72f, 0.3f, 1});
    const MaterialPtr card_b = _card_mat("bleaf", {0.34f, 0.58f, 0.24f, 1});
    const auto stalk = _unit_mesh("stalk", [] { return ringed_cylinder(0.8f, 6, 6); });
    const auto ring = _unit_cyl(1.0, 6);
    const auto card = _unit_mesh("card", [] { return Mesh::quad({2.2f, 2.2f}); });
    _rng.seed_with(21);
    for (int i = 0; i < 190; ++i) {
        double x = _rng.randf_range(-26, 26), z = _rng.randf_range(-24, -3.4);
        if (i % 4 == 0) {
            // In front of the fight line only beside the walls, never between the camera and the fight.
            x = _rng.randf_range(-28, 28);
            z = _rng.randf_range(2.5, 14);
            if (std::fabs(x) < 7.5) continue;
        }
        const double h = _rng.randf_range(8, 13), r = _rng.randf_range(0.07, 0.13);
        const double lean_x = _rng.randf_range(-0.03, 0.03), lean_z = _rng.randf_range(-0.02, 0.02);
        const MaterialPtr mat = i % 7 == 0 ? yellow : green;
        // Tilted about the axis pointing away from the camera (-z) and about x.
        const Mat4 base = Mat4::translation({float(x), 0, float(z)}) *
                          Mat4::rotation(Quat::axis_angle({0, 0, -1}, float(3 * lean_x)) *
                                         Quat::axis_angle({1, 0, 0}, float(3 * lean_z)));
        _add(stalk, base * Mat4::scaling({float(r), float(h), float(r)}), mat, false);
        for (float y : {0.9f, 2.8f, 4.7f, 6.6f}) {
            if (y > h) break;
            _add(ring, base * Mat4::translation({0, y + 0.035f, 0}) * Mat4::scaling({float(1.15 * r), 0.07f, float(1.15 * r)}),
                 node_ring, false);
        }
        for (int c = 0; c < 3; ++c) {
            const double y = h - 0.4 - _rng.randf_range(0, 3.2);
            const double yaw = _rng.randf_range(0, 360), roll = _rng.randf_range(-20, 20);
            _add(card, base * _xf({0, float(y), 0}, yaw, {1, 1, 1}, 0, roll), c == 1 ? card_b : card_a, false);
        }
    }
    _flush();

    // 5. Side walls of mossy rock.
    _boundary(rock, 2.7, 1.0);

    // 6. Each side: tall rocks against the wall, a stone lantern, breakable props.
    const MaterialPtr core = _em({1.0f, 0.9f, 0.7f, 1}, 2.0);
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _glb("nature", "rock_tallA", {7.7f * sx, 0, 0.9f}, 40.0 * s, {2.6f, 2.8f, 2.6f}, rock);
        _glb("nature", "rock_tallC", {7.6f * sx, 0, -0.9f}, 110, {2.4f, 3.0f, 2.4f}, rock);
        const Vec3 p{4.1f * sx, 0, -4.2f};
        _box(p + Vec3{0, 0.1f, 0}, {0.6f, 0.2f, 0.6f}, stone);
        _cyl(p + Vec3{0, 0.2f, 0}, 0.12, 1.3, stone, 0.1, 8);
        _box(p + Vec3{0, 1.52f, 0}, {0.56f, 0.06f, 0.56f}, stone);
        for (float cx : {-0.22f, 0.22f})
            for (float cz : {-0.22f, 0.22f}) _box(p + Vec3{cx, 1.75f, cz}, {0.07f, 0.44f, 0.07f}, stone);
        _box(p + Vec3{0, 1.75f, 0}, {0.26f, 0.3f, 0.26f}, core, 0, false);
        _cyl(p + Vec3{0, 1.97f, 0}, 0.45, 0.38, stone, 0.0, 4);
        _small_prop("ph", "ceramic_vase_01", {6.1f * sx, 0, -1.2f}, 10, 2.6, {0.5f, 0.45f, 0.35f, 1});
        _small_prop("survival", "box", {5.8f * sx, 0, 1.0f}, 25, 3.0, {0.55f, 0.4f, 0.22f, 1});
    }

    // 7. Undergrowth.
    _glb_scatter("nature",
                 {"plant_bush", "plant_bushLarge", "plant_flatTall", "grass_large", "stone_smallA", "stone_smallB",
                  "stump_round", "log"},
                 70, {-24, 24}, {-14, 12}, {1.4f, 2.8f}, nullptr, true, false);

    // 8. A wooden bridge behind the line.
    _glb("nature", "bridge_wood", {0, 0, -7.5f}, 0, {2.6f, 2.6f, 2.6f});

    // 9. Light shafts through the canopy.
    for (int k = 0; k < 4; ++k) {
        const float fk = float(k);
        _shaft({-7 + 5 * fk, 11, -6 - fk}, {-4.2f + 5 * fk, 0, -1.5f - fk}, 2.4 + 0.4 * k, {1.0f, 0.92f, 0.7f, 0.28f}, 0.6,
               1.3 * k);
    }

    // 10. A mist bank behind the line, kept 9 m and more from the fight camera: a puff nearer than that
    // covers most of the picture, and the software rasteriser blends every one of its pixels. The
    // bank in front of the line is the fog's (a little thicker than the sky alone would ask).
    _mist({0, 1.2f, -6}, {18, 0.8f, 4}, {0.82f, 0.92f, 0.8f, 0.17f}, 10, 9.0);

    // 11. Falling leaves, 12. fireflies.
    _fall("leaf", 60, {0, 9, -3}, {14, 0.5f, 8}, {0.55f, 0.76f, 0.3f, 1}, 0.16, 0.7, 0.4, 14, 180);
    _fall("leaf", 30, {0, 8, 4}, {12, 0.5f, 4}, {0.92f, 0.84f, 0.36f, 1}, 0.15, 0.6, 0.35, 14, 180);
    _rise("circle_05", 40, {0, 0.5f, -3}, {14, 0.5f, 6}, {1.0f, 0.96f, 0.6f, 0.5f}, 0.07, 0.15, 8.0, true);

    // 13. One ridge with its mirrored copy.
    _ridge(-60, 110, -5, 26, {0.45f, 0.53f, 0.46f, 1}, 31, 0.04);
}

}  // namespace velmora
