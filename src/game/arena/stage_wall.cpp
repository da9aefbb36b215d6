// The great wall at dawn: the walkway on the wall's top, a parapet of sixty merlons, two watchtowers,
// braziers on the side walls, six banners, the same wall winding over far hills, a sea of mist below.
#include <cmath>

#include "game/arena/stage.h"
#include "platform/render/light.h"
#include "platform/render/material.h"

namespace velmora {

namespace {
constexpr double PI = 3.14159265358979323846;
}

void Stage::_st_great_wall() {
    // 1. The dawn sky, a light warm haze and a low warm sun.
    _sky("cape_hill", 1.0, 30, 0.6);
    if (_env) _env->env.exposure = 0.9f;
    _fog({0.95f, 0.8f, 0.72f, 1}, 0.008, 0.3);
    _light({-16, -50, 0}, {1.0f, 0.76f, 0.5f, 1}, 1.7, true);

    const MaterialPtr brick = _tm("castle_brick_07", 1.6, {0.85f, 0.8f, 0.75f, 1}, 0.85);
    const MaterialPtr pavers = _tm("stone_pavers", 1.6, {0.82f, 0.78f, 0.72f, 1}, 0.8);
    const MaterialPtr dark_pavers = _tm("stone_pavers", 1.6, {0.65f, 0.62f, 0.58f, 1}, 0.85);
    const MaterialPtr tiles = _tm("clay_roof_tiles", 1.3, {0.4f, 0.42f, 0.45f, 1}, 0.6);
    const MaterialPtr wood = _cm({0.2f, 0.15f, 0.12f, 1});
    const MaterialPtr bowl = _cm({0.15f, 0.12f, 0.1f, 1}, 0.5, 0.7);
    const MaterialPtr coals = _em({1.0f, 0.45f, 0.1f, 1}, 3.0);
    const MaterialPtr pole = _cm({0.3f, 0.2f, 0.12f, 1});
    const MaterialPtr hills = _unshaded({0.5f, 0.4f, 0.48f, 1});

    // 2. The walkway in four paved bands, the wall's body under it.
    _box({0, -0.25f, 0}, {120, 0.5f, 3.0f}, pavers, 0, false);
    _box({0, -0.25f, -2.5f}, {120, 0.5f, 2.0f}, dark_pavers, 0, false);
    _box({0, -0.25f, 2.2f}, {120, 0.5f, 1.4f}, dark_pavers, 0, false);
    _box({0, -0.25f, 3.4f}, {120, 0.5f, 1.0f}, pavers, 0, false);
    _box({0, -6.5f, -0.2f}, {120, 12, 8.6f}, brick, 0, false);

    // 3. The rear parapet and its sixty merlons, each with an arrow slit; 4. the front kerb.
    _box({0, 0.55f, -3.9f}, {120, 1.1f, 0.7f}, brick);
    for (int i = 0; i < 60; ++i) {
        const float x = float(-59 + 2 * i);
        _box({x, 1.45f, -3.9f}, {1.1f, 0.8f, 0.7f}, brick);
        _box({x, 1.5f, -3.53f}, {0.12f, 0.45f, 0.04f}, wood, 0, false);
    }
    _box({0, 0.12f, 4.35f}, {120, 0.24f, 0.5f}, brick);

    // 5. Two watchtowers astride the walkway.
    for (int s : {-1, 1}) {
        const float x = 22.f * float(s);
        _box({x, 3.5f, -0.2f}, {8, 7, 9}, brick);
        _box({x, 7.4f, -0.2f}, {9, 0.8f, 10}, brick);
        for (int k = 0; k < 5; ++k)
            for (float z : {-4.8f, 4.4f}) _box({x - 4 + 2 * float(k), 8.2f, z}, {1.1f, 0.8f, 0.6f}, brick);
        _box({x, 9.4f, -0.2f}, {5.5f, 3, 5.5f}, brick);
        _box({x, 9.4f, 2.6f}, {1.4f, 1.6f, 0.1f}, wood);
        _pagoda_roof({x, 10.9f, -0.2f}, 5.5, 5.5, 2.4, tiles, wood, 1.4);
    }

    // 6. Side walls of brick under a coping of darker pavers.
    _boundary(brick, 2.4, 0.9, dark_pavers);

    // 7. Each side, the left first: a brazier burning on the wall top with its light, then three props.
    std::vector<OmniLight*> braziers;
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _cyl({7.35f * sx, 2.6f, 0}, 0.5, 0.35, bowl, 0.62, 10);
        _cyl({7.35f * sx, 2.95f, 0}, 0.45, 0.04, coals, -1, 10, false);
        _ptc("flame_04", 14, 0.9, {7.35f * sx, 3.1f, 0}, {0.2f, 0, 0.2f}, {0, 1, 0}, 12, 0.4, 1.0, {0, 0.8f, 0},
             {1.0f, 0.6f, 0.25f, 0.9f}, 0.5, 0.9, true, 0.3, 60);
        braziers.push_back(_omni({7.0f * sx, 3.3f, 0}, {1.0f, 0.55f, 0.2f, 1}, 1.4, 6));
        _small_prop("survival", "barrel", {5.9f * sx, 0, -2.4f}, 0, 2.6, {0.5f, 0.33f, 0.18f, 1});
        _small_prop("survival", "box", {6.0f * sx, 0, -1.4f}, 40, 3.0, {0.55f, 0.4f, 0.22f, 1});
        _small_prop("ph", "ceramic_vase_01", {5.9f * sx, 0, 1.0f}, 0, 2.2, {0.6f, 0.4f, 0.3f, 1});
    }

