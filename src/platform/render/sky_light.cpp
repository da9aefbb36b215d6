// The panorama's sky light as nine spherical-harmonic coefficients.
#include "platform/render/sky_light.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
constexpr float PI = 3.14159265f;

// sRGB byte to linear light, by table.
float linear_of(uint8_t v) {
    static float table[256];
    static bool ready = false;
    if (!ready) {
        for (int i = 0; i < 256; ++i) {
            float c = float(i) / 255.f;
            table[i] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        }
        ready = true;
    }
    return table[v];
}
}  // namespace

SkyLight SkyLight::from_panorama(const Image& img) {
    SkyLight s;
    for (auto& c : s.sh) c = {0, 0, 0};
    if (img.empty()) return s;
    const int W = img.width(), H = img.height();
    // A grid of about 128 x 64 cells, each the mean of its pixels in linear light: the bands kept here
    // are far smoother than a cell, and the mean keeps the sun's energy however small it is.
    const int gw = std::min(W, 128), gh = std::min(H, 64);
    const uint8_t* px = img.data();
    float total = 0;
    for (int gy = 0; gy < gh; ++gy) {
        const int y0 = gy * H / gh, y1 = std::max(y0 + 1, (gy + 1) * H / gh);
        const float theta = (float(gy) + 0.5f) / float(gh) * PI;
        const float st = std::sin(theta), ct = std::cos(theta);
        const float weight = st * (2.f * PI / float(gw)) * (PI / float(gh));  // the cell's solid angle
        for (int gx = 0; gx < gw; ++gx) {
            const int x0 = gx * W / gw, x1 = std::max(x0 + 1, (gx + 1) * W / gw);
            Vec3 sum{0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* p = px + (size_t(y) * W + x) * 4;
                    sum = sum + Vec3{linear_of(p[0]), linear_of(p[1]), linear_of(p[2])};
                }
            const Vec3 c = sum * (1.f / float((y1 - y0) * (x1 - x0)));
            // u = atan(x, -z) / 2pi + 0.5, v = acos(y) / pi: the inverse of the shader's lookup.
            const float phi = ((float(gx) + 0.5f) / float(gw) - 0.5f) * 2.f * PI;
            const Vec3 d{st * std::sin(phi), ct, -st * std::cos(phi)};
            const float basis[9] = {0.282095f, 0.488603f * d.y, 0.488603f * d.z, 0.488603f * d.x,
                                    1.092548f * d.x * d.y, 1.092548f * d.y * d.z, 0.315392f * (3.f * d.z * d.z - 1.f),
                                    1.092548f * d.x * d.z, 0.546274f * (d.x * d.x - d.y * d.y)};
            for (int i = 0; i < 9; ++i) s.sh[i] = s.sh[i] + c * (basis[i] * weight);
            total += weight;
        }
    }
    // The grid's solid angles sum to a little off 4 pi: rescale so a plain sky keeps its exact colour.
    for (auto& c : s.sh) c = c * (4.f * PI / total);
    s.empty = false;
    return s;
}

Vec3 SkyLight::at(Vec3 d) const {
    const float basis[9] = {0.282095f, 0.488603f * d.y, 0.488603f * d.z, 0.488603f * d.x,
                            1.092548f * d.x * d.y, 1.092548f * d.y * d.z, 0.315392f * (3.f * d.z * d.z - 1.f),
                            1.092548f * d.x * d.z, 0.546274f * (d.x * d.x - d.y * d.y)};
    Vec3 r{0, 0, 0};
    for (int i = 0; i < 9; ++i) r = r + sh[i] * basis[i];
    return r;
}

void SkyLight::view_terms(const Mat4& view, float gain, Vec3 out[9]) const {
    // In the world the light is c + b.d + d'Ad; a view-space direction n is d = V'n, so the view-space
    // form has b_v = V b and A_v = V A V' (per colour channel).
    float V[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) V[r][c] = view.at(r, c);
    for (int ch = 0; ch < 3; ++ch) {
        auto k = [&](int i) { const Vec3& v = sh[i]; return (ch == 0 ? v.x : ch == 1 ? v.y : v.z) * gain; };
        const float c0 = 0.282095f * k(0) - 0.315392f * k(6);
        const float b[3] = {0.488603f * k(3), 0.488603f * k(1), 0.488603f * k(2)};
        const float h = 0.546274f;
        const float A[3][3] = {{h * k(8), h * k(4), h * k(7)},
                               {h * k(4), -h * k(8), h * k(5)},
                               {h * k(7), h * k(5), 0.946176f * k(6)}};
        float bv[3], T[3][3], Av[3][3];
        for (int r = 0; r < 3; ++r) bv[r] = V[r][0] * b[0] + V[r][1] * b[1] + V[r][2] * b[2];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) T[r][c] = V[r][0] * A[0][c] + V[r][1] * A[1][c] + V[r][2] * A[2][c];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) Av[r][c] = T[r][0] * V[c][0] + T[r][1] * V[c][1] + T[r][2] * V[c][2];
        const float t[9] = {c0 + Av[2][2], bv[0], bv[1], bv[2], Av[0][0] - Av[2][2], Av[1][1] - Av[2][2],
                            2.f * Av[0][1], 2.f * Av[1][2], 2.f * Av[0][2]};
        for (int i = 0; i < 9; ++i) (ch == 0 ? out[i].x : ch == 1 ? out[i].y : out[i].z) = t[i];
    }
}

}  // namespace velmora
