// A custom shader: GLSL snippets that run inside the renderer's own vertex and fragment stages.
//
// `uniforms` holds declarations shared by both stages (uniforms, constants, helper functions).
// `vertex` is a function body that may change VERTEX, NORMAL, UV, UV2 and COLOR (model space).
// `fragment` is a function body that reads UV, UV2, COLOR, NORMAL (view space), VERTEX (view space),
// WORLD_POS, TIME, SCREEN_UV, FRAGCOORD, VIEW_MATRIX, INV_VIEW_MATRIX and writes ALBEDO, ALPHA,
// EMISSION, ROUGHNESS, METALLIC, SPECULAR and NORMAL. The vertex stage also sees MODEL_MATRIX and
// PROJECTION_MATRIX. Colours written are linear; colour parameters are converted from sRGB.
// One source serves GLSL 330 core and GLSL ES 300: write `texture()`, no desktop-only built-ins.
#pragma once

#include <cstdint>
#include <string>

#include "platform/render/material.h"

namespace velmora {

class Shader {
public:
    Shader() : id_(next_id()) {}
    Shader(std::string u, std::string v, std::string f) : uniforms(std::move(u)), vertex(std::move(v)), fragment(std::move(f)), id_(next_id()) {}
    std::string uniforms;
    std::string vertex;
    std::string fragment;
    bool unshaded = false;
    BlendMode blend = BlendMode::Mix;
    bool transparent = false;
    CullMode cull = CullMode::Back;
    DepthDraw depth_draw = DepthDraw::Opaque;
    // Identity of this object; programs are keyed by the source text instead.
    uint64_t id() const { return id_; }

private:
    static uint64_t next_id();
    uint64_t id_;
};

}  // namespace velmora
