// The jade cloud palace: a marble terrace floating in daylight over a sea of clouds, a white wall with
// a moon gate behind the fighters, a gilded hall and towers, floating islands, flags and petals.
#include <cmath>

#include "game/arena/arena_shaders.h"
#include "game/arena/stage.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/shader.h"

namespace velmora {

namespace {
constexpr double PI = 3.14159265358979323846;
}

void Stage::_st_cloud_palace() {
    // 1. Daylight over the clouds; the haze thickens below the terrace.
    _sky("cloud_layers", 1.05, 90, 0.7);
    if (_env) _env->env.exposure = 0.78f;
    _fog({0.86f, 0.91f, 0.97f, 1}, 0.01, 0.1, 0.04, 0.0);
    _light({-40, -28, 0}, {1.0f, 0.96f, 0.88f, 1}, 1.5, true);

    const MaterialPtr marble = _tm("marble_tiles", 2.2, {0.86f, 0.9f, 0.86f, 1}, 0.35);
    const MaterialPtr white = _tm("white_sandstone_bricks_03", 1.6, {0.97f, 0.96f, 0.93f, 1}, 0.55);
    const MaterialPtr jade = _tm("marble_tiles", 1.4, {0.45f, 0.78f, 0.62f, 1}, 0.25);
    const MaterialPtr jade_pillar = _tm("marble_tiles", 1.0, {0.3f, 0.62f, 0.46f, 1}, 0.2);
    const MaterialPtr gold = _cm({1.0f, 0.76f, 0.25f, 1}, 0.28, 0.95);
    const MaterialPtr gold_roof = _tm("clay_roof_tiles", 1.2, {1.0f, 0.8f, 0.35f, 1}, 0.3, 1.0, 0.85);
    const MaterialPtr rock = _tm("rock_wall_06", 2.6, {0.82f, 0.82f, 0.8f, 1});
    const MaterialPtr grass = _tm("forest_ground_04", 2.0, {0.6f, 0.8f, 0.5f, 1});

    // 2. The floating floor, the terrace's underside narrowing downward, a gold trim.
    _box({0, -0.25f, -0.3f}, {19, 0.5f, 8.6f}, marble, 0, false);
    _cyl({0, -9, -0.3f}, 3.0, 8.6, rock, 9.2, 14, false);
    _box({0, -0.52f, -0.3f}, {19.4f, 0.1f, 9.0f}, gold, 0, false);

    // 3. Steps toward the hall.
    _box({0, 0.2f, -5.6f}, {30, 0.4f, 2.2f}, white);
    _box({0, 0.6f, -7.2f}, {26, 0.4f, 1.4f}, white);
    _box({0, 1.0f, -9.5f}, {22, 0.4f, 3.0f}, marble);

    // 4. Colonnade, 5. the hall with its two roofs and finial.
    for (double x : {-7.8, -5.2, -2.6, 2.6, 5.2, 7.8}) _pillar(x, -8.4, 4.4, 0.3, jade_pillar, white, gold);
    _box({0, 3.6f, -11.0f}, {16, 5, 0.6f}, white);
    _box({0, 2.8f, -10.6f}, {3.6f, 3.2f, 0.3f}, gold);
    _box({0, 4.55f, -8.4f}, {17, 0.4f, 0.6f}, gold);
    _pagoda_roof({0, 5.2f, -9.8f}, 15, 4.6, 2.4, gold_roof, gold, 1.8);
    _box({0, 8.8f, -9.8f}, {8, 2.4f, 3.0f}, white);
    _pagoda_roof({0, 8.8f, -9.8f}, 8, 3.0, 2.2, gold_roof, gold, 1.6);
    _sph({0, 11.0f, -9.8f}, {0.35f, 0.35f, 0.35f}, gold, 8);
    _cyl({0, 11.4f, -9.8f}, 0.12, 1.4, gold, 0.02, 8);

    // 6. Two round towers.
    for (int s : {-1, 1}) {
        const float x = 13.5f * float(s);
        _cyl({x, 0.4f, -9.5f}, 2.0, 7.0, white, 1.8, 10);
        _pagoda_roof({x, 7.4f, -9.5f}, 3.4, 3.4, 2.2, gold_roof, gold, 1.0);
        _cyl({x, 9.6f, -9.5f}, 0.1, 1.3, gold, 0.02, 6);
    }

    // 7. Hall lanterns, 8. side walls, 9. vases to break.
    for (int i = 0; i < 5; ++i) _lantern({float(-6 + 3 * i), 3.6f, -8.1f}, 0.34, {1.0f, 0.8f, 0.3f, 1}, 2.0);
    _boundary(jade, 3.0, 0.9, gold);
    const Color shards{0.3f, 0.75f, 0.55f, 1};
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _small_prop("ph", "ceramic_vase_01", {6.0f * sx, 0, -1.3f}, 0, 2.2, shards);
        _small_prop("ph", "ceramic_vase_03", {5.8f * sx, 0, 0.9f}, 0, 2.2, shards);
    }