    // 8. Six banners hanging to the right of their poles, each with a wind material of its own.
    const auto cloth = _unit_mesh("cloth", [] { return Mesh::quad({1, 1}); });
    for (int b = 0; b < 6; ++b) {
        const float x = b < 3 ? float(-17 + 6.8 * b) : float(3.2 + 6.8 * (b - 3));
        _cyl({x, 0, -3.3f}, 0.06, 4.2, pole, -1, 6);
        const Color col = b % 2 == 0 ? Color{0.8f, 0.1f, 0.08f, 1} : Color{0.9f, 0.65f, 0.12f, 1};
        _add(cloth, Mat4::translation({x + 0.45f, 2.7f, -3.3f}) * Mat4::scaling({0.8f, 2.6f, 1}),
             _wind_mat(_gen_tex("white"), col, 0.3), false);
    }

    // 9. The braziers flicker as one list.
    _flicker(braziers, 1.4, 0.2);

    // 10. The wall winding away over hills: 18 level segments between 19 path points, overlapping a little.
    auto path = [](int i) {
        const double t = i / 18.0;
        return Vec3{float(-70 + 150 * t), float(3 + 6 * std::sin(5.5 * t) + 10 * t), float(-42 - 70 * t - 14 * std::sin(6 * t))};
    };
    for (int i = 0; i < 18; ++i) {
        const Vec3 a = path(i), b = path(i + 1), d = b - a, mid = (a + b) * 0.5f;
        const double yaw = std::atan2(-double(d.z), double(d.x)) * 180.0 / PI;
        const float len = d.length() + 0.6f;
        _box(mid + Vec3{0, 1.2f, 0}, {len, 2.4f, 3.2f}, brick, yaw, false);
        _box(mid + Vec3{0, 2.7f, 0}, {len, 0.6f, 3.5f}, dark_pavers, yaw, false);
        _cyl({mid.x, mid.y - 18, mid.z}, 17, 18, hills, 3.5, 9, false);
        if (i % 4 == 1) {
            _box(mid + Vec3{0, 5.2f, 0}, {4.6f, 5.2f, 4.6f}, brick, yaw);
            _pagoda_roof(mid + Vec3{0, 7.8f, 0}, 4.6, 4.6, 2.0, tiles, wood, 1.1);
        }
    }

    // 11. Three ridges, paler with distance.
    _ridge(-45, 130, -22, 20, {0.42f, 0.36f, 0.44f, 1}, 101, 0.05);
    _ridge(-80, 160, -26, 38, {0.6f, 0.48f, 0.56f, 1}, 102, 0.035);
    _ridge(-125, 220, -30, 50, {0.8f, 0.62f, 0.68f, 1}, 103, 0.025);

    // 12. A sea of mist in the valley and a nearer haze; 13. two light shafts.
    _mist({0, -8, -30}, {60, 3, 24}, {1.0f, 0.85f, 0.8f, 0.28f}, 20, 22);
    _mist({0, 1.5f, -10}, {40, 1.5f, 6}, {1.0f, 0.86f, 0.78f, 0.12f}, 10, 14);
    _shaft({-14, 14, -12}, {-6, -2, -2}, 3.4, {1.0f, 0.8f, 0.55f, 0.18f}, 0.5, 0.0);
    _shaft({6, 14, -12}, {13, -2, -2}, 4.0, {1.0f, 0.8f, 0.55f, 0.14f}, 0.5, 2.0);

    // 14. Drifting dust, 15. autumn leaves.
    _rise("dirt_01", 20, {0, 0.4f, -1}, {14, 0.3f, 4}, {0.9f, 0.8f, 0.6f, 0.18f}, 0.12, 0.3, 7.0, false);
    _fall("leaf", 18, {0, 6, -1}, {14, 0.5f, 6}, {0.9f, 0.55f, 0.2f, 0.8f}, 0.13, 0.6, 0.7, 11, 150);
}

}  // namespace velmora
