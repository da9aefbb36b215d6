// The Dragon King's palace on the sea floor: caustic light on the sand, a red-and-teal palace with its
// pearl, coral and kelp all round, wrecks in the murk, light shafts, bubbles and circling fish.
#include <cmath>

#include "game/arena/arena_shaders.h"
#include "game/arena/stage.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/shader.h"

namespace velmora {

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;

// What a coral or kelp draw at (x, z) may not cover: the fight floor and the view in front of it.
bool on_the_floor(double x, double z) { return z > -1.8 && z < 9.0 && std::fabs(x) < 9.5; }
}  // namespace

void Stage::_coral(Vec3 p, Color col, double s) {
    const MaterialPtr m = _cm(col, 0.55);
    const auto branch = _unit_cyl(0.04 / 0.13, 6);
    for (int k = 0; k < 4; ++k) {
        const double g = 1.57 * k + p.x;
        const double h = (0.7 + 0.5 * std::fabs(std::sin(3 * g + p.z))) * s;
        const Vec3 c = p + Vec3{float(0.18 * s * std::cos(g)), float(h / 2), float(0.18 * s * std::sin(g))};
        // Tipped 18 degrees at most toward its own side, never turned: a positive turn about z leans
        // the top toward -x, so the x share takes the sign that makes the branch lean outward.
        const Quat tip = Quat::euler({float(std::sin(g) * 18 * DEG), 0.f, float(-std::cos(g) * 18 * DEG)});
        _add(branch, Mat4::translation(c) * Mat4::rotation(tip) * Mat4::scaling({float(0.13 * s), float(h), float(0.13 * s)}), m,
             false);
        const float r = float(0.1 * s);
        _sph(p + Vec3{float(0.32 * s * std::cos(g)), float(0.95 * h), float(0.32 * s * std::sin(g))}, {r, r, r}, m, 6, false);
    }
}