    // 10. The moon gate across the back of the floor, 11. the balustrade beside it.
    _moon_gate({0, 1.9f, -4.6f}, 1.45, 4.4, 3.7, 0.6, white, gold);
    for (int i = 0; i < 10; ++i) {
        const float x = float(-9 + 2 * i);
        if (std::fabs(x) < 5) continue;
        _box({x, 0.55f, -4.2f}, {0.18f, 1.1f, 0.18f}, white);
    }
    for (int s : {-1, 1}) _box({7.2f * float(s), 1.08f, -4.2f}, {4.4f, 0.14f, 0.26f}, white);

    // 12. Islands behind the palace, the higher ones farther back; 13. lower ones behind the camera.
    const char* trees[3] = {"tree_pineTallA", "tree_oak_fall", "tree_fat_fall"};
    for (int i = 0; i < 9; ++i) {
        const int k = i % 3;
        const float x = float(-48 + 12 * i), y = float(2 + 4 * k), z = float(-32 - 7 * k);
        _cyl({x, y - 6, z}, 5.0 + k, 6.0, rock, 1.2, 10, false);
        _cyl({x, y - 0.4f, z}, 5.2 + k, 0.5, grass, -1, 10, false);
        _glb("nature", trees[k], {x, y + 0.1f, z}, 50.0 * i, {3.2f, 3.2f, 3.2f}, nullptr, false);
    }
    for (int i = 0; i < 5; ++i) {
        const float x = float(-30 + 15 * i), y = float(3 * (i % 2)), z = float(40 + 8 * (i % 3));
        _cyl({x, y - 6, z}, 4.0, 6.0, rock, 1.0, 9, false);
        _cyl({x, y - 0.4f, z}, 4.2, 0.5, grass, -1, 9, false);
    }

    // 14. The cloud sea, 15. the horizon band hiding where it meets the sky. Both nodes of their own;
    // the band is drawn before the other see-through pieces so the cloud puffs show over it.
    if (_content) {
        auto* sea = _content->add<MeshInstance>(Mesh::plane({3000, 3000}), "CloudSea");
        sea->position = {0, -7, 0};
        sea->material_override = _unshaded({0.8f, 0.88f, 0.98f, 1});
        sea->cast_shadow = false;
        // A fresh shader each build: the shader keeper meets it as new every time.
        auto band_mat = std::make_shared<ShaderMaterial>(ArenaShaders::make_horizon());
        band_mat->render_priority = -1;
        auto* band = _content->add<MeshInstance>(Mesh::cylinder(700, 700, 90, 32, false), "Horizon");
        band->position = {0, 12, 0};
        band->material_override = band_mat;
        band->cast_shadow = false;
    }

    // 16. Cloud banks below the terrace, the same on every build.
    MaterialPtr cloud;
    if (auto it = _mats.find("palace|cloud"); it != _mats.end()) {
        cloud = it->second;
    } else {
        auto m = std::make_shared<StandardMaterial>();
        m->albedo = {1, 1, 1, 1};
        m->roughness = 1.f;
        m->emission_enabled = true;
        m->emission = {0.6f, 0.66f, 0.78f, 1};
        _mats["palace|cloud"] = m;
        cloud = m;
    }
    _rng.seed_with(5);
    for (int i = 0; i < 150; ++i) {
        const double a = _rng.randf_range(0, 2 * PI), d = _rng.randf_range(14, 120);
        const float cs = float(_rng.randf_range(5, 12)), h = float(_rng.randf_range(-9, -4.5));
        _sph({float(std::cos(a) * d), h, float(std::sin(a) * d)}, {1.7f * cs, 0.5f * cs, cs}, cloud, 8, false);
    }

    // 17. Drifting cloud puffs under the terrace. The low wisps in front are left out: from the fight
    // camera the terrace hides everything below it, so those puffs, 1 to 14 m away and 10 to 16 m
    // across, only ever showed as a veil over the fight, at 30 ms of processor time a frame.
    _ptc("smoke_07", 60, 40, {0, -3.5f, 0}, {90, 1.5f, 90}, {1, 0, 0}, 10, 0.2, 0.6, {0, 0, 0}, {1, 1, 1, 0.5f}, 14, 24,
         false, 0.35, 6);

    // 18. Two red flags on gold poles, one wind material for both.
    const MaterialPtr flag = _wind_mat(_gen_tex("white"), {0.9f, 0.12f, 0.1f, 1}, 0.35);
    const auto cloth = _unit_mesh("flag", [] { return Mesh::quad({0.9f, 3.2f}); });
    for (int s : {-1, 1}) {
        const float x = 8.4f * float(s);
        _add(cloth, Mat4::translation({x, 3.0f, -4.3f}), flag, false);
        _cyl({x, 0, -4.4f}, 0.07, 5.0, gold, -1, 6);
    }

    // 19. Falling petals, 20. rising sparkles.
    _fall("leaf", 40, {0, 7, -2}, {14, 0.5f, 7}, {1.0f, 0.72f, 0.82f, 0.95f}, 0.16, 0.6, 0.4, 12, 160);
    _rise("magic_03", 24, {0, 1.0f, -2}, {12, 1.0f, 5}, {1.0f, 0.95f, 0.7f, 0.55f}, 0.35, 0.2, 6.0, true);
}

}  // namespace velmora
