// The panorama's sky light: nine harmonics from the picture, and the view-space quadratic the lit
// shader evaluates agreeing with them however the camera turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/sky_light.h"

namespace velmora {
namespace {

uint8_t srgb_byte(float linear) {
    float c = linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.f / 2.4f) - 0.055f;
    return uint8_t(std::lround(std::clamp(c, 0.f, 1.f) * 255.f));
}

// An equirectangular picture whose linear colour is f(direction) at every pixel centre.
template <class F>
Image sky_of(int w, int h, F f) {
    Image img(w, h);
    const float PI = 3.14159265f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float th = (y + 0.5f) / h * PI, ph = ((x + 0.5f) / w - 0.5f) * 2.f * PI;
            Vec3 c = f(Vec3{std::sin(th) * std::sin(ph), std::cos(th), -std::sin(th) * std::cos(ph)});
            uint8_t* p = img.data() + (size_t(y) * w + x) * 4;
            p[0] = srgb_byte(c.x); p[1] = srgb_byte(c.y); p[2] = srgb_byte(c.z); p[3] = 255;
        }
    img.touch();
    return img;
}

const Vec3 DIRS[] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}, {0.6f, 0.48f, -0.64f}, {-0.36f, -0.48f, 0.8f}};

TEST(SkyLight, SmoothSkiesComeBackAsTheyAre) {
    // A plain sky, and skies brightening toward the zenith and toward -z: all inside bands 0 to 2.
    struct Case { const char* name; Vec3 (*f)(Vec3); };
    const Case cases[] = {
        {"plain", [](Vec3) { return Vec3{0.3f, 0.4f, 0.6f}; }},
        {"zenith", [](Vec3 d) { return Vec3{0.2f + 0.15f * d.y, 0.3f + 0.2f * d.y, 0.5f + 0.3f * d.y}; }},
        {"ahead", [](Vec3 d) { return Vec3{0.4f - 0.3f * d.z, 0.3f, 0.2f + 0.1f * d.z * d.z}; }},
    };
    for (const Case& c : cases) {
        SkyLight s = SkyLight::from_panorama(sky_of(256, 128, c.f));
        ASSERT_FALSE(s.empty);
        for (Vec3 d : DIRS) {
            Vec3 want = c.f(d), got = s.at(d);
            EXPECT_NEAR(got.x, want.x, 0.012f) << c.name;
            EXPECT_NEAR(got.y, want.y, 0.012f) << c.name;
            EXPECT_NEAR(got.z, want.z, 0.012f) << c.name;
        }
    }
    EXPECT_TRUE(SkyLight::from_panorama(Image()).empty);
}

TEST(SkyLight, ViewTermsGiveTheWorldLightOfAViewSpaceDirection) {
    SkyLight s = SkyLight::from_panorama(sky_of(128, 64, [](Vec3 d) {
        return d.y > 0 ? Vec3{0.9f, 0.2f * (1 + d.x), 0.1f} : Vec3{0.1f, 0.1f, 0.8f + 0.1f * d.z};
    }));
    EXPECT_GT(s.at({0, 1, 0}).x, 0.7f);  // red above, blue below
    EXPECT_GT(s.at({0, -1, 0}).z, 0.7f);
    // A camera turned about two axes: its view matrix takes world directions into view space.
    Mat4 view = Mat4::look_at({0, 0, 0}, Vec3{0.5f, -0.3f, -0.8f}.normalized(), {0, 1, 0}).inverse();
    Vec3 t[9];
    const float gain = 1.5f;
    s.view_terms(view, gain, t);
    for (Vec3 d : DIRS) {
        Vec3 n = view.dir(d.normalized());
        Vec3 got = t[0] + t[1] * n.x + t[2] * n.y + t[3] * n.z + t[4] * (n.x * n.x) + t[5] * (n.y * n.y) +
                   t[6] * (n.x * n.y) + t[7] * (n.y * n.z) + t[8] * (n.x * n.z);
        Vec3 want = s.at(d.normalized()) * gain;
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
}

}  // namespace
}  // namespace velmora
