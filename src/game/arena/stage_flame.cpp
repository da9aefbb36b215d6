// Flame Mountain: a ledge of volcanic rock over a sea of flowing lava at dusk, with glowing cracks,
// a smoking volcano, six lava-lit lamps, embers rising and ash falling.
#include <cmath>

#include "game/arena/arena_shaders.h"
#include "game/arena/stage.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/shader.h"

namespace velmora {

std::shared_ptr<Shader> Stage::_lava_shader() {
    auto& e = _texs["shader|lava"];
    if (!e.shader) e.shader = ArenaShaders::make_lava();
    return e.shader;
}

MeshInstance* Stage::_lava(Vec3 c, Vec2 size) {
    if (!_content) return nullptr;
    auto m = std::make_shared<ShaderMaterial>(_lava_shader());
    m->set_param("speed", 0.15f);
    // One quad: the pattern is worked out per pixel in arena space, so the plane needs no vertices inside.
    auto* mi = _content->add<MeshInstance>(Mesh::plane(size), "Lava");
    mi->position = c;
    mi->material_override = m;
    mi->cast_shadow = false;
    return mi;
}

void Stage::_st_flame_mountain() {
    _light_cell = 6.f;  // the lava lamps light their own stretch of the ledge
    // 1. The dusk sky, red fog thickest low down, and an orange sun whose energy pulses (step 16).
    _sky("qwantani_dusk_2_puresky", 0.9, 0, 0.7);
    _fog({0.55f, 0.16f, 0.07f, 1}, 0.026, 0.55, 0.05, 2.0);
    if (_env) _env->env.exposure = 1.1f;
    _light({-24, 50, 0}, {1.0f, 0.5f, 0.25f, 1}, 1.2, true);

    const MaterialPtr floor = _tm("volcanic_rock_tiles", 2.0, {0.65f, 0.55f, 0.5f, 1}, 0.8);
    const MaterialPtr ledge = _tm("burned_ground_01", 2.2, {0.6f, 0.5f, 0.45f, 1}, 0.9);
    const MaterialPtr obsidian = _tm("volcanic_rock_tiles", 1.6, {0.35f, 0.3f, 0.3f, 1}, 0.5);
    const MaterialPtr crack = _em({1.0f, 0.4f, 0.05f, 1}, 3.0);
    const MaterialPtr volcano = _tm("rock_wall_06", 6.0, {0.12f, 0.08f, 0.08f, 1});

    // 2. The fight floor on a wider ledge of burned ground; 3. lava behind, in front and under everything.
    _box({0, -0.25f, 0}, {18, 0.5f, 7.8f}, floor, 0, false);
    _box({0, -0.3f, 0}, {21, 0.4f, 10.2f}, ledge, 0, false);
    _lava({0, -0.5f, -9.0f}, {120, 10});
    _lava({0, -0.5f, 10.0f}, {120, 10});
    _lava({0, -1.2f, 0}, {120, 80});

    // 4. The cracks and rocks below come from the arena's own seed.
    _rng.seed_with(41);

    // 5. Five lamps low over the lava behind the floor, one before the fight line; all flicker as one list.
    std::vector<OmniLight*> lamps;
    for (int i = 0; i < 5; ++i) lamps.push_back(_omni({float(-10 + 5 * i), 0.2f, -6.0f}, {1.0f, 0.4f, 0.08f, 1}, 2.2, 9));
    lamps.push_back(_omni({0, 0.3f, 4.6f}, {1.0f, 0.4f, 0.08f, 1}, 2.2, 8));
    _flicker(lamps, 2.2, 0.15);

    // 6. Glowing cracks lying on the fight floor.
    for (int i = 0; i < 14; ++i) {
        const double x = _rng.randf_range(-8, 8), z = _rng.randf_range(-3.5, 3.4);
        const double len = _rng.randf_range(0.5, 1.8), yaw = _rng.randf_range(0, 180);
        _box({float(x), 0.004f, float(z)}, {float(len), 0.008f, 0.05f}, crack, yaw, false);
    }

    // 7. The volcano on the horizon with its glowing crater.
    _cyl({0, -2, -48}, 34, 36, volcano, 5, 14, false);
    _cyl({0, 33.5f, -48}, 5, 0.5, crack, -1, 14, false);

    // 8. Red ridges, darkest far away.
    _ridge(-95, 150, -4, 46, {0.16f, 0.05f, 0.04f, 1}, 77, 0.035, 1.6);
    _ridge(-70, 130, -3, 26, {0.22f, 0.07f, 0.05f, 1}, 78, 0.05, 1.4);
    _ridge(-34, 100, -2, 14, {0.2f, 0.06f, 0.05f, 1}, 79, 0.07, 1.3);

    // 9. Obsidian rocks behind the ledge and in front of it beside the view.
    _glb_scatter("nature", {"rock_tallA", "rock_tallC", "rock_tallE", "rock_tallG", "rock_largeB", "stone_tallD", "stone_tallH"},
                 26, {-30, 30}, {-20, -10.5f}, {2.5f, 5.0f}, obsidian);
    _glb_scatter("nature", {"rock_largeD", "rock_largeF", "stone_largeA"}, 10, {-26, 26}, {10, 22}, {2.0f, 3.5f}, obsidian);

    // 10. Side walls of obsidian, no coping.
    _boundary(obsidian, 3.0, 1.0);

    // 11. Each side: rocks piled against the wall, a glowing seam on its face, a vase and a crate.
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _glb("nature", "rock_tallC", {7.5f * sx, 0, 0.7f}, 20.0 * s, {2.6f, 3.2f, 2.6f}, obsidian);
        _glb("nature", "rock_tallE", {7.6f * sx, 0, -0.8f}, 70, {2.6f, 2.8f, 2.6f}, obsidian);
        _box({6.88f * sx, 1.4f, 0.2f}, {0.03f, 1.4f, 0.06f}, crack, 0, false, 0, 8);
        _small_prop("ph", "ceramic_vase_01", {6.0f * sx, 0, -1.4f}, 0, 2.6, {0.35f, 0.2f, 0.15f, 1});
        _small_prop("survival", "box", {5.7f * sx, 0, 0.9f}, 40, 3.0, {0.3f, 0.2f, 0.15f, 1}, obsidian);
    }

    // 12. Embers, 13. the volcano's smoke, 14. ash, 15. heat haze over the lava behind.
    _rise("spark_01", 110, {0, 0.5f, -3}, {16, 0.3f, 9}, {1.0f, 0.5f, 0.12f, 0.9f}, 0.14, 1.6, 7.0, true);
    _rise("smoke_02", 20, {0, 34, -48}, {4, 1, 2}, {0.25f, 0.12f, 0.1f, 0.5f}, 18, 1.5, 12.0, false);
    _fall("dirt_01", 40, {0, 9, -2}, {16, 0.5f, 9}, {0.25f, 0.2f, 0.2f, 0.5f}, 0.1, 0.6, 0.4, 12, 100);
    _mist({0, 0.6f, -7}, {18, 0.5f, 4}, {0.9f, 0.3f, 0.1f, 0.2f}, 10, 9);

    // 16. The dusk sun breathes.
    DirectionalLight* sun = _sun();
    _anims.push_back([sun](double t, double) {
        if (sun) sun->energy = float(1.2 + 0.06 * std::sin(3 * t));
    });
}

}  // namespace velmora
