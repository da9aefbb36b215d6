// The arena's shared custom shaders: the wind shader that bends foliage and cloth, and the water
// surface. One source each compiles as GLSL 330 core and GLSL ES 300.
#pragma once

#include <memory>

namespace velmora {

class Shader;

class ArenaShaders {
public:
    // Parameters: albedo_tex, tint, amp, gust, uvs, sky_up, sky_down. Drawn from both sides; alpha
    // below 0.5 is cut out. Lit by the sun and the sky in its own code (a matte surface, no shadow).
    // `solid`: for closed shapes with an opaque texture (the bamboo stalks): back faces culled and
    // nothing cut out, so each pixel of a stalk is shaded once and the depth test can run first.
    static std::shared_ptr<Shader> make_wind(bool solid = false);
    // Still foliage cards, lit as the wind shader lights: albedo_tex (sRGB), tint, sky_up, sky_down.
    // Drawn from both sides; alpha below 0.5 is cut out.
    static std::shared_ptr<Shader> make_card();
    // Parameters: deep, shallow, speed, scale, flow, surge, alpha, foam. Back faces culled.
    static std::shared_ptr<Shader> make_water();
    // A lit sea floor: tex (sRGB), nor (tangent-space normal map, used while nor_on is 1) and tint,
    // both maps repeating every 2 m in arena space, under two layers of crawling light lines.
    static std::shared_ptr<Shader> make_caustic();
    // Unlit flowing lava from value noise: speed. Molten parts are brighter than white, so they bloom.
    static std::shared_ptr<Shader> make_lava();

    // The waterfall sheet: streaks of value noise travelling down the sheet at "speed", a foam band
    // along its foot, faded at its sides; unlit, both faces, alpha-blended. Parameters: speed, col.
    static std::shared_ptr<Shader> make_fall();
    // The horizon band round a floating arena: pale blue, opaque below its middle and faded out at its
    // top, by the vertex's own height (-45..45); unlit, both faces, no depth written, no parameters.
    static std::shared_ptr<Shader> make_horizon();
};

}  // namespace velmora
