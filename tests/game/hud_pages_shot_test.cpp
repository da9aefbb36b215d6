// The scroll reader and the settings overlay drawn offscreen at 1280x720 match their reference pictures
// within a tolerance, with a few probed pixels for what each must hold.
#include <gtest/gtest.h>

#include <string>

#include "game/hud_shot.h"

namespace velmora {
namespace {

void check(const char* scene, const std::vector<test::Probe>& probes) {
    test::expect_staged_shot(scene, probes, "hud_pages_" + std::string(scene) + ".png");
}

TEST(HudPagesShot, ScrollReaderPage) {
    check("scroll_page", {{640, 400, {0.93f, 0.87f, 0.74f}, 0.08f, "the parchment"},
                          {640, 50, {0.30f, 0.17f, 0.08f}, 0.08f, "the top band"},
                          {20, 400, {0.3f, 0.33f, 0.36f}, 0.08f, "the view around it, not darkened"}});
}

TEST(HudPagesShot, SettingsOnMusic) {
    check("settings", {{400, 320, {0.27f, 0.22f, 0.1f}, 0.08f, "the selected row's gold bar"},
                       {218, 400, {1.0f, 0.82f, 0.3f}, 0.08f, "the panel's gold frame"}});
}

}  // namespace
}  // namespace velmora
