// The HUD's staged screens drawn offscreen at 1280x720 (the picture driver's frames) match the stored
// reference pictures within a tolerance, and a few probed pixels show what each picture must hold.
#include <gtest/gtest.h>

#include <string>

#include "game/hud_shot.h"

namespace velmora {
namespace {

using test::Shot;

class HudShot : public ::testing::TestWithParam<Shot> {};

TEST_P(HudShot, MatchesItsReferencePicture) {
    const Shot& shot = GetParam();
    test::expect_staged_shot(shot.scene, shot.probes, std::string("hud_") + shot.scene + ".png");
}

const Color GOLD_FILL{0.61f, 0.52f, 0.34f};   // the cursor's translucent gold over the dark backdrop

INSTANTIATE_TEST_SUITE_P(
    Screens, HudShot,
    ::testing::Values(
        Shot{"title",
             {{170, 250, GOLD_FILL, 0.12f, "the cursor row's gold fill"},
              {158, 260, {1.0f, 0.82f, 0.3f}, 0.1f, "the cursor row's gold outline"},
              {665, 300, {0.2f, 0.19f, 0.19f}, 0.08f, "a dark row box of the right column"}}},
        Shot{"select",
             {{218, 660, {1.0f, 0.82f, 0.3f}, 0.1f, "the gold cursor frame on SU's card"},
              {1200, 610, {0.62f, 0.26f, 0.29f}, 0.08f, "YONG's card colour"},
              {1245, 660, {0.36f, 0.36f, 0.36f}, 0.2f, "no fourteenth card"},
              {700, 525, {0.1f, 0.08f, 0.06f}, 0.08f, "the look chip"}}},
        Shot{"fight",
             {{60, 40, {1.0f, 0.82f, 0.25f}, 0.06f, "side 0's health in gold"},
              {300, 40, {0.75f, 0.15f, 0.12f}, 0.06f, "side 0's recoverable red part"},
              {1200, 40, {1.0f, 0.45f, 0.2f}, 0.06f, "side 1's low health in orange"},
              {1100, 40, {1.0f, 0.95f, 0.85f}, 0.12f, "side 1's pale lagged strip"},
              {1050, 40, {0.75f, 0.15f, 0.12f}, 0.12f, "side 1's recoverable part beyond the strip"},
              {33, 98, {1.0f, 0.82f, 0.3f}, 0.08f, "side 0's won round pip"}}},
        Shot{"tag",
             {{60, 94, {0.9f, 0.75f, 0.3f}, 0.08f, "the teammate's health"},
              {1100, 94, {0.09f, 0.06f, 0.05f}, 0.12f, "the exhausted teammate's empty bar"}}}),
    [](const ::testing::TestParamInfo<Shot>& i) { return std::string(i.param.scene); });

}  // namespace
}  // namespace velmora
