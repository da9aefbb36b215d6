// GLSL bodies of the renderer's programs (no #version line: ProgramCache adds the prelude per target).
#pragma once

#include <string>

namespace velmora {

class Shader;

// `defines`: "#define NAME\n" lines picking the variant; `custom` adds a custom shader's code.
// Lighting defines of the frame: SUN, SHADOWS, FOG, SKY_PANO (the omni lights are counted by a uniform).
std::string standard_vertex_source(const std::string& defines, const Shader* custom);
std::string standard_fragment_source(const std::string& defines, const Shader* custom);
std::string fullscreen_vertex_source();
// Two triangles a tile over the picture; a mask texel a tile says which of two draws covers it.
std::string tile_vertex_source();
std::string sky_vertex_source();
std::string sky_fragment_source(bool panorama);
std::string glow_fragment_source(bool bright_pass);
// One texel a tile: whether any glow reaches the tile.
std::string glow_mask_fragment_source();
// `tonemap`: Environment::Tonemap as a number; `same_size`: the HDR picture has the target's size.
std::string tonemap_fragment_source(int tonemap, bool glow, bool same_size);
std::string canvas_vertex_source();
std::string canvas_fragment_source();
std::string blit_fragment_source();

}  // namespace velmora
