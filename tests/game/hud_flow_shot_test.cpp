// The fight-flow screens staged for the picture driver, drawn offscreen at 1280x720: the Legend Seal
// half-way through, the results after a mountain seal, an opening story page, the victory caption and
// a story fight's soul slots match their kept
// references within a tolerance, and probed pixels show what each must hold.
// VELMORA_WRITE_REFERENCE=1 rewrites the references.
#include <gtest/gtest.h>

#include <string>

#include "game/director/game.h"
#include "game/hud/hud.h"
#include "game/hud_shot.h"
#include "platform/render/texture.h"

namespace velmora {
namespace {

using FlowShot = test::Shot;

class HudFlowShot : public ::testing::TestWithParam<FlowShot> {};

TEST_P(HudFlowShot, MatchesItsReference) {
    const FlowShot& shot = GetParam();
    test::expect_staged_shot(shot.scene, shot.probes, std::string("hud_flow_") + shot.scene + ".png");
}

// A story page with a picture: the picture covers the view around the text box.
TEST(HudFlowStoryArt, PictureCoversTheView) {
    test::TempUserDir dir;
    HudStaging st(true, 1280, 720);
    ASSERT_TRUE(st.ok()) << "no offscreen GL context";
    ASSERT_TRUE(st.stage("story"));
    st.hud->story_tex["intro_1"] = Texture::from_image(Image(32, 32, {0.8f, 0.1f, 0.1f, 1.f}));
    st.game->story_art = {"intro_1"};
    st.frames(1);
    const Image got = st.picture();
    ASSERT_EQ(got.width(), 1280);
    const Color corner = got.get_pixel(20, 20);
    EXPECT_GT(corner.r, 0.6f);
    EXPECT_LT(corner.g, 0.25f) << "the picture fills the page";
    const Color box = got.get_pixel(640, 560);
    EXPECT_LT(box.r, 0.3f) << "the dark text box over it";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HudFlowShot,
    ::testing::Values(
        FlowShot{"seal",
                 {{518, 590, {1.0f, 0.82f, 0.3f}, 0.08f, "the perfect prompt's gold disc"},
                  {658, 590, {1.f, 1.f, 1.f}, 0.05f, "the current prompt's white disc"},
                  {640, 416 - 40, {1.0f, 0.82f, 0.3f}, 0.25f, "the gold target circle's top"}}},
        FlowShot{"results",
                 {{505, 430, {0.08f, 0.08f, 0.08f}, 0.1f, "a dark unselected button"},
                  {210, 430, {0.46f, 0.41f, 0.26f}, 0.12f, "the selected button's translucent gold"}}},
        FlowShot{"story",
                 {{60, 60, {0.015f, 0.012f, 0.01f}, 0.03f, "the near-black page"},
                  {128, 400, {1.0f, 0.82f, 0.3f}, 0.25f, "the panel's gold edge"}}},
        FlowShot{"victory",
                 {{640, 30, {0.f, 0.f, 0.f}, 0.1f, "the top letterbox bar"},
                  {640, 700, {0.f, 0.f, 0.f}, 0.1f, "the bottom letterbox bar"}}},
        FlowShot{"souls",
                 {{33, 312, {0.3f, 0.3f, 0.33f}, 0.08f, "the spent soul's grey disc"}}}),
    [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace velmora
