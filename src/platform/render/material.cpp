// Materials: the standard metallic-roughness material and custom shader materials.
#include "platform/render/material.h"

#include <atomic>

#include "platform/render/shader.h"

namespace velmora {

// Post-increment hands out the old value, so the first material gets id 1 and a fresh counter
// never yields 0. Atomic counters keep ids distinct when objects are made on several threads.
static std::atomic<uint64_t> g_material_ids{1};
static std::atomic<uint64_t> g_shader_ids{1};

Material::Material() : id_(g_material_ids++) {}
// Shaders count apart from materials, so an id is unique within one kind only: a shader and a
// material may both be 7.
uint64_t Shader::next_id() { return g_shader_ids++; }

// The order of entries is fixed because variant_key joins them as they come; reordering changes
// the keys. The names match those set_flag accepts, so a list read here can be fed back there.
// Note shading_mode is the inverse of its field: unshaded gives 0.
std::vector<std::pair<std::string, int>> StandardMaterial::flag_settings() const {
    return {
        {"billboard_keep_scale", billboard_keep_scale},
        {"billboard_mode", static_cast<int>(billboard)},
        {"blend_mode", static_cast<int>(blend)},
        {"cull_mode", static_cast<int>(cull)},
        {"depth_draw_mode", static_cast<int>(depth_draw)},
        {"emission_enabled", emission_enabled},
        {"no_depth_test", no_depth_test},
        {"normal_enabled", normal_enabled},
        {"rim_enabled", rim_enabled},
        {"shading_mode", unshaded ? 0 : 1},
        {"texture_filter", static_cast<int>(texture_filter)},
        {"texture_repeat", texture_repeat},
        {"transparency", static_cast<int>(transparency)},
        {"use_uv2_for_albedo", use_uv2_for_albedo},
        {"uv1_triplanar", uv1_triplanar},
        {"uv1_world_triplanar", uv1_world_triplanar},
        {"vertex_color_is_srgb", vertex_color_is_srgb},
        {"vertex_color_use_as_albedo", vertex_color_use_as_albedo},
    };
}

bool StandardMaterial::set_flag(const std::string& n, int v) {
    // Range test for the enumerated settings, with the last enumerator as `hi`. A value outside it
    // fails its branch and falls through to the final else, so cull_mode with 3 returns false and
    // leaves `cull` as it was. Booleans take any non-zero value as true.
    auto in = [&](int hi) { return v >= 0 && v <= hi; };
    if (n == "billboard_keep_scale") billboard_keep_scale = v != 0;
    else if (n == "billboard_mode" && in(2)) billboard = static_cast<Billboard>(v);
    else if (n == "blend_mode" && in(3)) blend = static_cast<BlendMode>(v);
    else if (n == "cull_mode" && in(2)) cull = static_cast<CullMode>(v);
    else if (n == "depth_draw_mode" && in(2)) depth_draw = static_cast<DepthDraw>(v);
    else if (n == "emission_enabled") emission_enabled = v != 0;
    else if (n == "no_depth_test") no_depth_test = v != 0;
    else if (n == "normal_enabled") normal_enabled = v != 0;
    else if (n == "rim_enabled") rim_enabled = v != 0;
    else if (n == "uv1_triplanar") uv1_triplanar = v != 0;
    else if (n == "uv1_world_triplanar") uv1_world_triplanar = v != 0;
    else if (n == "shading_mode" && in(1)) unshaded = v == 0;
    else if (n == "texture_filter" && in(3)) texture_filter = static_cast<TextureFilter>(v);
    else if (n == "texture_repeat") texture_repeat = v != 0;
    else if (n == "transparency" && in(2)) transparency = static_cast<Transparency>(v);
    else if (n == "use_uv2_for_albedo") use_uv2_for_albedo = v != 0;
    else if (n == "vertex_color_is_srgb") vertex_color_is_srgb = v != 0;
    else if (n == "vertex_color_use_as_albedo") vertex_color_use_as_albedo = v != 0;
    else return false;
    return true;
}

std::vector<std::pair<std::string, bool>> StandardMaterial::texture_slots() const {
    return {{"albedo_texture", albedo_texture != nullptr},
            {"emission_texture", emission_texture != nullptr},
            {"normal_texture", normal_texture != nullptr},
            {"orm_texture", orm_texture != nullptr}};
}

// The copy shares its textures and next pass with the source, since only the pointers are copied.
std::shared_ptr<StandardMaterial> StandardMaterial::duplicate() const {
    std::shared_ptr<StandardMaterial> m;
    // The assignment below copies only the StandardMaterial part, so the ORM class must be chosen
    // at construction or class_name() and the variant key would change.
    if (dynamic_cast<const OrmMaterial*>(this)) m = std::make_shared<OrmMaterial>();
    else m = std::make_shared<StandardMaterial>();
    // Assignment also overwrites the id, so the new object's own id is saved first and put back
    // afterwards.
    uint64_t keep = m->id();
    *m = *this;
    m->set_id(keep);
    return m;
}

// Gives text such as "StandardMaterial3D;billboard_keep_scale=0;billboard_mode=0;...". Colours,
// roughness and other plain numbers stay out, so materials differing only in those share a key.
std::string StandardMaterial::variant_key() const {
    std::string k = class_name();
    for (auto& [n, v] : flag_settings()) k += ";" + n + "=" + std::to_string(v);
    for (auto& [n, v] : texture_slots()) k += ";" + n + "=" + (v ? "1" : "0");
    return k;
}

// Without a shader both queries answer false, so such a material counts as shaded and opaque.
bool ShaderMaterial::is_unshaded() const { return shader && shader->unshaded; }
bool ShaderMaterial::is_transparent() const { return shader && (shader->transparent || shader->blend != BlendMode::Mix); }

}  // namespace velmora
