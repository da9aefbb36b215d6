// What the arena picture tests share: regions of a picture and their brightness, colour and texture,
// and the tolerance against a kept reference (a falling leaf or a drifting ember may land a pixel away,
// so it is looser than the still scenes').
#pragma once

#include <cmath>
#include <functional>

#include "picture_match.h"
#include "platform/io/image.h"

namespace velmora::test {

// The kept arena references are half the size of the 1280x720 frame.
constexpr int ARENA_REF_W = 640, ARENA_REF_H = 360;
constexpr PictureTolerance ARENA_TOLERANCE{5.1, 31, 0.02, true};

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
