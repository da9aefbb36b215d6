// The lantern night market: a wet cobbled street at night before lit shopfronts and four stalls, five
// strings of paper lanterns swinging gently in two groups, eight flickering lamps, smoke and embers.
#include <cmath>

#include "game/arena/stage.h"
#include "platform/render/light.h"

namespace velmora {

namespace {
// The lantern rows in building order: depth and wire height.
struct Row {
    float z, wire_y;
};
constexpr Row ROWS[5] = {{-2.0f, 4.6f}, {-5.0f, 5.0f}, {-8.0f, 5.4f}, {-11.5f, 6.0f}, {2.0f, 4.8f}};
constexpr Color ROW_COLOURS[4] = {{1.0f, 0.18f, 0.08f, 1}, {1.0f, 0.55f, 0.12f, 1}, {1.0f, 0.8f, 0.25f, 1}, {0.95f, 0.25f, 0.4f, 1}};
constexpr Color SIGN_COLOURS[4] = {{1.0f, 0.2f, 0.15f, 1}, {0.2f, 0.9f, 1.0f, 1}, {1.0f, 0.8f, 0.3f, 1}, {1.0f, 0.25f, 0.8f, 1}};
constexpr Color CANOPY_COLOURS[4] = {{0.75f, 0.15f, 0.1f, 1}, {0.9f, 0.6f, 0.15f, 1}, {0.15f, 0.55f, 0.55f, 1}, {0.85f, 0.4f, 0.5f, 1}};
}  // namespace

void Stage::_stall(Vec3 p, Color canopy, const MaterialPtr& plank, const MaterialPtr& dark) {
    _box(p + Vec3{0, 0.45f, 0}, {2.4f, 0.9f, 0.9f}, plank);
    for (float sx : {-1.15f, 1.15f}) {
        _cyl(p + Vec3{sx, 0, -0.4f}, 0.05, 2.4, dark, -1, 6);
        _cyl(p + Vec3{sx, 0, 0.4f}, 0.05, 2.1, dark, -1, 6);
    }
    // Pitched so that its front edge hangs lower.
    _box(p + Vec3{0, 2.3f, 0}, {2.7f, 0.06f, 1.3f}, _cm(canopy, 0.9), 0, true, 14);
    for (int k = 0; k < 5; ++k)
        _sph(p + Vec3{-0.9f + 0.45f * float(k), 1.0f, 0.05f}, {0.14f, 0.12f, 0.14f},
             _cm({0.9f, 0.5f + 0.15f * float(k % 3), 0.2f, 1}, 0.7), 8);
    _lantern(p + Vec3{0, 2.0f, 0.55f}, 0.2, {1.0f, 0.5f, 0.15f, 1}, 2.5);
}

void Stage::_st_lantern_market() {
    _light_cell = 6.f;  // the street lamps light their own stretch of the street
    // 1. A night sky, blue haze and cold moonlight.
    _sky("qwantani_night_puresky", 0.7, 0, 0.55);
    _fog({0.1f, 0.1f, 0.2f, 1}, 0.018, 0.2);
    if (_env) _env->env.exposure = 1.15f;
    _light({-50, 20, 0}, {0.55f, 0.65f, 1.0f, 1}, 0.45, true);

    const MaterialPtr cob_wet = _tm("cobblestone_floor_02", 1.8, {0.78f, 0.74f, 0.7f, 1}, 0.45);
    const MaterialPtr cob_dark = _tm("cobblestone_floor_02", 1.8, {0.5f, 0.48f, 0.46f, 1}, 0.55);
    const MaterialPtr plank = _tm("wood_planks", 1.2, {0.78f, 0.56f, 0.38f, 1});
    const MaterialPtr dark = _tm("dark_wooden_planks", 1.2, {0.55f, 0.4f, 0.3f, 1});
    const MaterialPtr plaster = _tm("white_sandstone_bricks_03", 1.6, {0.55f, 0.42f, 0.35f, 1});
    const MaterialPtr roof = _tm("clay_roof_tiles", 1.4, {0.3f, 0.32f, 0.38f, 1}, 0.6);
    const MaterialPtr red = _cm({0.7f, 0.08f, 0.05f, 1}, 0.6);
    const MaterialPtr window = _em({1.0f, 0.6f, 0.25f, 1}, 0.4);
    const MaterialPtr wire = _cm({0.15f, 0.1f, 0.08f, 1});

    // 2. The street in three bands, the wet one under the fight, and the ground beyond.
    _box({0, -0.25f, 0}, {18, 0.5f, 3.0f}, cob_wet, 0, false);
    _box({0, -0.25f, -2.9f}, {18, 0.5f, 2.8f}, cob_dark, 0, false);
    _box({0, -0.25f, 7.0f}, {18, 0.5f, 11.0f}, cob_dark, 0, false);
    _outer(cob_dark);

    // 3. Shopfronts side by side from x = -13, the same on every build.
    _rng.seed_with(12);
    for (double left = -13; left < 14;) {
        const double w = _rng.randf_range(3.6, 5.4), h = _rng.randf_range(3.0, 4.0);
        const Color sign = SIGN_COLOURS[_rng.next_u32() % 4];
        const float xc = float(left + w / 2), fw = float(w), fh = float(h);
        _box({xc, fh / 2, -6.2f}, {fw, fh, 3.0f}, plaster);
        _box({xc, fh / 2, -4.65f}, {fw - 0.5f, fh - 0.9f, 0.12f}, dark);
        _box({xc, 1.2f, -4.58f}, {fw - 1.0f, 1.9f, 0.08f}, window, 0, false);
        _box({xc, fh + 1.5f, -6.2f}, {fw - 0.4f, 2.4f, 2.6f}, plaster);
        _pagoda_roof({xc, fh + 2.6f, -6.2f}, w + 0.2, 2.8, 1.5, roof, dark, 0.9);
        _box({xc, fh - 0.35f, -4.5f}, {fw / 2, 0.5f, 0.06f}, _em(sign, 1.5), 0, false);
        left += w + 0.15;
    }

    // 4. The backdrop wall, 5. four stalls, 6. side walls with a red coping.
    _box({0, 4, -10.5f}, {60, 12, 1}, plaster);
    const float stall_x[4] = {-9, -3, 3, 9};
    for (int k = 0; k < 4; ++k) _stall({stall_x[k], 0, -4.0f}, CANOPY_COLOURS[k], plank, dark);
    _boundary(dark, 2.8, 0.7, red);

    // 7. Five breakables a side, all within reach of that side's wall hits.
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _lantern_node({6.2f * sx, 2.5f, -1.4f}, 0.3, {1.0f, 0.25f, 0.1f, 1});
        _lantern_node({5.6f * sx, 2.3f, 0.8f}, 0.28, {1.0f, 0.7f, 0.2f, 1});
        _small_prop("survival", "barrel", {6.0f * sx, 0, -0.6f}, 0, 2.8, {0.5f, 0.33f, 0.18f, 1});
        _small_prop("survival", "box", {5.7f * sx, 0, 1.2f}, 30, 3.0, {0.55f, 0.4f, 0.22f, 1});
        _small_prop("ph", "ceramic_vase_01", {6.3f * sx, 0, 0.3f}, 0, 2.4, {0.6f, 0.4f, 0.3f, 1});
    }

