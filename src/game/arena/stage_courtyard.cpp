// The Shaolin courtyard: a temple courtyard on an autumn afternoon. Also the arena of any id that has
// no builder of its own.
#include "game/arena/stage.h"

namespace velmora {

void Stage::_wooden_dummy(Vec3 p) {
    const MaterialPtr cherry = _tm("lacquered_cherry_wood", 0.8, {1.0f, 0.86f, 0.72f, 1}, 0.55);
    _cyl(p, 0.3, 0.1, cherry, -1, 8);
    _cyl(p, 0.17, 1.55, cherry, 0.15, 10);
    // Bars of 8 cm section: two arms toward the camera, one to the side, a pitched leg.
    _box(p + Vec3{0, 1.15f, 0.25f}, {0.08f, 0.08f, 0.6f}, cherry);
    _box(p + Vec3{0, 0.95f, 0.25f}, {0.08f, 0.08f, 0.6f}, cherry);
    _box(p + Vec3{0.3f, 0.75f, 0}, {0.6f, 0.08f, 0.08f}, cherry);
    _box(p + Vec3{0, 0.45f, 0.12f}, {0.08f, 0.08f, 0.5f}, cherry, 0, true, 25);
}

void Stage::_st_courtyard() {
    // 1. Sky, fog and the afternoon sun.
    _sky("kloofendal_48d_partly_cloudy_puresky", 1.0, 180, 0.55);
    _fog({0.8f, 0.8f, 0.78f, 1}, 0.005, 0.1);
    _light({-40, -38, 0}, {1.0f, 0.94f, 0.82f, 1}, 1.35, true);

    // 2. Surfaces.
    const MaterialPtr flag_light = _tm("monastery_stone_floor", 2.4, {1, 1, 1, 1}, 0.8);
    const MaterialPtr flag_dark = _tm("monastery_stone_floor", 2.4, {0.72f, 0.69f, 0.64f, 1}, 0.85);
    const MaterialPtr stone = _tm("japanese_stone_wall", 1.6);
    const MaterialPtr red = _tm("red_plaster_weathered", 1.5, {0.78f, 0.16f, 0.1f, 1}, 0.55);
    const MaterialPtr wood = _tm("dark_wooden_planks", 1.2);
    const MaterialPtr roof = _tm("clay_roof_tiles", 1.4, {0.52f, 0.58f, 0.66f, 1}, 0.6);
    const MaterialPtr gold = _cm({0.86f, 0.66f, 0.22f, 1}, 0.35, 0.8);
    const MaterialPtr sand = _tm("white_sandstone_bricks_03", 1.5);
    const MaterialPtr pavers = _tm("stone_pavers", 2.5);
    const MaterialPtr coping = _tm("monastery_stone_floor", 1.6);

    // 3. Floor slabs, 18 m along the fight line with their tops at 0, and the outer ground.
    _box({0, -0.25f, 0}, {18, 0.5f, 2.6f}, flag_light, 0, false);
    _box({0, -0.25f, -2.65f}, {18, 0.5f, 2.7f}, flag_dark, 0, false);
    _box({0, -0.25f, 6.15f}, {18, 0.5f, 9.7f}, flag_dark, 0, false);
    _outer(pavers);

    // 4. The gate wall 5 m behind the fight line.
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _box({sx * 16.9f, 1.4f, -5}, {28, 2.8f, 0.55f}, sand);
        _box({sx * 16.9f, 2.89f, -5}, {28.1f, 0.18f, 0.8f}, roof);
        _box({sx * 2.5f, 1.4f, -5}, {0.3f, 2.8f, 0.62f}, red);
        _pillar(2.5 * s, -5, 4.0, 0.3, red, stone, gold);
    }
    _box({0, 3.7f, -5}, {5.6f, 0.34f, 0.44f}, red);
    _pagoda_roof({0, 4.0f, -5}, 5.4, 1.4, 1.2, roof, wood, 1.2);
    _box({0, 4.5f, -3.45f}, {2.4f, 0.4f, 0.06f}, _em({0.95f, 0.75f, 0.3f, 1}, 0.7), 0, false, -30);
    _glb("ph", "chinese_chandelier", {0, 3.5f, -5}, 0, {1.7f, 1.7f, 1.7f});

