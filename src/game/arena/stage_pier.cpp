// The sunset river pier: a plank deck on piles over a wide river, boats at anchor, hanging lanterns
// with flickering lamps at the walls, mooring posts and rope coils, dusky hills and mist on the water.
#include "game/arena/stage.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"

namespace velmora {

void Stage::_st_river_pier() {
    // 1. The sunset sky, peach fog and a low orange sun.
    _sky("bell_park_pier", 1.0, 90, 0.6);
    _fog({0.95f, 0.65f, 0.45f, 1}, 0.016, 0.35);
    _light({-14, -62, 0}, {1.0f, 0.62f, 0.32f, 1}, 1.9, true);

    const MaterialPtr deck = _tm("wood_floor_deck", 2.2, {0.9f, 0.75f, 0.6f, 1}, 0.75);
    const MaterialPtr planks = _tm("weathered_planks", 2.0, {0.75f, 0.62f, 0.52f, 1}, 0.8);
    const MaterialPtr beams = _tm("weathered_planks", 1.0, {0.55f, 0.45f, 0.38f, 1}, 0.85);
    const MaterialPtr coping = _cm({0.3f, 0.22f, 0.16f, 1});
    const MaterialPtr rope = _cm({0.7f, 0.6f, 0.4f, 1}, 0.9);

    // 2. The deck: boards on the fight band, weathered planks behind and in front; the river beyond.
    _box({0, -0.25f, 0}, {18, 0.5f, 3.0f}, deck, 0, false);
    _box({0, -0.25f, -2.65f}, {18, 0.5f, 2.3f}, planks, 0, false);
    _box({0, -0.25f, 2.25f}, {18, 0.5f, 1.5f}, planks, 0, false);
    _box({0, -0.25f, 3.5f}, {18, 0.5f, 1.0f}, planks, 0, false);

    // 3. Joists under the deck, 4. two rows of piles: the front heads stand 0.5 m proud before the fighters.
    for (int i = 0; i < 10; ++i) _box({float(-9 + 2 * i), -0.7f, 0.4f}, {0.3f, 0.9f, 8.8f}, beams, 0, false);
    for (float z : {3.6f, -4.3f})
        for (int i = 0; i < 10; ++i) _cyl({float(-9 + 2 * i), -2.5f, z}, 0.22, 3.0, beams, 0.2, 8, false);

    // 5. The river: opaque, but drawn in the transparent pass, where it goes first so the mist on it shows.
    MeshInstance* river = _water({0, -1.25f, 0}, {180, 180}, {0.08f, 0.16f, 0.27f, 1}, {0.95f, 0.55f, 0.3f, 1}, 0.3, 0.35,
                                 0.05, 1.0, 0.0);
    if (river && river->material_override) river->material_override->render_priority = -1;

    // 6. Boats at anchor.
    _glb("pirate", "ship-medium", {-11, -1.15f, -11}, 90, {1.6f, 1.6f, 1.6f});
    _glb("pirate", "ship-small", {9.5f, -1.15f, -9}, 70, {1.5f, 1.5f, 1.5f});
    _glb("pirate", "boat-row-large", {2.5f, -1.15f, -7}, 100, {1.5f, 1.5f, 1.5f});
    _glb("pirate", "ship-large", {24, -1.15f, -24}, 60, {1.6f, 1.6f, 1.6f}, nullptr, false);

    // 7. Side walls of beam planks.
    _boundary(beams, 2.6, 0.9, coping);

    // 8. Each side: a mooring post, rope coils round the wall, the hanging lantern and three props.
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _cyl({7.35f * sx, 2.9f, 0}, 0.3, 0.6, beams, 0.2, 8);
        for (int k = 0; k < 4; ++k) _cyl({7.35f * sx, 0.5f + 0.5f * float(k), 0}, 0.5, 0.08, rope, -1, 8, false);
        _lantern_node({6.4f * sx, 2.6f, 1.6f}, 0.28, {1.0f, 0.3f, 0.1f, 1});
        const Color debris{0.55f, 0.4f, 0.25f, 1};
        _small_prop("pirate", "barrel", {5.9f * sx, 0, -1.2f}, 0, 0.7, debris);
        _small_prop("pirate", "crate", {6.0f * sx, 0, 0.9f}, 20, 0.7, debris);
        _small_prop("pirate", "crate", {5.5f * sx, 0, 1.5f}, 70, 0.5, debris);
    }

    // 9. Clutter behind the fight line: static, not breakable.
    _glb("survival", "barrel", {-3.3f, 0, -3.5f}, 0, {2.8f, 2.8f, 2.8f});
    _glb("pirate", "crate-bottles", {3.2f, 0, -3.7f}, 20, {0.8f, 0.8f, 0.8f});
    _glb("pirate", "chest", {-1.2f, 0, -3.9f}, 160, {0.7f, 0.7f, 0.7f});
    _glb("pirate", "tool-paddle", {0.8f, 0, -3.9f}, 0, {0.9f, 0.9f, 0.9f});

    // 10. Low dusky hills.
    _ridge(-70, 140, -2, 12, {0.26f, 0.2f, 0.3f, 1}, 90, 0.05);
    _ridge(-100, 170, -2, 24, {0.45f, 0.36f, 0.45f, 1}, 91, 0.03);

    // 11. The two lamps beside the lanterns, the left first (the warm-up's light), flickering as one list.
    std::vector<OmniLight*> lamps = {_omni({-6.5f, 2.7f, 1.6f}, {1.0f, 0.5f, 0.2f, 1}, 1.2, 7),
                                     _omni({6.4f, 2.6f, 1.6f}, {1.0f, 0.5f, 0.2f, 1}, 1.2, 7)};
    _flicker(lamps, 1.2, 0.1);

    // 12. Glowing motes, 13. mist on the river.
    _rise("magic_03", 20, {0, 1.0f, -2}, {12, 1.0f, 5}, {1.0f, 0.8f, 0.4f, 0.5f}, 0.25, 0.15, 6.0, true);
    _mist({0, -0.6f, -9}, {40, 0.4f, 6}, {1.0f, 0.8f, 0.65f, 0.2f}, 10, 12);
}

}  // namespace velmora
