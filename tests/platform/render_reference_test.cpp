// The reference scene rendered offscreen matches the stored picture within a tolerance.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/render/render_reference.h"
#include "offscreen_app.h"
#include "render_fixture.h"
#include "picture_match.h"

namespace velmora {
namespace {

struct ReferenceRender : ::testing::Test {};

TEST_F(ReferenceRender, MatchesTheStoredImage) {
    // Same size and frame count as: velmora --run=test/render --size=640x360 --frames=30
    App app(make_headless_backend());
    ASSERT_TRUE(test::start_offscreen(app, 640, 360));
    ReferenceScene rs = build_reference_scene(app, std::string(VELMORA_TEST_DATA) + "/skinned_test.glb");
    EXPECT_TRUE(rs.model_loaded);
    for (int i = 0; i < 30; ++i) app.step(App::TICK);
    Image got = app.renderer()->read_pixels();
    test::expect_matches_stored(got, "render_reference.png", {1.5, 24, 0.005});
}

}  // namespace
}  // namespace velmora
