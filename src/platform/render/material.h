// Materials: the standard metallic-roughness material and custom shader materials; both may chain a next pass.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/render/scene_math.h"

namespace velmora {

class Texture;
class Shader;

enum class BlendMode { Mix, Add, Sub, Mul };
enum class CullMode { Back, Front, Disabled };
enum class Transparency { Disabled, Alpha, AlphaScissor };
enum class Billboard { Disabled, Enabled, FixedY };
enum class DepthDraw { Opaque, Always, Never };
enum class TextureFilter { Nearest, Linear, LinearMipmaps, LinearMipmapsAnisotropic };

class Material {
public:
    virtual ~Material() = default;
    virtual const char* class_name() const = 0;
    // Drawn again right after this material, same geometry.
    std::shared_ptr<Material> next_pass;
    int render_priority = 0;
    std::string name;
    uint64_t id() const { return id_; }
    virtual bool is_unshaded() const = 0;
    virtual bool is_transparent() const = 0;

    // The renderer's memo of the programs that last drew this material, one slot per kind of pass, so
    // a draw finds its program without building a key. Owned by the renderer; a copy starts empty.
    struct ProgramMemo {
        struct Slot {
            uint64_t variant = 0;  // switches and lighting the program was built for
            uint64_t text = 0;     // custom shader text it was built from
            int owner = 0;         // the renderer (generation) it belongs to; 0: empty
            void* program = nullptr;
        };
        static constexpr int SLOTS = 45;  // five kinds of pass, each with zero to eight omni-light slots
        Slot slots[SLOTS];
        ProgramMemo() = default;
        ProgramMemo(const ProgramMemo&) {}
        ProgramMemo& operator=(const ProgramMemo&) { return *this; }
    };
    mutable ProgramMemo program_memo;

protected:
    Material();
    Material(const Material& o) = default;
    Material& operator=(const Material& o) = default;
    void set_id(uint64_t id) { id_ = id; }

private:
    uint64_t id_;
};

class StandardMaterial : public Material {
public:
    const char* class_name() const override { return "StandardMaterial3D"; }
    Color albedo{1, 1, 1, 1};
    std::shared_ptr<Texture> albedo_texture;
    float roughness = 1.f;
    float metallic = 0.f;
    bool emission_enabled = false;
    Color emission{0, 0, 0};
    float emission_energy = 1.f;
    std::shared_ptr<Texture> emission_texture;
    float specular = 0.5f;  // reflectance of non-metals (0.5: 4 %)
    bool normal_enabled = false;
    std::shared_ptr<Texture> normal_texture;  // tangent-space, +Y up
    float normal_scale = 1.f;
    bool rim_enabled = false;
    float rim = 1.f;
    float rim_tint = 0.5f;
    // Texture lookup by position instead of UVs, blended over the three axes (world space when asked).
    bool uv1_triplanar = false;
    bool uv1_world_triplanar = false;
    float uv1_triplanar_sharpness = 1.f;
    Transparency transparency = Transparency::Disabled;
    float alpha_scissor = 0.5f;
    BlendMode blend = BlendMode::Mix;
    bool unshaded = false;
    Billboard billboard = Billboard::Disabled;
    bool billboard_keep_scale = false;
    CullMode cull = CullMode::Back;
    DepthDraw depth_draw = DepthDraw::Opaque;
    bool no_depth_test = false;
    bool vertex_color_use_as_albedo = false;
    bool vertex_color_is_srgb = true;
    bool use_uv2_for_albedo = false;
    Vec3 uv1_scale{1, 1, 1};
    Vec3 uv1_offset{0, 0, 0};
    // How this material's textures are sampled (whatever the textures' own settings).
    TextureFilter texture_filter = TextureFilter::LinearMipmaps;
    bool texture_repeat = true;
    // Occlusion (red), roughness (green) and metallic (blue) in one picture, as glTF packs them.
    std::shared_ptr<Texture> orm_texture;

    bool is_unshaded() const override { return unshaded; }
    bool is_transparent() const override { return transparency == Transparency::Alpha || blend != BlendMode::Mix; }
    std::shared_ptr<StandardMaterial> duplicate() const;

    // Every boolean or enumerated setting by name, for describing and rebuilding variants.
    std::vector<std::pair<std::string, int>> flag_settings() const;
    bool set_flag(const std::string& name, int value);
    // Texture slots ("albedo_texture", ...) and whether each is set.
    std::vector<std::pair<std::string, bool>> texture_slots() const;
    // The program variant this material needs (switches and modes only).
    std::string variant_key() const;
};

// The standard material whose roughness, metallic and occlusion come from one packed texture.
class OrmMaterial : public StandardMaterial {
public:
    const char* class_name() const override { return "ORMMaterial3D"; }
};

using ShaderParam = std::variant<float, int, Vec2, Vec3, Vec4, Color, std::shared_ptr<Texture>>;

class ShaderMaterial : public Material {
public:
    explicit ShaderMaterial(std::shared_ptr<Shader> s = nullptr) : shader(std::move(s)) {}
    const char* class_name() const override { return "ShaderMaterial"; }
    std::shared_ptr<Shader> shader;
    void set_param(const std::string& name, ShaderParam v) { params[name] = std::move(v); }
    const ShaderParam* param(const std::string& name) const {
        auto it = params.find(name);
        return it == params.end() ? nullptr : &it->second;
    }
    std::map<std::string, ShaderParam> params;
    bool is_unshaded() const override;
    bool is_transparent() const override;
};

}  // namespace velmora
