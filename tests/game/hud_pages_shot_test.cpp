// The scroll reader and the settings overlay drawn offscreen at 1280x720 match their reference pictures
// within a tolerance, with a few probed pixels for what each must hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/director_fixture.h"
#include "game/hud/hud_staging.h"
#include "platform/io/image.h"

namespace velmora {
namespace {

struct Probe {
    int x, y;
    Color want;
    const char* what;
};

void check(const char* scene, std::initializer_list<Probe> probes) {
    test::TempUserDir dir;
    HudStaging st(true, 1280, 720);
    ASSERT_TRUE(st.ok()) << "no offscreen GL context";
    ASSERT_TRUE(st.stage(scene));
    Image got = st.picture();
    ASSERT_EQ(got.width(), 1280);
    ASSERT_EQ(got.height(), 720);
    for (const Probe& p : probes) {
        const Color c = got.get_pixel(p.x, p.y);
        EXPECT_LE(std::max({std::abs(c.r - p.want.r), std::abs(c.g - p.want.g), std::abs(c.b - p.want.b)}), 0.08f)
            << p.what << " at " << p.x << "," << p.y << ": " << c.r << " " << c.g << " " << c.b;
    }
    Image want;
    ASSERT_TRUE(want.load(std::string(VELMORA_TEST_DATA) + "/hud_pages_" + scene + ".png"));
    double sum = 0;
    int off = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const uint8_t* a = got.data() + (size_t(y) * 1280 + x) * 4;
            const uint8_t* b = want.data() + (size_t(y) * 1280 + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[c]) - int(b[c])));
            sum += d;
            off += d > 32;
        }
    const double n = 1280.0 * 720.0;
    const std::string actual = ::testing::TempDir() + "hud_pages_" + scene + "_actual.png";
    if (sum / n > 1.0 || off / n > 0.003 || ::testing::Test::HasFailure()) got.save_png(actual);
    EXPECT_LT(sum / n, 1.0) << "mean channel difference; the actual picture is " << actual;
    EXPECT_LT(off / n, 0.003) << "share of clearly different pixels; the actual picture is " << actual;
}

TEST(HudPagesShot, ScrollReaderPage) {
    check("scroll_page", {{640, 400, {0.93f, 0.87f, 0.74f}, "the parchment"},
                          {640, 50, {0.30f, 0.17f, 0.08f}, "the top band"},
                          {20, 400, {0.3f, 0.33f, 0.36f}, "the view around it, not darkened"}});
}

TEST(HudPagesShot, SettingsOnMusic) {
    check("settings", {{400, 320, {0.27f, 0.22f, 0.1f}, "the selected row's gold bar"},
                       {218, 400, {1.0f, 0.82f, 0.3f}, "the panel's gold frame"}});
}

}  // namespace
}  // namespace velmora
