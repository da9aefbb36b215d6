// GLSL bodies of the renderer's programs (no #version line: ProgramCache adds the prelude per target).
#pragma once

#include <string>

namespace velmora {

class Shader;

// `defines`: "#define NAME\n" lines picking the variant; `custom` adds a custom shader's code.
std::string standard_vertex_source(const std::string& defines, const Shader* custom);
std::string standard_fragment_source(const std::string& defines, const Shader* custom);
std::string fullscreen_vertex_source();
std::string sky_vertex_source();
std::string sky_fragment_source();
std::string glow_fragment_source(bool bright_pass);
std::string tonemap_fragment_source();
std::string canvas_vertex_source();
std::string canvas_fragment_source();
std::string blit_fragment_source();

}  // namespace velmora
