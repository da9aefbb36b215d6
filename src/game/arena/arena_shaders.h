// The arena's shared custom shaders: the wind shader that bends foliage and cloth, and the water
// surface. One source each compiles as GLSL 330 core and GLSL ES 300.
#pragma once

#include <memory>

namespace velmora {

class Shader;

class ArenaShaders {
public:
    // Parameters: albedo_tex, tint, amp, gust, uvs. Drawn from both sides; alpha below 0.5 is cut out.
    static std::shared_ptr<Shader> make_wind();
    // Parameters: deep, shallow, speed, scale, flow, surge, alpha, foam. Back faces culled.
    static std::shared_ptr<Shader> make_water();
};

}  // namespace velmora