void Stage::_st_dragon_palace() {
    // 1. A teal gradient sky wholly under the sea fog, and a pale cyan sun from high above.
    _sky_color({0.01f, 0.15f, 0.22f, 1}, {0.04f, 0.35f, 0.42f, 1}, {0.01f, 0.1f, 0.16f, 1}, 0.9);
    _fog({0.05f, 0.36f, 0.42f, 1}, 0.045, 1.0);
    _light({-62, -20, 0}, {0.6f, 0.95f, 1.0f, 1}, 1.1, true);

    // 2. The caustic floor: a shader of its own made at every build, then the sand beyond it.
    auto caustic = std::make_shared<ShaderMaterial>(ArenaShaders::make_caustic());
    const auto sand_tex = _tex("tex/coral_ground_02_diff.jpg"), sand_nor = _tex("tex/coral_ground_02_nor.jpg");
    caustic->set_param("tex", sand_tex);
    caustic->set_param("nor", sand_nor);
    caustic->set_param("nor_on", sand_nor ? 1.f : 0.f);
    caustic->set_param("tint", Color{0.8f, 0.95f, 0.95f, 1});
    _box({0, -0.25f, 1.5f}, {18, 0.5f, 13}, caustic, 0, false);
    _outer(_tm("coral_ground_02", 2.0, {0.72f, 0.9f, 0.82f, 1}, 0.7));

    // 3. The palace.
    const MaterialPtr red = _tm("red_plaster_weathered", 1.2, {1.0f, 0.45f, 0.4f, 1}, 0.45);
    const MaterialPtr gold = _cm({1.0f, 0.76f, 0.25f, 1}, 0.3, 0.95);
    const MaterialPtr teal = _tm("clay_roof_tiles", 1.2, {0.15f, 0.75f, 0.7f, 1}, 0.35);
    const MaterialPtr pearl = _em({0.8f, 1.0f, 1.0f, 1}, 1.4);
    const MaterialPtr base = _tm("white_sandstone_bricks_03", 1.6, {0.7f, 0.9f, 0.82f, 1});
    const MaterialPtr pale = _tm("white_sandstone_bricks_03", 1.2, {0.95f, 0.97f, 0.94f, 1});
    const MaterialPtr pink = _tm("white_sandstone_bricks_03", 1.2, {1.0f, 0.82f, 0.8f, 1});
    const MaterialPtr door = _cm({0.25f, 0.05f, 0.03f, 1}, 0.5);
    _box({0, 0.5f, -7}, {26, 1, 5}, base);
    for (int i = 0; i < 7; ++i) _pillar(-9 + 3 * i, -5.2, 5.0, 0.34, red, pale, gold);
    _box({0, 5.3f, -5.2f}, {20, 0.4f, 0.6f}, gold);
    _box({0, 3.4f, -9.4f}, {24, 5.8f, 0.6f}, red);
    _box({0, 2.0f, -9.0f}, {3.6f, 3.0f, 0.2f}, door);
    _pagoda_roof({0, 5.6f, -7.6f}, 21, 5.0, 2.8, teal, gold, 1.6);
    _box({0, 9.0f, -7.6f}, {10, 2.4f, 3.0f}, red);
    _pagoda_roof({0, 9.0f, -7.6f}, 10, 3.0, 2.4, teal, gold, 1.4);
    _sph({0, 12.2f, -7.6f}, {0.55f, 0.55f, 0.55f}, pearl, 12, false);

    // 4. The pearl shrine before the palace, with the arena's first point light.
    _cyl({0, 0, -3.8f}, 1.5, 0.35, pink, 1.2, 10);
    _sph({0, 1.3f, -3.8f}, {0.6f, 0.6f, 0.6f}, pearl, 16, false);
    _omni({0, 1.5f, -3.2f}, {0.6f, 1.0f, 1.0f, 1}, 2.0, 9);

    // 5. Side walls of red plaster under a gold coping.
    _boundary(red, 3.0, 0.9, gold);

    // 6. The coral field, from its own seed; a dropped draw is not retried, and still counts for the colour.
    const Color CORAL[4] = {{1.0f, 0.35f, 0.35f, 1}, {1.0f, 0.6f, 0.25f, 1}, {0.95f, 0.4f, 0.75f, 1}, {0.6f, 0.35f, 0.95f, 1}};
    _rng.seed_with(33);
    for (int i = 0; i < 46; ++i) {
        const double x = _rng.randf_range(-26, 26), z = _rng.randf_range(-12, 14);
        if (on_the_floor(x, z) || (z > 9.0 && std::fabs(x) < 8.0)) continue;
        _coral({float(x), 0, float(z)}, CORAL[i % 4], _rng.randf_range(0.8, 1.7));
    }

    // 7. By each wall an orange clump, a barrel and a crate.
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _coral({5.9f * sx, 0, -3.4f}, CORAL[1], 1.0);
        _small_prop("pirate", "barrel", {6.0f * sx, 0, -1.0f}, 0, 0.65, {0.55f, 0.45f, 0.4f, 1});
        _small_prop("pirate", "crate", {5.9f * sx, 0, 0.9f}, 20, 0.65, {0.55f, 0.45f, 0.4f, 1});
    }

    // 8. Rocks behind the palace, 9. two wrecks in the distance.
    _glb_scatter("nature", {"rock_largeA", "rock_largeC", "rock_tallB", "stone_largeD", "rock_largeF"}, 22, {-30, 30},
                 {-26, -12}, {2.5f, 4.5f}, _tm("rock_wall_06", 2.0, {0.45f, 0.6f, 0.65f, 1}));
    _glb("pirate", "ship-wreck", {-17, -0.4f, -19}, 30, {2.4f, 2.4f, 2.4f}, nullptr, false);
    _glb("pirate", "ship-wreck", {21, -0.4f, -26}, -50, {3.0f, 3.0f, 3.0f}, nullptr, false);

    // 10. Kelp: one wind material for every blade, all in one batch.
    const MaterialPtr kelp = _wind_mat(_gen_tex("kelp"), {0.1f, 0.45f, 0.3f, 1}, 0.5);
    const auto blade = _unit_mesh("kelp_blade", [] { return Mesh::quad({1, 1}); });
    for (int i = 0; i < 60; ++i) {
        const double x = _rng.randf_range(-28, 28), z = _rng.randf_range(-16, 14);
        if (on_the_floor(x, z)) continue;
        const double h = _rng.randf_range(2.5, 6.0), yaw = _rng.randf_range(0, 180);
        _add(blade,
             Mat4::translation({float(x), float(h / 2), float(z)}) * Mat4::rotation(Quat::axis_angle({0, 1, 0}, float(yaw * DEG))) *
                 Mat4::scaling({0.9f, float(h), 1}),
             kelp, false);
    }

    // 11. Light shafts slanting down through the water.
    for (int i = 0; i < 6; ++i) {
        const float fi = float(i);
        _shaft({-12 + 5 * fi, 14, -5 - fi}, {-8 + 5 * fi, 0, -2}, 3.0, {0.5f, 1.0f, 1.0f, 0.3f}, 0.6, 1.1 * i);
    }

    // 12. Bubbles, and a column of them; 13. the murk.
    _rise("circle_05", 70, {0, 0.2f, -2}, {12, 0.1f, 8}, {0.8f, 1.0f, 1.0f, 0.55f}, 0.12, 0.8, 9.0, false);
    _rise("circle_05", 20, {5, 0.2f, -4}, {0.4f, 0.1f, 0.4f}, {1, 1, 1, 0.7f}, 0.16, 1.1, 8.0, false);
    // The murk is kept behind the fight line, 10 m and more from the fight camera: a bank reaching the
    // camera puts puffs of 14 m over the whole picture, which the software rasteriser blends pixel by
    // pixel (a sixth of the frame); the dense sea fog is the water in front.
    _mist({0, 6, -10}, {24, 2, 7}, {0.3f, 0.8f, 0.9f, 0.16f}, 10, 14);

    // 14. Fourteen fish on ellipses behind the palace, a quarter turn ahead of their orbit angle; made at
    // the origin, they take their place on the arena's first step.
    for (int i = 0; i < 14; ++i) {
        Node* fish = _glb_node("survival", "fish", {0, 0, 0}, 0, 4.5);
        if (!fish) continue;
        const double rr = 6.0 + 2.2 * (i % 5), yy = 2.2 + 1.2 * (i % 4), sp = 0.25 + 0.08 * (i % 3), cz = -12.0 - 3 * (i % 3);
        const double ph = i;
        Anim swim = [fish, rr, yy, sp, cz, ph](double t, double) {
            const double a = sp * t + ph;
            fish->position = {float(1.5 * rr * std::sin(a)), float(yy + 0.3 * std::sin(2 * a)), float(cz + 0.6 * rr * std::cos(a))};
            fish->rotation = Quat::axis_angle({0, 1, 0}, float(a + PI / 2));
        };
        _anims.push_back(std::move(swim));
    }

    // 15. A far ridge in deep teal, with its copy behind the camera.
    _ridge(-60, 100, -3, 24, {0.04f, 0.26f, 0.32f, 1}, 17, 0.04);
}

}  // namespace velmora
