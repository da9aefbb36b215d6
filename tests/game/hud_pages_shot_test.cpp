// The scroll reader and the settings overlay drawn offscreen at 1280x720 match their reference pictures
// within a tolerance, with a few probed pixels for what each must hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/director_fixture.h"
#include "game/hud/hud_staging.h"
#include "platform/io/image.h"
#include "picture_match.h"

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
    test::expect_matches_stored(got, "hud_pages_" + std::string(scene) + ".png");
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
