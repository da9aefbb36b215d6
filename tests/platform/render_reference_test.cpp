// The reference scene rendered offscreen matches the stored picture within a tolerance.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/render/render_reference.h"
#include "render_fixture.h"

namespace velmora {
namespace {

struct ReferenceRender : ::testing::Test {};

TEST_F(ReferenceRender, MatchesTheStoredImage) {
    // Same size and frame count as: velmora --run=test/render --size=640x360 --frames=30
    App app(make_headless_backend());
    AppConfig cfg;
    cfg.headless = true;
    cfg.window.width = 640;
    cfg.window.height = 360;
    ASSERT_TRUE(app.start(cfg));
    ASSERT_NE(app.renderer(), nullptr);
    ReferenceScene rs = build_reference_scene(app, std::string(VELMORA_TEST_DATA) + "/skinned_test.glb");
    EXPECT_TRUE(rs.model_loaded);
    for (int i = 0; i < 30; ++i) app.step(App::TICK);
    Image got = app.renderer()->read_pixels();
    Image want;
    ASSERT_TRUE(want.load(std::string(VELMORA_TEST_DATA) + "/render_reference.png"));
    ASSERT_EQ(got.width(), want.width());
    ASSERT_EQ(got.height(), want.height());
    double sum = 0;
    int off = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const uint8_t* a = got.data() + (size_t(y) * got.width() + x) * 4;
            const uint8_t* b = want.data() + (size_t(y) * want.width() + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[c]) - int(b[c])));
            sum += d;
            off += d > 24;
        }
    double mean = sum / (got.width() * got.height());
    double share = double(off) / (got.width() * got.height());
    if (mean > 1.5 || share > 0.005) got.save_png(::testing::TempDir() + "render_reference_actual.png");
    EXPECT_LT(mean, 1.5) << "mean channel difference; actual picture in " << ::testing::TempDir();
    EXPECT_LT(share, 0.005) << "share of clearly different pixels";
}

}  // namespace
}  // namespace velmora
