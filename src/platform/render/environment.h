// The world environment: background and sky, sky light and reflections, fog, glow and tone mapping.
#pragma once

#include <memory>

#include "platform/render/scene_math.h"

namespace velmora {

class Texture;

struct Environment {
    enum class Background { Color, Sky };
    enum class Sky { Gradient, Panorama };
    enum class Tonemap { Linear, Reinhard, Filmic, Aces };

    Background background = Background::Sky;
    Color background_color{0.3f, 0.3f, 0.3f};

    Sky sky = Sky::Gradient;
    Color sky_top{0.38f, 0.45f, 0.55f};
    Color sky_horizon{0.65f, 0.67f, 0.7f};
    Color ground_horizon{0.65f, 0.67f, 0.7f};
    Color ground_bottom{0.2f, 0.17f, 0.13f};
    float sky_curve = 0.15f;                // how quickly the gradient leaves the horizon
    std::shared_ptr<Texture> panorama;      // equirectangular picture for Sky::Panorama
    float sky_energy = 1.f;

    // Light from the sky on every lit surface and its mirror image on smooth ones.
    float ambient_energy = 1.f;
    float reflection_energy = 1.f;

    bool fog_enabled = false;
    Color fog_color{0.6f, 0.65f, 0.7f};
    float fog_density = 0.01f;              // exponential-squared falloff per metre
    float fog_sky_affect = 1.f;             // how much the sky is hidden by fog

    bool glow_enabled = false;
    float glow_intensity = 0.8f;
    float glow_strength = 1.f;
    float glow_bloom = 0.f;                 // share of the whole image that glows regardless of brightness
    float glow_threshold = 1.f;             // linear brightness above which pixels glow

    Tonemap tonemap = Tonemap::Filmic;
    float exposure = 1.f;
    float white = 1.f;
};

}  // namespace velmora