    // 5. The temple hall 15 m back.
    _box({0, 0.4f, -15}, {34, 0.8f, 7}, stone);
    _box({0, 0.2f, -11.1f}, {14, 0.4f, 0.8f}, flag_dark);
    _box({0, 2.8f, -17.3f}, {24, 4, 0.4f}, red);
    _box({0, 2.2f, -17.05f}, {2.4f, 2.8f, 0.12f}, wood);
    for (int i = 0; i < 9; ++i) _pillar(-9.6 + 2.4 * i, -12.4, 4.1, 0.28, red, stone, gold);
    _box({0, 4.25f, -12.4f}, {20.4f, 0.3f, 0.4f}, wood);
    _box({0, 4.85f, -12.4f}, {20.4f, 0.9f, 0.3f}, red);
    _pagoda_roof({0, 5.3f, -14.8f}, 20, 4.4, 2.4, roof, wood, 1.6);
    _box({0, 8.0f, -14.8f}, {12, 1.4f, 2.6f}, red);
    _pagoda_roof({0, 8.4f, -14.8f}, 12, 2.8, 1.9, roof, wood, 1.4);
    for (int i = 0; i < 5; ++i) _lantern({float(-4.8 + 2.4 * i), 3.8f, -11.9f}, 0.32, {0.95f, 0.22f, 0.1f, 1}, 2.0);

    // 6. Side walls with a flagstone coping.
    _boundary(stone, 2.6, 0.9, coping);

    // 7. Each side: a hanging lantern, an incense burner with its smoke, a training dummy.
    const MaterialPtr bronze = _cm({0.55f, 0.4f, 0.22f, 1}, 0.35, 0.85);
    const MaterialPtr ember = _em({1.0f, 0.42f, 0.1f, 1}, 2.5);
    const MaterialPtr stick = _cm({0.45f, 0.18f, 0.1f, 1}, 0.8);
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _lantern_node({6.45f * sx, 2.2f, 1.0f}, 0.26, {0.95f, 0.2f, 0.1f, 1});
        const Vec3 pot{2.3f * sx, 0, -3.5f};
        _cyl(pot, 0.34, 0.5, bronze, 0.42, 14);
        _cyl(pot + Vec3{0, 0.5f, 0}, 0.44, 0.04, bronze, -1, 14);
        _cyl(pot + Vec3{0, 0.52f, 0}, 0.32, 0.02, ember, -1, 14, false);
        for (int k = 0; k < 3; ++k) _cyl(pot + Vec3{0.16f * float(k - 1), 0.52f, 0}, 0.008, 0.5, stick, -1, 4, false);
        _rise("smoke_07", 10, {pot.x, 0.9f, pot.z}, {0.15f, 0.05f, 0.15f}, {0.92f, 0.92f, 0.9f, 0.22f}, 0.7, 0.35, 5.0, false);
        _wooden_dummy({3.4f * sx, 0, -4.1f});
    }
    // 8. A third dummy near the middle.
    _wooden_dummy({0.2f, 0, -4.2f});

    // 9. A weapon rack left of the centre.
    for (float y : {0.35f, 0.9f}) _box({-1.54f, y, -3.9f}, {1.6f, 0.06f, 0.06f}, wood);
    for (float x : {-2.3f, -0.78f}) _box({x, 0.5f, -3.9f}, {0.07f, 1.0f, 0.07f}, wood);
    for (int k = 0; k < 5; ++k) _cyl({-2.1f + 0.28f * float(k), 0, -3.84f}, 0.03, 1.5, wood, -1, 6);

    // 10. Breakable props by the walls, within reach of wall hits.
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _small_prop("ph", "ceramic_vase_01", {6.1f * sx, 0, -1.0f}, 20, 2.6, {0.62f, 0.38f, 0.22f, 1});
        _small_prop("ph", "ceramic_vase_01", {6.3f * sx, 0, 0.6f}, 80, 2.3, {0.62f, 0.38f, 0.22f, 1});
        _small_prop("survival", "barrel", {5.7f * sx, 0, -1.7f}, 0, 2.6, {0.5f, 0.33f, 0.18f, 1});
    }

    // 11. Trees: autumn trees between gate and hall, tall pines far behind, a thin band in front.
    _glb_scatter("nature", {"tree_oak_fall", "tree_fat_fall", "tree_default_fall", "tree_detailed_fall"}, 14, {-26, 26},
                 {-9, -6.2f}, {2.8f, 3.8f});
    _glb_scatter("nature", {"tree_pineTallA", "tree_pineTallB", "tree_pineTallC"}, 14, {-45, 45}, {-50, -26}, {5, 7});
    _glb_scatter("nature", {"tree_oak_fall", "tree_fat_fall"}, 8, {-30, 30}, {9, 22}, {3, 4});

    // 12. Mountain ridges.
    _ridge(-85, 140, -8, 44, {0.66f, 0.74f, 0.84f, 1}, 4, 0.03);
    _ridge(-62, 110, -5, 24, {0.42f, 0.56f, 0.56f, 1}, 9, 0.05);

    // 13. Falling leaves over the back and the front.
    _fall("leaf", 70, {0, 7, -2}, {14, 0.5f, 9}, {0.95f, 0.55f, 0.15f, 1}, 0.2, 0.9, 0.5, 11, 200);
    _fall("leaf", 40, {0, 7, 4}, {14, 0.5f, 6}, {0.92f, 0.36f, 0.12f, 1}, 0.18, 0.8, 0.45, 12, 200);
}

}  // namespace velmora
