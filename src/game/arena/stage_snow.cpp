// The snow monastery: a flagstone court in deep snow before a hall with snow-laden roofs, side towers,
// stone lanterns, prayer flags in the wind, pine forest, pale ridges and falling snow.
#include "game/arena/stage.h"
#include "platform/render/material.h"

namespace velmora {

void Stage::_st_snow_monastery() {
    // 1. The kit's models turn greener here; the cloudy mountain sky, cold fog thickest low down, a cold sun.
    _kit_tint = {0.72f, 1.0f, 0.66f, 1};
    _sky("fouriesburg_mountain_cloudy", 1.0, 40, 0.65);
    if (_env) _env->env.exposure = 0.85f;
    _fog({0.82f, 0.88f, 0.95f, 1}, 0.022, 0.35, 0.05, 3.0);
    _light({-45, -40, 0}, {0.95f, 0.97f, 1.0f, 1}, 1.1, true);

    const MaterialPtr snow = _tm("snow_02", 2.4, {0.97f, 0.99f, 1.0f, 1}, 0.85);
    const MaterialPtr flags = _tm("monastery_stone_floor", 2.4, {0.7f, 0.75f, 0.82f, 1}, 0.6);
    const MaterialPtr wall = _tm("white_sandstone_bricks_03", 1.5, {0.92f, 0.92f, 0.94f, 1});
    const MaterialPtr red = _tm("red_plaster_weathered", 1.5, {0.95f, 0.45f, 0.4f, 1}, 0.5);
    const MaterialPtr wood = _tm("dark_wooden_planks", 1.2, {0.55f, 0.5f, 0.5f, 1});
    const MaterialPtr roof = _tm("snow_02", 1.2, {1.0f, 1.0f, 1.05f, 1}, 0.8);
    const MaterialPtr trim = _cm({0.25f, 0.2f, 0.2f, 1}, 0.7);
    const MaterialPtr glow = _em({1.0f, 0.75f, 0.35f, 1}, 2.2);

    // 2. Flagstones on the fight band, snow behind and in front, snow beyond.
    _box({0, -0.25f, 0}, {18, 0.5f, 3.4f}, flags, 0, false);
    _box({0, -0.25f, -3.0f}, {18, 0.5f, 2.6f}, snow, 0, false);
    _box({0, -0.25f, 7.0f}, {18, 0.5f, 10.6f}, snow, 0, false);
    _outer(snow);

    // 3. The hall on its platform, two roofs high.
    _box({0, 0.3f, -5.6f}, {26, 0.6f, 2.4f}, flags);
    _box({0, 3.2f, -9.0f}, {24, 5.4f, 4.0f}, wall);
    _box({0, 2.0f, -6.9f}, {3.4f, 2.8f, 0.2f}, wood);
    for (int i = 0; i < 8; ++i) _pillar(-9.8 + 2.8 * i, -6.6, 3.9, 0.24, red, wall, trim);
    _box({0, 4.05f, -6.6f}, {22, 0.3f, 0.5f}, wood);
    _pagoda_roof({0, 5.9f, -9.0f}, 24, 4.0, 2.4, roof, trim, 1.4);
    _box({0, 9.4f, -9.0f}, {10, 2.6f, 3.0f}, wall);
    _pagoda_roof({0, 10.7f, -9.0f}, 10, 3.0, 2.2, roof, trim, 1.2);

    // 4. Side towers, 5. lanterns under the eaves, 6. carved screens on the platform.
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _box({16 * sx, 4.0f, -11.0f}, {5, 8, 5}, wall);
        _pagoda_roof({16 * sx, 8.0f, -11.0f}, 5, 5, 2.6, roof, trim, 1.0);
    }
    for (int i = 0; i < 5; ++i) _lantern({float(-4.8 + 2.4 * i), 3.2f, -6.4f}, 0.28, {1.0f, 0.25f, 0.1f, 1}, 2.0);
    for (float x : {-5.2f, 5.2f}) _glb("ph", "chinese_screen_panels", {x, 0.6f, -5.4f}, 0, {1.9f, 1.9f, 1.9f});

