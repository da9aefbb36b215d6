// Lights: the directional sun with its shadow map and point (omni) lights; cull masks pick the layers they light.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/render/node.h"

namespace velmora {

class Light : public Node {
public:
    using Node::Node;
    Color color{1, 1, 1};
    float energy = 1.f;
    uint32_t cull_mask = 0xFFFFFFFFu;  // render layers this light reaches
    bool shadow_enabled = false;
    float shadow_bias = 0.03f;
};

class DirectionalLight : public Light {
public:
    using Light::Light;
    const char* class_name() const override { return "DirectionalLight3D"; }
    // The light shines along its -Z axis.
    Vec3 direction() const { return global_matrix().dir({0, 0, -1}).normalized(); }
    float shadow_max_distance = 40.f;  // shadowed area around the camera
    int shadow_size = 2048;
};

class OmniLight : public Light {
public:
    using Light::Light;
    const char* class_name() const override { return "OmniLight3D"; }
    float range = 5.f;
    float attenuation = 1.f;  // falloff curve exponent, 0.5 to 8
};

// x^e of the lamp's falloff (x = 1 - distance / range, 0..1) the way the lit program works it out:
// a power costs the software rasteriser a logarithm and an exponential per lamp and pixel, this a
// square root and a few multiplies. Within [1, 2] x^e is a blend of x, x^1.5 and x^2 (exact at those
// three), other exponents are halved or doubled into that band and the result squared or rooted
// back; 0.01 at most from the true power, exact at 0.5, 1, 1.5, 2, 3, 4, 6 and 8. Keep it and the
// program's `omni_falloff` the same.
inline float omni_falloff(float x, float e) {
    float k = e > 4.f ? 0.25f : e > 2.f ? 0.5f : e < 1.f ? 2.f : 1.f;
    float t = std::clamp(2.f * e * k - 2.f, 0.f, 2.f);
    float lo = std::min(t, 1.f), hi = std::max(t - 1.f, 0.f);
    float wl = lo * (1.25f - 0.25f * lo), wh = hi * (1.2f - 0.2f * hi);
    float y = x * ((1.f - wl) + (wl - wh) * std::sqrt(x) + wh * x);
    if (e < 1.f) y = std::sqrt(y);
    if (e > 2.f) y *= y;
    if (e > 4.f) y *= y;
    return y;
}

}  // namespace velmora
