// What the arena picture tests share: an arena drawn offscreen from the fight camera, regions of a
// picture and their brightness, colour and texture, and the tolerance against a kept reference (a
// falling leaf or a drifting ember may land a pixel away, so it is looser than the still scenes').
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "game/arena/arena_shot.h"
#include "game/arena/stage.h"
#include "offscreen_app.h"
#include "picture_match.h"
#include "platform/app/app.h"
#include "platform/io/image.h"
#include "platform/render/light.h"
#include "platform/render/render.h"

namespace velmora::test {

// The kept arena references are half the size of the 1280x720 frame.
constexpr int ARENA_REF_W = 640, ARENA_REF_H = 360;
constexpr PictureTolerance ARENA_TOLERANCE{5.1, 31, 0.02, true};

// One arena from the fight camera with two standing figures, in a headless app drawing offscreen.
struct OffscreenArena {
    App app{make_headless_backend()};
    std::unique_ptr<ArenaShot> shot;

    // Starts a w x h frame and builds the arena `id`; the failure names what is missing.
    ::testing::AssertionResult start(const std::string& id, int w, int h) {
        if (auto started = start_offscreen(app, w, h); !started) return started;
        shot = std::make_unique<ArenaShot>(app, id);
        return ::testing::AssertionSuccess();
    }
    // The picture after `ticks` fight ticks.
    Image frame(int ticks) {
        for (int i = 0; i < ticks; ++i) app.step(App::TICK);
        return app.renderer()->read_pixels();
    }
    // The same moment drawn again, after a test has changed the scene.
    Image redraw() {
        app.step(0.0);
        return app.renderer()->read_pixels();
    }
    // The same moment drawn again with the sun's shadows off.
    Image unshadowed() {
        shot->stage->_sun()->shadow_enabled = false;
        return redraw();
    }
};

struct Region {
    int x0, y0, x1, y1;
    double area() const { return double(x1 - x0) * double(y1 - y0); }
};

inline float luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

inline Color mean(const Image& img, Region r) {
    double c[3] = {0, 0, 0};
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const Color p = img.get_pixel(x, y);
            c[0] += p.r;
            c[1] += p.g;
            c[2] += p.b;
        }
    return {float(c[0] / r.area()), float(c[1] / r.area()), float(c[2] / r.area()), 1};
}

inline float mean_luma(const Image& img, Region r) { return luma(mean(img, r)); }

// The spread of brightness across a region: a textured surface has joints and grain, a plain one only
// the smooth fall of its light.
inline float spread(const Image& img, Region r) {
    const float m = mean_luma(img, r);
    double s = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) s += std::pow(luma(img.get_pixel(x, y)) - m, 2);
    return float(std::sqrt(s / r.area()));
}

inline float mean_diff(const Image& a, const Image& b, Region r) {
    double s = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) s += std::fabs(luma(a.get_pixel(x, y)) - luma(b.get_pixel(x, y)));
    return float(s / r.area());
}

// Pixels of a region that pass a test.
inline int count(const Image& img, Region r, const std::function<bool(Color)>& f) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += f(img.get_pixel(x, y)) ? 1 : 0;
    return n;
}

// The frame at reference size against the kept picture `stored` in tests/data.
inline void expect_arena_matches(Image img, const std::string& stored) {
    img.resize(ARENA_REF_W, ARENA_REF_H);
    expect_matches_stored(img, stored, ARENA_TOLERANCE);
}

}  // namespace velmora::test
