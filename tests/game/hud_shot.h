// What the HUD picture tests share: a staged screen drawn offscreen at 1280x720, pixels probed for
// what it must hold, and the kept reference it must match.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "game/director_fixture.h"
#include "game/hud/hud_staging.h"
#include "picture_match.h"
#include "platform/io/image.h"

namespace velmora::test {

struct Probe {
    int x, y;
    Color want;
    float tol;   // the largest channel difference allowed
    const char* what;
};

// A staged scene and its probes, as the parameterised suites list them.
struct Shot {
    const char* scene;
    std::vector<Probe> probes;
};

inline void PrintTo(const Shot& s, std::ostream* os) { *os << s.scene; }

inline float channel_gap(Color a, Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The scene staged and drawn, every probe within its tolerance, and the picture against `stored` in
// tests/data.
inline void expect_staged_shot(const char* scene, const std::vector<Probe>& probes, const std::string& stored) {
    TempUserDir dir;
    HudStaging st(true, 1280, 720);
    ASSERT_TRUE(st.ok()) << "no offscreen GL context";
    ASSERT_TRUE(st.stage(scene));
    const Image got = st.picture();
    ASSERT_EQ(got.width(), 1280);
    ASSERT_EQ(got.height(), 720);
    for (const Probe& p : probes) {
        const Color c = got.get_pixel(p.x, p.y);
        EXPECT_LE(channel_gap(c, p.want), p.tol)
            << p.what << " at " << p.x << "," << p.y << ": " << c.r << " " << c.g << " " << c.b;
    }
    expect_matches_stored(got, stored);
}

}  // namespace velmora::test
