// Lights: the directional sun with its shadow map and point (omni) lights; cull masks pick the layers they light.
#pragma once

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
    float attenuation = 1.f;  // falloff curve exponent
};

}  // namespace velmora