    // 7. Side walls under a coping of roof snow.
    _boundary(wall, 2.6, 0.9, roof);

    // 8. Each side: a statue column on the wall, the two breakables, a stone lantern at the snow's back edge.
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _glb("nature", "statue_column", {7.35f * sx, 2.6f, 0.0f}, 0, {1.5f, 1.5f, 1.5f}, wall);
        _small_prop("ph", "ceramic_vase_01", {6.1f * sx, 0, -1.2f}, 0, 2.6, {0.6f, 0.5f, 0.45f, 1});
        _small_prop("survival", "barrel", {5.8f * sx, 0, 0.9f}, 0, 2.8, {0.5f, 0.35f, 0.2f, 1});
        const Vec3 p{3.6f * sx, 0, -4.2f};
        _cyl(p, 0.25, 0.5, wall, 0.18, 8);
        _cyl(p + Vec3{0, 0.5f, 0}, 0.12, 0.7, wall, -1, 8);
        _box(p + Vec3{0, 1.4f, 0}, {0.5f, 0.4f, 0.5f}, wall);
        _box(p + Vec3{0, 1.4f, 0}, {0.28f, 0.24f, 0.52f}, glow, 0, false);
        _cyl(p + Vec3{0, 1.6f, 0}, 0.6, 0.3, roof, 0.06, 4);
    }

    // 9. Fifteen prayer flags on a sagging line, each with a wind material of its own; a straight cord.
    const Color FLAG[5] = {{0.2f, 0.4f, 0.9f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.9f, 0.15f, 0.1f, 1}, {0.2f, 0.7f, 0.3f, 1},
                           {0.95f, 0.8f, 0.15f, 1}};
    const auto cloth = _unit_mesh("cloth", [] { return Mesh::quad({1, 1}); });
    for (int i = 0; i < 15; ++i) {
        const double x = -8.5 + 1.2 * i, y = 4.3 - 0.5 * (1 - (x / 9) * (x / 9));
        const MaterialPtr m = _wind_mat(_gen_tex("white"), FLAG[i % 5], 0.3);
        _add(cloth, Mat4::translation({float(x), float(y - 0.3), -4.9f}) * Mat4::scaling({0.6f, 0.5f, 1}), m, false);
    }
    _box({0, 4.15f, -4.9f}, {20, 0.05f, 0.05f}, trim, 0, false);

    // 10. The pine forest behind, 11. small pines and rocks all round but never on the fight band or before it.
    _glb_scatter("nature",
                 {"tree_pineTallA", "tree_pineTallB", "tree_pineTallC", "tree_pineTallD", "tree_pineRoundA", "tree_pineRoundC"}, 40,
                 {-40, 40}, {-30, -14}, {3.5f, 5.5f});
    _glb_scatter("nature", {"tree_pineSmallA", "tree_pineSmallB", "rock_smallA", "rock_largeA", "stump_old"}, 40, {-24, 24},
                 {-14, 14}, {1.2f, 2.4f}, nullptr, true, false);

    // 12. Pale ridges.
    _ridge(-85, 150, -6, 44, {0.78f, 0.84f, 0.93f, 1}, 61, 0.03, 1.3);
    _ridge(-55, 110, -4, 22, {0.66f, 0.74f, 0.84f, 1}, 62, 0.05, 1.2);

    // 13. Snowfall, a nearer layer of larger flakes; flakes do not turn. 14. Mist in the valley.
    _fall("circle_05", 280, {0, 8, -1}, {18, 0.5f, 11}, {1, 1, 1, 0.85f}, 0.07, 0.9, 0.5, 11, 0);
    _fall("circle_05", 90, {0, 8, 5}, {14, 0.5f, 4}, {1, 1, 1, 0.9f}, 0.09, 1.1, 0.6, 9, 0);
    _mist({0, 2.0f, -12}, {30, 2, 6}, {0.95f, 0.97f, 1.0f, 0.18f}, 12, 12);
}

}  // namespace velmora