    // 8. Chandeliers, then 9. everything static so far committed, so no swing group takes any of it.
    for (int s : {-1, 1}) _glb("ph", "chinese_chandelier", {6.5f * float(s), 4.1f, -3.2f}, 20, {2, 2, 2});
    _flush();

    // 10. Five lantern rows sagging from their wires; rows 1-2 swing as group A, rows 3-5 as group B.
    for (int r = 0; r < 5; ++r) {
        const Row& row = ROWS[r];
        for (int i = 0; i < 36; ++i) {
            const float t = float(i) / 35.f;
            const float y = (row.wire_y - 0.9f) + 0.9f * (1 - 4 * (t - 0.5f) * (t - 0.5f));
            const float z = row.z + 0.15f * std::sin(1.3f * float(i));
            _lantern({-17 + 34 * t, y, z}, 0.26 + 0.04 * (i % 3), ROW_COLOURS[(i + r) % 4], 2.3);
        }
        _box({0, row.wire_y + 0.05f, row.z}, {34, 0.025f, 0.025f}, wire, 0, false);
        if (r == 1) _flush_swing({0, 5.0f, -5.0f}, 0.012, 2);
        if (r == 4) _flush_swing({0, 4.8f, 2.0f}, 0.012, 5);
    }

    // 11. Eight lamps flickering as one list.
    std::vector<OmniLight*> lamps;
    for (int i = 0; i < 7; ++i) lamps.push_back(_omni({float(-9 + 3 * i), 3.4f, -1.5f}, {1.0f, 0.6f, 0.3f, 1}, 1.8, 8));
    lamps.push_back(_omni({0, 2.4f, 3.0f}, {1.0f, 0.65f, 0.35f, 1}, 1.8, 8));
    _flicker(lamps, 1.8, 0.08);

    // 12. Cooking smoke over the middle stalls, 13. embers, 14. petals, 15. night hills.
    _rise("smoke_07", 12, {-3.0f, 1.3f, -4.0f}, {0.3f, 0.1f, 0.3f}, {1, 1, 1, 0.2f}, 1.0, 0.35, 4.5, false);
    _rise("smoke_07", 12, {3.2f, 1.3f, -4.0f}, {0.3f, 0.1f, 0.3f}, {1, 1, 1, 0.2f}, 1.0, 0.35, 4.5, false);
    _rise("spark_01", 30, {0, 1.5f, -2}, {12, 1.0f, 5}, {1.0f, 0.6f, 0.2f, 0.7f}, 0.1, 0.4, 6.0, true);
    _fall("leaf", 16, {0, 7, -2}, {14, 0.5f, 8}, {1.0f, 0.7f, 0.8f, 0.8f}, 0.13, 0.5, 0.3, 14, 120);
    _ridge(-85, 130, -6, 28, {0.07f, 0.08f, 0.16f, 1}, 12, 0.04);
}

}  // namespace velmora
