// The forward renderer: shadow map, lit and unlit materials, sky, fog, glow, tone mapping, canvas, read-back.
//
// A frame runs as passes: collect (scene walk into draw items), shadow, opaque (front to back), sky (behind
// what is drawn), transparent (back to front), post (glow and tone mapping in one full-screen pass), canvas.
// Programs are specialised by the material's switches and the frame's lighting (sun, shadows, fog, panorama)
// so the software rasteriser never pays for a branch it does not take; each material remembers its
// programs. Per-frame lists live in the renderer and are reused: drawing allocates nothing once warm.
#include "platform/render/render.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/render/gl_program.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "platform/render/shader.h"
#include "platform/render/shader_sources.h"
#include "platform/render/skeleton.h"
#include "platform/render/sky_light.h"
#include "platform/render/texture.h"

namespace velmora {

// GL names belong to the context of the renderer that made them: each renderer is a new generation,
// and GPU copies of an older generation are made again rather than used or deleted.
static int g_live_renderers = 0;
static int g_generation = 0;
static int g_current_generation = 0;

struct Mesh::Gpu {
    GLuint vao = 0, vbo = 0, skin_vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool indexed = false, skinned = false;
    // Every triangle's normals lie along one and the same axis (boxes, floors, walls): a triplanar
    // material needs only that axis's projection there.
    bool axis_normals = false;
    GLenum prim = GL_TRIANGLES;
    uint64_t version = 0;
    size_t vbo_bytes = 0, ibo_bytes = 0;
    int generation = g_current_generation;
    ~Gpu() {
        if (g_live_renderers <= 0 || generation != g_current_generation) return;
        if (vbo) glDeleteBuffers(1, &vbo);
        if (skin_vbo) glDeleteBuffers(1, &skin_vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
};

struct Texture::Gpu {
    GLuint id = 0;
    int w = 0, h = 0;
    bool mips = false;
    // A second copy decoded from sRGB by the sampler, for colour slots.
    GLuint srgb = 0;
    uint64_t srgb_version = 0;
    uint64_t version = 0;
    // As a panorama: its sky light, worked out for the image version it was taken from.
    SkyLight sky;
    uint64_t sky_version = 0;
    int generation = g_current_generation;
    ~Gpu() {
        if (g_live_renderers > 0 && generation == g_current_generation) {
            if (id) glDeleteTextures(1, &id);
            if (srgb) glDeleteTextures(1, &srgb);
        }
    }
};

struct MeshInstance::Morph {
    std::vector<std::shared_ptr<Mesh::Gpu>> surfaces;
    std::vector<std::vector<float>> weights;
    std::vector<uint64_t> versions;
};

namespace {

enum U {
    U_MODEL, U_VIEW, U_PROJ, U_INV_VIEW, U_SHADOW_MAT, U_UV1, U_TIME, U_ALBEDO, U_ROUGH, U_METAL, U_EMISSION, U_SCISSOR,
    U_SUN_DIR, U_SUN_COLOR, U_SUN_ON, U_OMNI_POS, U_OMNI_COLOR, U_AMBIENT,
    U_REFLECT, U_FOG_COLOR, U_FOG_DENSITY, U_SCREEN, U_SKY_TOP, U_SKY_HOR, U_GND_HOR, U_GND_BOT, U_SKY_CURVE,
    U_SKY_ENERGY, U_VIEW_UP, U_SHADOW_BIAS, U_SPECULAR, U_NORMAL_SCALE, U_RIM, U_RIM_TINT, U_TRI_OFFSET, U_TRI_SHARP, U_TRI_MODEL,
    // The renderer's own programs: sky, glow, tone mapping, canvas.
    U_PROJ_SCALE, U_TOP, U_HOR, U_GHOR, U_GBOT, U_CURVE_EXP, U_PANO_GAIN, U_FOG_ADD, U_TEXEL, U_THRESHOLD, U_BLOOM,
    U_DIR, U_GLOW_INTENSITY, U_EXPOSURE, U_WHITE, U_HABLE_WHITE, U_XF, U_WIN, U_SCALE, U_TILE_TEXELS, U_GLOW_SIZE,
    U_TILE_NDC, U_TILES, U_WANT, U_SKY_SH, U_COUNT
};
const char* U_NAMES[U_COUNT] = {
    "u_model", "u_view", "u_proj", "u_inv_view", "u_shadow_mat", "u_uv1", "TIME", "u_albedo", "u_roughness", "u_metallic",
    "u_emission", "u_alpha_scissor", "u_sun_dir", "u_sun_color", "u_sun_on",
    "u_omni_pos", "u_omni_color", "u_ambient", "u_reflect", "u_fog_color", "u_fog_density",
    "u_screen", "u_sky_top", "u_sky_hor", "u_gnd_hor", "u_gnd_bot", "u_sky_curve", "u_sky_energy", "u_view_up", "u_shadow_bias",
    "u_specular", "u_normal_scale", "u_rim", "u_rim_tint", "u_tri_offset", "u_tri_sharp", "u_tri_model",
    "u_proj_scale", "u_top", "u_hor", "u_ghor", "u_gbot", "u_curve_exp", "u_pano_gain", "u_fog_add", "u_texel",
    "u_threshold", "u_bloom", "u_dir", "u_glow_intensity", "u_exposure", "u_white", "u_hable_white", "u_xf", "u_win",
    "u_scale", "u_tile_texels", "u_glow_size", "u_tile_ndc", "u_tiles", "u_want", "u_sky_sh"};
static_assert(U_COUNT <= int(sizeof(GlProgram::fixed) / sizeof(int)), "GlProgram::fixed holds every fixed uniform");

constexpr int UNIT_ALBEDO = 0, UNIT_EMISSION = 1, UNIT_SHADOW = 2, UNIT_PANO = 3, UNIT_NORMAL = 4, UNIT_ORM = 5, UNIT_CUSTOM = 6;

void prepare(GlProgram* p) {
    if (p->fixed_ready) return;
    for (int i = 0; i < U_COUNT; ++i) p->fixed[i] = glGetUniformLocation(p->id, U_NAMES[i]);
    glUseProgram(p->id);
    // Every sampler gets its own unit: two sampler types on one unit fail validation.
    auto unit = [&](const char* n, int u) { int l = glGetUniformLocation(p->id, n); if (l >= 0) glUniform1i(l, u); };
    unit("u_albedo_tex", UNIT_ALBEDO);
    unit("u_emission_tex", UNIT_EMISSION);
    unit("u_shadow_map", UNIT_SHADOW);
    unit("u_panorama", UNIT_PANO);
    unit("u_normal_tex", UNIT_NORMAL);
    unit("u_orm_tex", UNIT_ORM);
    // The renderer's own programs read their pictures from units 0 and 1.
    unit("u_src", 0);
    unit("u_hdr", 0);
    unit("u_glow", 1);
    unit("u_tex", 0);
    unit("u_mask", 2);
    GLuint bi = glGetUniformBlockIndex(p->id, "Bones");
    if (bi != GL_INVALID_INDEX) glUniformBlockBinding(p->id, bi, 0);
    p->fixed_ready = true;
}

Vec3 lin3(Color c) { Color l = c.linear(); return {l.r, l.g, l.b}; }

struct DrawItem {
    Mesh::Gpu* gpu = nullptr;
    Material* mat = nullptr;
    Mat4 model;
    const std::vector<Mat4>* bones = nullptr;
    uint32_t layers = 1;
    bool cast_shadow = true;
    bool particles = false;
    bool cullable = true;  // skinned geometry may leave its bind-pose bounds
    bool mirrored = false;  // a negative scale turns the winding round
    Vec3 center;
    float radius = 0;
    Vec3 half;  // half extent of the world-space box round `center`
    float depth = 0;
};

// How far a point lies from an item's bounds: its box when the geometry stays in it, else its sphere.
static float reach_distance(const DrawItem& it, Vec3 p) {
    if (!it.cullable) return std::max((p - it.center).length() - it.radius, 0.f);
    Vec3 d = p - it.center;
    Vec3 out{std::max(std::fabs(d.x) - it.half.x, 0.f), std::max(std::fabs(d.y) - it.half.y, 0.f),
             std::max(std::fabs(d.z) - it.half.z, 0.f)};
    return out.length();
}

// One material pass of one item in a sorted list; `order` keeps equal keys in scene order.
struct DrawRef {
    const Material* mat = nullptr;
    DrawItem* item = nullptr;
    float key = 0;
    uint32_t order = 0;
};

// Passes drawn (and warmed) per material chain: a chain that loops back stops here.
constexpr int MAX_PASSES = 8;

const StandardMaterial& default_material() {
    static StandardMaterial m;
    return m;
}

}  // namespace

struct FrameState {
    Mat4 view, proj, inv_view, shadow_mat;
    float w = 1, h = 1;
    const Environment* env = nullptr;
    const DirectionalLight* sun = nullptr;
    bool shadows = false;
    double time = 0;
    uint32_t lighting = 0;  // L_* bits of this frame
    Vec3 sky_sh[9];         // the panorama's sky light in view space, sky energy included
};

// Lighting switches of a frame that pick program variants (after the material's own switches).
// The omni slots (one to eight, as many as the lights that reach the item) are chosen per draw: bits 4
// to 7 hold their count.
enum : uint32_t {
    L_SUN = 1u << 0, L_SHADOWS = 1u << 1, L_FOG = 1u << 2, L_PANO = 1u << 3,
    L_OMNI_SHIFT = 4, L_OMNI_MASK = 0xFu << 4,
    L_OMNI_LINEAR = 1u << 8,  // every omni light of the draw has falloff exponent 1
    L_TRI_ONE = 1u << 9       // a triplanar draw whose faces all look along an axis: one projection
};
// Slots for n lights, and the lighting bits that ask for them. Every slot is a whole light's work for
// every pixel, so a draw reached by five lamps pays five, not eight.
inline int omni_slots(int n) { return std::clamp(n, 0, Renderer::MAX_OMNI); }
inline uint32_t omni_bit(int n) { return uint32_t(omni_slots(n)) << L_OMNI_SHIFT; }
inline int omni_bucket(uint32_t lighting) { return int((lighting & L_OMNI_MASK) >> L_OMNI_SHIFT); }

struct Renderer::Impl {
    bool es = false;
    int generation = 0;
    ProgramCache progs;
    GLuint empty_vao = 0;
    GLuint bones_ubo = 0;
    GLuint white_tex = 0;
    // Half floats: the software rasteriser converts them in one instruction, where the packed
    // 11-11-10 format it used before cost a few per channel on every write and read.
    GLenum hdr_format = GL_RGBA16F;
    // Framebuffers: 3D (optionally multisampled), resolved HDR, glow, final picture, shadow.
    GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
    // The 3D picture is double-buffered: an offscreen frame's post passes and canvas are drawn after the
    // next frame's shadow map (see Pending), so that frame draws into the other picture. One depth buffer
    // serves both. hdr_fbo and hdr_tex name the picture in use.
    GLuint hdr_fbos[2] = {0, 0}, hdr_texs[2] = {0, 0}, hdr_depth = 0;
    GLuint hdr_fbo = 0, hdr_tex = 0;
    int hdr_cur = 0;
    GLuint glow_fbo[2] = {0, 0}, glow_tex[2] = {0, 0};
    GLuint ldr_fbo = 0, ldr_tex = 0;
    // Which 64-pixel tiles of the final picture the glow reaches (one texel a tile).
    static constexpr int TILE = 64;
    // The glow is gathered and blurred at an eighth of the picture's size: it is soft anyway, and a
    // quarter cost the software rasteriser four times the fill.
    static constexpr int GLOW_DIV = 8;
    GLuint mask_fbo = 0, mask_tex = 0;
    int tiles_x = 0, tiles_y = 0;
    GLuint shadow_fbo = 0, shadow_tex = 0;
    int shadow_size = 0;
    int rw = 0, rh = 0, msaa = 0, w = 0, h = 0, gw = 0, gh = 0;
    int pending_msaa = 0;  // the samples the scene asked for when the pending frame was drawn
    GLuint canvas_vao = 0, canvas_vbo = 0;
    size_t canvas_bytes = 0;
    // An offscreen frame whose post passes and canvas are still to draw. llvmpipe keeps at most four
    // scenes (one per framebuffer change) in flight and the post chain alone has four, so drawn in
    // order the calling thread could not start the next frame's 3D scene until this one's was shaded.
    // Drawn after the next frame's shadow map instead, one frame is shaded while the next is stepped and
    // binned.
    // Read-back, finish() and a change of size complete it first.
    struct Pending {
        bool on = false;
        int hdr = 0;
        Environment env;
        std::vector<Canvas::Vertex> verts;
        std::vector<Canvas::Batch> batches;
        Vec2 offset;
        float scale = 1.f;
    } pending;
    std::vector<std::shared_ptr<Mesh::Gpu>> particle_pool;
    // By filter (nearest, linear, mipmapped, anisotropic), then the mipmapped filter with the nearest
    // level (index 4); each clamped or repeating.
    GLuint samplers[5][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    float max_aniso = 0;
    // On the software rasteriser mipmapped textures sample the nearest level instead of blending two:
    // it decodes and filters every texel it fetches, so this halves the texture work (about a sixth of
    // an arena frame), and the step between levels does not show on these surfaces. Graphics cards
    // filter for free and keep both levels.
    bool one_level = false;
    // The software rasteriser starts shading a scene only once it is handed over whole. With a shadow
    // map before it, the 3D scene would keep the rasteriser waiting while it is binned: it is handed
    // over in parts of this many draws, the nearest first (0: whole).
    int handover_draws = 0;
    // Lighting of the last drawn frame: what warm() compiles for.
    uint32_t last_lighting = 0;
    int last_omnis = 0;
    // The omni slot counts the opaque and transparent draws of the last frame took: bit (n - 1) * 2 for
    // n slots, + 1 when every light had linear falloff.
    uint32_t omni_used = 0;
    // Tone-mapping programs by curve, glow and whether the picture has the target's size.
    GlProgram* tonemaps[4][2][2] = {};
    GlProgram* tile_tonemaps[4][2][2] = {};  // the same drawn over a set of tiles
    GlProgram* mask_prog = nullptr;
    GlProgram* sky_progs[2] = {};    // gradient, panorama
    GlProgram* glow_progs[2] = {};   // bright pass, blur
    GlProgram* canvas_prog = nullptr;

    // Per-frame lists, cleared and refilled every frame (their capacity stays).
    FrameState F;
    std::vector<DrawItem> items;
    std::vector<DrawRef> opaque, trans;
    std::vector<const DirectionalLight*> suns;
    std::vector<const OmniLight*> omnis;
    std::vector<std::unique_ptr<std::vector<Mat4>>> palettes;  // bone palettes of this frame's skinned instances
    size_t palettes_used = 0, pool_used = 0;
    SurfaceArrays quads;                            // particle quads being built
    std::vector<float> vertex_scratch;              // interleaved vertices being uploaded
    std::vector<Vec3> morph_pos, morph_nrm;         // blend shapes being applied
    std::vector<std::pair<float, const OmniLight*>> near_omnis;
    const std::vector<Mat4>* bound_bones = nullptr;
    Stats* stats = nullptr;

    explicit Impl(bool e) : es(e), progs(e) {}

    GlProgram* program(const Material& m, bool skinned, bool shadow, bool particles, uint32_t lighting);
    GlProgram* simple(const char* key, const std::string& vs, const std::string& fs);
    void collect(Scene& scene, const Camera& cam);
    void visit(Node* n, const Mat4& cam_global);
    void bind_bones(const std::vector<Mat4>* b);
    void shadow_pass();
    void opaque_pass(const Camera& cam);
    void sky_pass(const Environment& env);
    void transparent_pass();
    void draw_refs(std::vector<DrawRef>& list, int handover = 0);
    void resolve();
    void post_pass(const Environment& env, bool tiles);
    void canvas_pass(const std::vector<Canvas::Vertex>& verts, const std::vector<Canvas::Batch>& batches, Vec2 offset,
                     float scale);
    void use_hdr(int k) { hdr_fbo = hdr_fbos[k]; hdr_tex = hdr_texs[k]; }
    void complete_pending();
};

static bool has_extension(const char* name) {
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

Renderer::Renderer(bool es) : impl_(std::make_unique<Impl>(es)), es_(es) {
    ++g_live_renderers;
    g_current_generation = ++g_generation;
    impl_->generation = g_current_generation;
    if (!glGetString(GL_VERSION)) return;
    auto& I = *impl_;
    glGenVertexArrays(1, &I.empty_vao);
    glGenBuffers(1, &I.bones_ubo);
    glBindBuffer(GL_UNIFORM_BUFFER, I.bones_ubo);
    glBufferData(GL_UNIFORM_BUFFER, MAX_BONES * 64, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glGenTextures(1, &I.white_tex);
    glBindTexture(GL_TEXTURE_2D, I.white_tex);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    if (es && !has_extension("GL_EXT_color_buffer_float")) I.hdr_format = GL_RGBA8;
    const char* gl_renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    I.one_level = gl_renderer && (std::strstr(gl_renderer, "llvmpipe") || std::strstr(gl_renderer, "softpipe"));
    if (I.one_level) I.handover_draws = 16;
    if (has_extension("GL_EXT_texture_filter_anisotropic") || has_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(0x84FF /* MAX_TEXTURE_MAX_ANISOTROPY */, &I.max_aniso);
    for (int f = 0; f < 5; ++f)
        for (int r = 0; r < 2; ++r) {
            GLuint smp;
            glGenSamplers(1, &smp);
            GLint minf = f == 0 ? GL_NEAREST : f == 1 ? GL_LINEAR : f == 4 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
            glSamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, minf);
            glSamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, f == 0 ? GL_NEAREST : GL_LINEAR);
            GLint wrap = r ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glSamplerParameteri(smp, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(smp, GL_TEXTURE_WRAP_T, wrap);
            if (f == 3 && I.max_aniso > 1) glSamplerParameterf(smp, 0x84FE /* TEXTURE_MAX_ANISOTROPY */, std::min(I.max_aniso, 8.f));
            I.samplers[f][r] = smp;
        }
    glGenVertexArrays(1, &I.canvas_vao);
    glGenBuffers(1, &I.canvas_vbo);
    ok_ = true;
}

Renderer::~Renderer() {
    auto& I = *impl_;
    if (ok_) {
        I.particle_pool.clear();
        GLuint fbos[] = {I.msaa_fbo, I.hdr_fbos[0], I.hdr_fbos[1], I.glow_fbo[0], I.glow_fbo[1], I.ldr_fbo, I.shadow_fbo, I.mask_fbo};
        glDeleteFramebuffers(8, fbos);
        GLuint texs[] = {I.hdr_texs[0], I.hdr_texs[1], I.glow_tex[0], I.glow_tex[1], I.ldr_tex, I.shadow_tex, I.white_tex, I.mask_tex};
        glDeleteTextures(8, texs);
        GLuint rbs[] = {I.msaa_color, I.msaa_depth, I.hdr_depth};
        glDeleteRenderbuffers(3, rbs);
        glDeleteVertexArrays(1, &I.empty_vao);
        glDeleteVertexArrays(1, &I.canvas_vao);
        glDeleteBuffers(1, &I.canvas_vbo);
        glDeleteBuffers(1, &I.bones_ubo);
        for (auto& row : I.samplers) glDeleteSamplers(2, row);
    }
    impl_.reset();
    --g_live_renderers;
}

ProgramCache& Renderer::programs() { return impl_->progs; }
size_t Renderer::program_count() const { return impl_->progs.size(); }

// ---- GPU uploads ----

static GLuint texture_id(const std::shared_ptr<Texture>& t, GLuint fallback) {
    if (!t || t->image.empty()) return fallback;
    if (!t->gpu || t->gpu->generation != g_current_generation) t->gpu = std::make_shared<Texture::Gpu>();
    Texture::Gpu& g = *t->gpu;
    if (g.id && g.version == t->image.version()) return g.id;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool mips = t->filter && t->mipmaps;
    if (g.id && g.w == t->width() && g.h == t->height() && t->dirty_y0 >= 0 && !mips) {
        // Only the rows that changed.
        int y0 = std::clamp(t->dirty_y0, 0, g.h), y1 = std::clamp(t->dirty_y1, y0, g.h);
        glBindTexture(GL_TEXTURE_2D, g.id);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, g.w, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, t->image.data() + size_t(y0) * g.w * 4);
    } else {
        if (!g.id) glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->image.data());
        g.w = t->width();
        g.h = t->height();
        GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        g.mips = mips;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : t->filter ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->filter ? GL_LINEAR : GL_NEAREST);
    }
    t->dirty_y0 = t->dirty_y1 = -1;
    g.version = t->image.version();
    return g.id;
}

// The colour copy of a texture: the sampler turns its sRGB bytes into linear light.
static GLuint texture_srgb_id(const std::shared_ptr<Texture>& t, GLuint fallback) {
    if (!t || t->image.empty()) return fallback;
    texture_id(t, fallback);  // keeps size and mipmap state current
    Texture::Gpu& g = *t->gpu;
    if (g.srgb && g.srgb_version == t->image.version()) return g.srgb;
    if (!g.srgb) glGenTextures(1, &g.srgb);
    glBindTexture(GL_TEXTURE_2D, g.srgb);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->image.data());
    if (g.mips) glGenerateMipmap(GL_TEXTURE_2D);
    GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, g.mips ? GL_LINEAR_MIPMAP_LINEAR : t->filter ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->filter ? GL_LINEAR : GL_NEAREST);
    g.srgb_version = t->image.version();
    return g.srgb;
}

// Which axis a normal lies along (0 x, 1 y, 2 z), or -1 when it leans off every axis.
static int normal_axis(Vec3 n) {
    const float e = 1e-4f;
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ay <= e && az <= e && ax > e) return 0;
    if (ax <= e && az <= e && ay > e) return 1;
    if (ax <= e && ay <= e && az > e) return 2;
    return -1;
}

// True when every triangle's three normals lie along one axis, the same for the three.
static bool axis_aligned_faces(const SurfaceArrays& a, const std::vector<Vec3>& N, PrimitiveType prim) {
    size_t n = a.vertices.size();
    if (n == 0 || N.size() < n || prim != PrimitiveType::Triangles) return false;
    size_t count = a.indices.empty() ? n : a.indices.size();
    for (size_t t = 0; t + 2 < count; t += 3) {
        int axis = -2;
        for (size_t k = 0; k < 3; ++k) {
            size_t i = a.indices.empty() ? t + k : size_t(a.indices[t + k]);
            if (i >= n) return false;
            int ax = normal_axis(N[i]);
            if (ax < 0 || (axis != -2 && ax != axis)) return false;
            axis = ax;
        }
    }
    return true;
}

// Interleaved: position 3, normal 3, tangent 4, colour 4, uv 2, uv2 2.
// `buf` is the caller's scratch, reused between uploads.
static void upload(Mesh::Gpu& g, const SurfaceArrays& a, PrimitiveType prim, const std::vector<Vec3>* pos,
                   const std::vector<Vec3>* nrm, std::vector<float>& buf) {
    size_t n = a.vertices.size();
    buf.resize(n * 18);
    const auto& P = pos ? *pos : a.vertices;
    const auto& N = nrm ? *nrm : a.normals;
    for (size_t i = 0; i < n; ++i) {
        float* f = &buf[i * 18];
        Vec3 p = P[i];
        Vec3 nn = i < N.size() ? N[i] : Vec3{0, 1, 0};
        Vec4 t = i < a.tangents.size() ? a.tangents[i] : Vec4{1, 0, 0, 1};
        Color c = i < a.colors.size() ? a.colors[i] : Color{1, 1, 1, 1};
        Vec2 u = i < a.uv.size() ? a.uv[i] : Vec2{};
        Vec2 u2 = i < a.uv2.size() ? a.uv2[i] : Vec2{};
        float v[18] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, t.x, t.y, t.z, t.w, c.r, c.g, c.b, c.a, u.x, u.y, u2.x, u2.y};
        std::memcpy(f, v, sizeof v);
    }
    if (!g.vao) glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    if (!g.vbo) glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    size_t bytes = buf.size() * sizeof(float);
    if (bytes > g.vbo_bytes) {
        glBufferData(GL_ARRAY_BUFFER, bytes, buf.data(), GL_DYNAMIC_DRAW);
        g.vbo_bytes = bytes;
    } else if (bytes) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, buf.data());
    }
    const GLsizei stride = 18 * sizeof(float);
    const int sizes[6] = {3, 3, 4, 4, 2, 2};
    size_t off = 0;
    for (int k = 0; k < 6; ++k) {
        glEnableVertexAttribArray(k);
        glVertexAttribPointer(k, sizes[k], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off * sizeof(float)));
        off += sizes[k];
    }
    g.skinned = a.bones_per_vertex > 0 && a.bones.size() >= n * a.bones_per_vertex && a.weights.size() >= n * a.bones_per_vertex;
    if (g.skinned) {
        // Eight indices (uint16) then eight weights per vertex.
        struct SV { uint16_t b[8]; float w[8]; };
        static std::vector<SV> sv;  // reused: morphed skins upload again whenever their weights move
        sv.resize(n);
        int per = a.bones_per_vertex;
        for (size_t i = 0; i < n; ++i) {
            for (int k = 0; k < 8; ++k) {
                bool in = k < per;
                int b = in ? a.bones[i * per + k] : 0;
                sv[i].b[k] = uint16_t(std::clamp(b, 0, Renderer::MAX_BONES - 1));
                sv[i].w[k] = in ? a.weights[i * per + k] : 0.f;
            }
        }
        if (!g.skin_vbo) glGenBuffers(1, &g.skin_vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.skin_vbo);
        glBufferData(GL_ARRAY_BUFFER, sv.size() * sizeof(SV), sv.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(6);
        glVertexAttribIPointer(6, 4, GL_UNSIGNED_SHORT, sizeof(SV), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(7);
        glVertexAttribIPointer(7, 4, GL_UNSIGNED_SHORT, sizeof(SV), reinterpret_cast<void*>(8));
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(SV), reinterpret_cast<void*>(16));
        glEnableVertexAttribArray(9);
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(SV), reinterpret_cast<void*>(32));
    }
    g.axis_normals = axis_aligned_faces(a, N, prim);
    g.indexed = !a.indices.empty();
    if (g.indexed) {
        if (!g.ibo) glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        size_t ib = a.indices.size() * 4;
        if (ib > g.ibo_bytes) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, ib, a.indices.data(), GL_DYNAMIC_DRAW);
            g.ibo_bytes = ib;
        } else {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ib, a.indices.data());
        }
        g.count = GLsizei(a.indices.size());
    } else {
        g.count = GLsizei(n);
    }
    g.prim = prim == PrimitiveType::TriangleStrip ? GL_TRIANGLE_STRIP : prim == PrimitiveType::Lines ? GL_LINES : GL_TRIANGLES;
    glBindVertexArray(0);
}

static Mesh::Gpu* surface_gpu(Mesh::Surface& s, std::vector<float>& scratch) {
    if (s.gpu && s.gpu->version == s.version && s.gpu->generation == g_current_generation) return s.gpu.get();
    s.gpu = std::make_shared<Mesh::Gpu>();
    upload(*s.gpu, s.arrays, s.primitive, nullptr, nullptr, scratch);
    s.gpu->version = s.version;
    return s.gpu.get();
}

// Blend shapes are applied on the CPU into a buffer of the instance's own.
static Mesh::Gpu* morphed_gpu(Renderer::Impl& I, MeshInstance& mi, int si, Mesh::Surface& s) {
    bool any = false;
    for (float w : mi.blend_weights) any |= w != 0.f;
    if (!any || s.blend_shapes.empty()) return surface_gpu(s, I.vertex_scratch);
    if (!mi.morph) mi.morph = std::make_shared<MeshInstance::Morph>();
    auto& M = *mi.morph;
    if (int(M.surfaces.size()) <= si) { M.surfaces.resize(si + 1); M.weights.resize(si + 1); M.versions.resize(si + 1, 0); }
    if (M.surfaces[si] && M.surfaces[si]->generation != g_current_generation) M.surfaces[si].reset();
    if (M.surfaces[si] && M.weights[si] == mi.blend_weights && M.versions[si] == s.version) return M.surfaces[si].get();
    auto& pos = I.morph_pos;
    auto& nrm = I.morph_nrm;
    pos.assign(s.arrays.vertices.begin(), s.arrays.vertices.end());
    nrm.assign(s.arrays.normals.begin(), s.arrays.normals.end());
    for (size_t b = 0; b < s.blend_shapes.size() && b < mi.blend_weights.size(); ++b) {
        float w = mi.blend_weights[b];
        if (w == 0.f) continue;
        const SurfaceArrays& d = s.blend_shapes[b];
        for (size_t i = 0; i < pos.size() && i < d.vertices.size(); ++i) pos[i] += d.vertices[i] * w;
        for (size_t i = 0; i < nrm.size() && i < d.normals.size(); ++i) nrm[i] += d.normals[i] * w;
    }
    for (auto& n : nrm) n = n.normalized();
    if (!M.surfaces[si]) M.surfaces[si] = std::make_shared<Mesh::Gpu>();
    upload(*M.surfaces[si], s.arrays, s.primitive, &pos, &nrm, I.vertex_scratch);
    M.weights[si] = mi.blend_weights;
    M.versions[si] = s.version;
    return M.surfaces[si].get();
}

// ---- programs ----

// Switches of a program variant, in the order their defines are written (and named in the key).
enum : uint32_t {
    V_UNSHADED = 1u << 0, V_VERTEX_COLOR = 1u << 1, V_ALBEDO_TEX = 1u << 2, V_UV2_ALBEDO = 1u << 3,
    V_EMISSION_TEX = 1u << 4, V_NORMAL_MAP = 1u << 5, V_ORM_TEX = 1u << 6, V_RIM = 1u << 7, V_TRIPLANAR = 1u << 8,
    V_TRIPLANAR_WORLD = 1u << 9, V_ALPHA_SCISSOR = 1u << 10, V_BILLBOARD = 1u << 11, V_BILLBOARD_Y = 1u << 12,
    V_SKINNED = 1u << 13, V_SHADOW_PASS = 1u << 14,
    V_SKY_GLOSSY = 1u << 15  // under a panorama: the mirror ray looks the picture up (set per draw, below)
};
constexpr int V_COUNT = 16;
const char* const V_NAMES[V_COUNT] = {"UNSHADED", "VERTEX_COLOR", "ALBEDO_TEX", "UV2_ALBEDO", "EMISSION_TEX",
                                      "NORMAL_MAP", "ORM_TEX", "RIM", "TRIPLANAR", "TRIPLANAR_WORLD",
                                      "ALPHA_SCISSOR", "BILLBOARD", "BILLBOARD_Y", "SKINNED", "SHADOW_PASS",
                                      "SKY_GLOSSY"};
constexpr int L_COUNT = 10;
// Bits 4 to 7 are the omni slot count (OMNI_<n> in keys, OMNI_N in the program), not switches.
const char* const L_NAMES[L_COUNT] = {"SUN", "SHADOWS", "FOG", "SKY_PANO", nullptr, nullptr, nullptr, nullptr, "OMNI_LINEAR",
                                      "TRIPLANAR_ONE"};

// The material's switches as bits: no text is built, so this runs on every draw.
static uint32_t variant_bits(const Material& m, bool skinned, bool shadow, bool particles, const Shader** custom) {
    uint32_t v = 0;
    *custom = nullptr;
    if (auto* sm = dynamic_cast<const ShaderMaterial*>(&m)) {
        *custom = sm->shader.get();
        if (sm->shader && sm->shader->unshaded) v |= V_UNSHADED;
    } else if (auto* st = dynamic_cast<const StandardMaterial*>(&m)) {
        if (st->unshaded) v |= V_UNSHADED;
        if (st->vertex_color_use_as_albedo) v |= V_VERTEX_COLOR;
        if (st->albedo_texture) v |= V_ALBEDO_TEX;
        if (st->albedo_texture && st->use_uv2_for_albedo) v |= V_UV2_ALBEDO;
        if (st->emission_enabled && st->emission_texture) v |= V_EMISSION_TEX;
        if (st->normal_enabled && st->normal_texture) v |= V_NORMAL_MAP;
        if (st->orm_texture) v |= V_ORM_TEX;
        if (st->rim_enabled) v |= V_RIM;
        if (st->uv1_triplanar) v |= V_TRIPLANAR;
        if (st->uv1_triplanar && st->uv1_world_triplanar) v |= V_TRIPLANAR_WORLD;
        if (st->transparency == Transparency::AlphaScissor) v |= V_ALPHA_SCISSOR;
        if (!particles && st->billboard == Billboard::Enabled) v |= V_BILLBOARD;
        if (!particles && st->billboard == Billboard::FixedY) v |= V_BILLBOARD_Y;
    }
    if (skinned) v |= V_SKINNED;
    if (shadow) v |= V_SHADOW_PASS;
    return v;
}

// Lighting a variant depends on: none in the shadow pass, only fog on unshaded materials.
static uint32_t lighting_for(uint32_t variant, uint32_t lighting) {
    if (variant & V_SHADOW_PASS) return 0;
    if (!(variant & V_TRIPLANAR) || (variant & V_NORMAL_MAP)) lighting &= ~L_TRI_ONE;
    if (variant & V_UNSHADED) return lighting & (L_FOG | L_TRI_ONE);
    return lighting;
}

// Surfaces smooth enough for the sky's picture to show in them; on rougher ones the mirror image is as
// blurred as the sky light's harmonics, which serve for both. Custom shaders may set any roughness.
constexpr float GLOSSY_BELOW = 0.5f;
static bool glossy_under_sky(const Material& m) {
    auto* st = dynamic_cast<const StandardMaterial*>(&m);
    if (!st) return true;
    return st->roughness < GLOSSY_BELOW || st->orm_texture;  // the packed texture only lowers it
}

// Custom programs are keyed by their text, so materials made again from the same source share one program.
static uint64_t shader_text_hash(const Shader& sh) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the three parts, each closed by a zero byte
    for (const std::string* part : {&sh.uniforms, &sh.vertex, &sh.fragment}) {
        for (unsigned char c : *part) h = (h ^ c) * 1099511628211ull;
        h = h * 1099511628211ull;
    }
    return h;
}

static std::string variant_key(uint32_t variant, uint32_t lighting, const Shader* custom) {
    std::string key;
    if (custom) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "S%016llx", static_cast<unsigned long long>(shader_text_hash(*custom)));
        key = buf;
    } else {
        key = "std";
    }
    for (int b = 0; b < V_COUNT; ++b)
        if (variant & (1u << b)) key += std::string(",") + V_NAMES[b];
    for (int b = 0; b < L_COUNT; ++b) {
        if (b == int(L_OMNI_SHIFT) && omni_bucket(lighting)) key += ",OMNI_" + std::to_string(omni_bucket(lighting));
        if (L_NAMES[b] && (lighting & (1u << b))) key += std::string(",") + L_NAMES[b];
    }
    return key;
}

static std::string variant_defines(uint32_t variant, uint32_t lighting) {
    std::string d;
    for (int b = 0; b < V_COUNT; ++b)
        if (variant & (1u << b)) d += std::string("#define ") + V_NAMES[b] + "\n";
    for (int b = 0; b < L_COUNT; ++b)
        if (L_NAMES[b] && (lighting & (1u << b))) d += std::string("#define ") + L_NAMES[b] + "\n";
    if (omni_bucket(lighting)) d += "#define OMNI_N " + std::to_string(omni_bucket(lighting)) + "\n";
    return d;
}

std::string Renderer::program_key(const Material& m, bool skinned, bool shadow, bool particles) {
    const Shader* custom = nullptr;
    uint32_t v = variant_bits(m, skinned, shadow, particles, &custom);
    return variant_key(v, 0, custom);
}

GlProgram* Renderer::Impl::program(const Material& m, bool skinned, bool shadow, bool particles, uint32_t lighting) {
    const Shader* custom = nullptr;
    uint32_t v = variant_bits(m, skinned, shadow, particles, &custom);
    uint32_t l = lighting_for(v, lighting);
    if ((l & L_PANO) && glossy_under_sky(m)) v |= V_SKY_GLOSSY;
    uint64_t variant = uint64_t(v) | uint64_t(l) << 32;
    uint64_t text = custom ? shader_text_hash(*custom) : 0;
    int kind = particles ? 4 : (shadow ? 2 : 0) + (skinned ? 1 : 0);
    int slot_index = kind * (Renderer::MAX_OMNI + 1) + omni_bucket(l);  // linear falloff or not shares the slot
    auto& slot = m.program_memo.slots[slot_index];
    if (slot.owner == generation && slot.variant == variant && slot.text == text) return static_cast<GlProgram*>(slot.program);
    // A new variant for this material: find or build it by its text key (failures are remembered too).
    std::string key = variant_key(v, l, custom);
    GlProgram* p = progs.find(key);
    if (!p) {
        std::string d = variant_defines(v, l);
        p = progs.get(key, standard_vertex_source(d, custom), standard_fragment_source(d, custom));
        if (p) prepare(p);
    }
    slot.owner = generation;
    slot.variant = variant;
    slot.text = text;
    slot.program = p;
    return p;
}

GlProgram* Renderer::Impl::simple(const char* key, const std::string& vs, const std::string& fs) {
    GlProgram* p = progs.get(key, vs, fs);
    if (p) prepare(p);
    return p;
}

int Renderer::warm(const Material& m, bool skinned, bool particles) {
    if (!ok_) return 0;
    auto& I = *impl_;
    int before = I.progs.compiles();
    const Material* cur = &m;
    // Without omni lights, with as many slots as the last frame had lights, and with every slot count
    // (and falloff) that the last frame's draws used: a draw takes only the lamps that reach it.
    // Triplanar materials also get their one-projection programs (the others ignore that switch).
    uint32_t lit[2 + 2 * 2 * Renderer::MAX_OMNI];
    int n = 0;
    lit[n++] = I.last_lighting;
    uint32_t used = I.omni_used;
    if (I.last_omnis) used |= 1u << ((omni_slots(I.last_omnis) - 1) * 2 + 1);
    for (int c = 1; c <= Renderer::MAX_OMNI; ++c)
        for (int linear = 0; linear < 2; ++linear)
            if (used & (1u << ((c - 1) * 2 + linear))) lit[n++] = I.last_lighting | omni_bit(c) | (linear ? L_OMNI_LINEAR : 0u);
    for (int k = 0, plain = n; k < plain; ++k) lit[n++] = lit[k] | L_TRI_ONE;
    for (int depth = 0; cur && depth < MAX_PASSES; ++depth, cur = cur->next_pass.get()) {
        for (int k = 0; k < n; ++k) I.program(*cur, skinned && !particles, false, particles, lit[k]);
        if (!cur->is_transparent() && !particles) I.program(*cur, skinned, true, false, 0);
    }
    return I.progs.compiles() - before;
}

// ---- framebuffers ----

static GLuint make_tex(GLenum ifmt, int w, int h, GLenum fmt, GLenum type, GLint filter) {
    GLuint t;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, ifmt, w, h, 0, fmt, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

static void ensure_targets(Renderer::Impl& I, int w, int h, int rw, int rh, int msaa) {
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    msaa = msaa > 1 ? std::min(msaa, int(max_samples)) : 0;
    if (I.es && I.hdr_format != GL_RGBA8 && msaa) msaa = 0;  // float multisampling is not universal on ES
    bool hdr_type_float = I.hdr_format != GL_RGBA8;
    GLenum ctype = hdr_type_float ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE;
    GLenum cfmt = I.hdr_format == GL_R11F_G11F_B10F ? GL_RGB : GL_RGBA;
    if (rw != I.rw || rh != I.rh || msaa != I.msaa) {
        GLuint fbos[] = {I.msaa_fbo, I.hdr_fbos[0], I.hdr_fbos[1], I.glow_fbo[0], I.glow_fbo[1]};
        glDeleteFramebuffers(5, fbos);
        GLuint texs[] = {I.hdr_texs[0], I.hdr_texs[1], I.glow_tex[0], I.glow_tex[1]};
        glDeleteTextures(4, texs);
        GLuint rbs[] = {I.msaa_color, I.msaa_depth, I.hdr_depth};
        glDeleteRenderbuffers(3, rbs);
        I.msaa_fbo = I.msaa_color = I.msaa_depth = 0;
        I.rw = rw; I.rh = rh; I.msaa = msaa;
        glGenRenderbuffers(1, &I.hdr_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, I.hdr_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rw, rh);
        for (int k = 0; k < 2; ++k) {
            I.hdr_texs[k] = make_tex(I.hdr_format, rw, rh, cfmt, ctype, GL_LINEAR);
            glGenFramebuffers(1, &I.hdr_fbos[k]);
            glBindFramebuffer(GL_FRAMEBUFFER, I.hdr_fbos[k]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, I.hdr_texs[k], 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, I.hdr_depth);
        }
        I.use_hdr(I.hdr_cur);
        if (msaa) {
            glGenRenderbuffers(1, &I.msaa_color);
            glBindRenderbuffer(GL_RENDERBUFFER, I.msaa_color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, I.hdr_format, rw, rh);
            glGenRenderbuffers(1, &I.msaa_depth);
            glBindRenderbuffer(GL_RENDERBUFFER, I.msaa_depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_DEPTH_COMPONENT24, rw, rh);
            glGenFramebuffers(1, &I.msaa_fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, I.msaa_fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, I.msaa_color);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, I.msaa_depth);
        }
        I.gw = std::max(rw / Renderer::Impl::GLOW_DIV, 1);
        I.gh = std::max(rh / Renderer::Impl::GLOW_DIV, 1);
        for (int k = 0; k < 2; ++k) {
            I.glow_tex[k] = make_tex(I.hdr_format, I.gw, I.gh, cfmt, ctype, GL_LINEAR);
            glGenFramebuffers(1, &I.glow_fbo[k]);
            glBindFramebuffer(GL_FRAMEBUFFER, I.glow_fbo[k]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, I.glow_tex[k], 0);
        }
    }
    if (w != I.w || h != I.h) {
        if (I.ldr_fbo) glDeleteFramebuffers(1, &I.ldr_fbo);
        if (I.ldr_tex) glDeleteTextures(1, &I.ldr_tex);
        if (I.mask_fbo) glDeleteFramebuffers(1, &I.mask_fbo);
        if (I.mask_tex) glDeleteTextures(1, &I.mask_tex);
        I.w = w; I.h = h;
        I.tiles_x = (w + Renderer::Impl::TILE - 1) / Renderer::Impl::TILE;
        I.tiles_y = (h + Renderer::Impl::TILE - 1) / Renderer::Impl::TILE;
        I.mask_tex = make_tex(GL_R8, I.tiles_x, I.tiles_y, GL_RED, GL_UNSIGNED_BYTE, GL_NEAREST);
        glGenFramebuffers(1, &I.mask_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, I.mask_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, I.mask_tex, 0);
        I.ldr_tex = make_tex(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
        glGenFramebuffers(1, &I.ldr_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, I.ldr_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, I.ldr_tex, 0);
    }
}

static void ensure_shadow(Renderer::Impl& I, int size) {
    if (size == I.shadow_size && I.shadow_tex) return;
    if (I.shadow_fbo) glDeleteFramebuffers(1, &I.shadow_fbo);
    if (I.shadow_tex) glDeleteTextures(1, &I.shadow_tex);
    I.shadow_size = size;
    I.shadow_tex = make_tex(GL_DEPTH_COMPONENT24, size, size, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &I.shadow_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, I.shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, I.shadow_tex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

// ---- scene walk ----

// The bone palette of a skinned instance, written into `pal` (its capacity is kept from frame to frame).
static void palette_of(const MeshInstance& mi, std::vector<Mat4>& pal) {
    pal.clear();
    const Skeleton* sk = mi.skeleton();
    if (!sk) return;
    Mat4 to_mesh = mi.global_matrix().inverse() * sk->global_matrix();
    if (mi.skin) {
        for (auto& b : mi.skin->binds) {
            int bone = b.bone >= 0 && b.bone < sk->bone_count() ? b.bone : sk->find_bone(b.name);
            pal.push_back(bone >= 0 ? to_mesh * sk->bone_global_pose(bone).matrix() * b.inverse_bind : Mat4());
        }
    } else {
        for (int i = 0; i < sk->bone_count(); ++i)
            pal.push_back(to_mesh * sk->bone_global_pose(i).matrix() * sk->bone_global_rest(i).matrix().inverse());
    }
    if (pal.size() > size_t(Renderer::MAX_BONES)) {
        static bool warned = false;
        if (!warned) std::fprintf(stderr, "render: skin with %zu joints, only the first %d are posed\n", pal.size(), Renderer::MAX_BONES);
        warned = true;
        pal.resize(Renderer::MAX_BONES);
    }
}

// ---- culling ----

// The six planes of a view-projection box (Gribb and Hartmann), normals pointing inside.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& vp) {
        auto row = [&](int r) { return Vec4{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
        Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        auto add = [](Vec4 a, Vec4 b, float k) { return Vec4{a.x + b.x * k, a.y + b.y * k, a.z + b.z * k, a.w + b.w * k}; };
        planes[0] = add(r3, r0, 1); planes[1] = add(r3, r0, -1);
        planes[2] = add(r3, r1, 1); planes[3] = add(r3, r1, -1);
        planes[4] = add(r3, r2, 1); planes[5] = add(r3, r2, -1);
        for (auto& p : planes) {
            float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (l > 0) p = {p.x / l, p.y / l, p.z / l, p.w / l};
        }
    }
    bool sees(Vec3 c, float r) const {
        for (auto& p : planes)
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
        return true;
    }
};

// ---- drawing ----

static void set_frame_uniforms(GlProgram* p, const FrameState& F) {
    const int* u = p->fixed;
    glUniformMatrix4fv(u[U_VIEW], 1, GL_FALSE, F.view.m);
    glUniformMatrix4fv(u[U_PROJ], 1, GL_FALSE, F.proj.m);
    glUniformMatrix4fv(u[U_INV_VIEW], 1, GL_FALSE, F.inv_view.m);
    glUniformMatrix4fv(u[U_SHADOW_MAT], 1, GL_FALSE, F.shadow_mat.m);
    glUniform1f(u[U_TIME], float(F.time));
    glUniform2f(u[U_SCREEN], F.w, F.h);
    const Environment& e = *F.env;
    Vec3 t = lin3(e.sky_top), hz = lin3(e.sky_horizon), gh = lin3(e.ground_horizon), gb = lin3(e.ground_bottom);
    glUniform3f(u[U_SKY_TOP], t.x, t.y, t.z);
    glUniform3f(u[U_SKY_HOR], hz.x, hz.y, hz.z);
    glUniform3f(u[U_GND_HOR], gh.x, gh.y, gh.z);
    glUniform3f(u[U_GND_BOT], gb.x, gb.y, gb.z);
    glUniform1f(u[U_SKY_CURVE], e.sky_curve);
    glUniform1f(u[U_SKY_ENERGY], e.sky_energy);
    if (F.lighting & L_PANO) glUniform3fv(u[U_SKY_SH], 9, &F.sky_sh[0].x);
    Vec3 up = F.view.dir({0, 1, 0}).normalized();
    glUniform3f(u[U_VIEW_UP], up.x, up.y, up.z);
    glUniform1f(u[U_AMBIENT], e.ambient_energy);
    glUniform1f(u[U_REFLECT], e.reflection_energy);
    Vec3 fc = lin3(e.fog_color);
    glUniform3f(u[U_FOG_COLOR], fc.x, fc.y, fc.z);
    glUniform1f(u[U_FOG_DENSITY], e.fog_density);
    glUniform1f(u[U_SHADOW_BIAS], F.sun ? F.sun->shadow_bias : 0.f);
    if (F.sun) {
        Vec3 d = F.view.dir(-F.sun->direction()).normalized();
        Vec3 c = lin3(F.sun->color) * F.sun->energy;
        glUniform3f(u[U_SUN_DIR], d.x, d.y, d.z);
        glUniform3f(u[U_SUN_COLOR], c.x, c.y, c.z);
    }
}

static void set_blend(BlendMode b, bool transparent) {
    if (!transparent) { glDisable(GL_BLEND); return; }
    glEnable(GL_BLEND);
    switch (b) {
        case BlendMode::Mix: glBlendEquation(GL_FUNC_ADD); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Add: glBlendEquation(GL_FUNC_ADD); glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case BlendMode::Sub: glBlendEquation(GL_FUNC_REVERSE_SUBTRACT); glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case BlendMode::Mul: glBlendEquation(GL_FUNC_ADD); glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
    }
}

static void set_cull(CullMode c) {
    if (c == CullMode::Disabled) { glDisable(GL_CULL_FACE); return; }
    glEnable(GL_CULL_FACE);
    glCullFace(c == CullMode::Back ? GL_BACK : GL_FRONT);
}

// Binds a texture with the sampler the material asks for (mipmapped filters only where mipmaps exist);
// `one_level` takes the nearest mipmap level instead of blending two.
static void bind_texture(int unit, const std::shared_ptr<Texture>& t, GLuint white, const GLuint (*samplers)[2],
                         TextureFilter f, bool repeat, bool srgb, bool one_level = false) {
    glActiveTexture(GL_TEXTURE0 + unit);
    GLuint id = srgb ? texture_srgb_id(t, white) : texture_id(t, white);
    glBindTexture(GL_TEXTURE_2D, id);
    int fi = static_cast<int>(f);
    bool mips = id != white && t && t->gpu && t->gpu->mips;
    if (!mips && fi > 1) fi = 1;
    if (one_level && fi > 1) fi = 4;
    glBindSampler(unit, samplers[fi][repeat ? 1 : 0]);
}

static void set_material(GlProgram* p, const Material& m, GLuint white, bool shadow_pass, const GLuint (*samplers)[2],
                         bool one_level) {
    const int* u = p->fixed;
    for (int unit : {UNIT_ALBEDO, UNIT_EMISSION, UNIT_NORMAL, UNIT_ORM}) glBindSampler(unit, 0);
    if (auto* st = dynamic_cast<const StandardMaterial*>(&m)) {
        Color a = st->albedo.linear();
        glUniform4f(u[U_ALBEDO], a.r, a.g, a.b, a.a);
        glUniform1f(u[U_ROUGH], st->roughness);
        glUniform1f(u[U_METAL], st->metallic);
        Vec3 e = st->emission_enabled ? lin3(st->emission) * st->emission_energy : Vec3{};
        glUniform3f(u[U_EMISSION], e.x, e.y, e.z);
        glUniform1f(u[U_SCISSOR], st->alpha_scissor);
        if (st->uv1_triplanar) {
            glUniform4f(u[U_UV1], st->uv1_scale.x, st->uv1_scale.y, st->uv1_scale.z, 0.f);
            glUniform3f(u[U_TRI_OFFSET], st->uv1_offset.x, st->uv1_offset.y, st->uv1_offset.z);
            glUniform1f(u[U_TRI_SHARP], st->uv1_triplanar_sharpness);
        } else {
            glUniform4f(u[U_UV1], st->uv1_scale.x, st->uv1_scale.y, st->uv1_offset.x, st->uv1_offset.y);
        }
        glUniform1f(u[U_SPECULAR], st->specular);
        glUniform1f(u[U_NORMAL_SCALE], st->normal_scale);
        glUniform1f(u[U_RIM], st->rim);
        glUniform1f(u[U_RIM_TINT], st->rim_tint);
        const TextureFilter f = st->texture_filter;
        bind_texture(UNIT_NORMAL, st->normal_texture, white, samplers, f, st->texture_repeat, false, one_level);
        bind_texture(UNIT_ORM, st->orm_texture, white, samplers, f, st->texture_repeat, false, one_level);
        bind_texture(UNIT_ALBEDO, st->albedo_texture, white, samplers, f, st->texture_repeat, true, one_level);
        bind_texture(UNIT_EMISSION, st->emission_texture, white, samplers, f, st->texture_repeat, true, one_level);
        if (!shadow_pass) {
            set_blend(st->blend, st->is_transparent());
            set_cull(st->cull);
            bool write = st->depth_draw == DepthDraw::Always || (st->depth_draw == DepthDraw::Opaque && !st->is_transparent());
            glDepthMask(write ? GL_TRUE : GL_FALSE);
            if (st->no_depth_test) glDisable(GL_DEPTH_TEST); else glEnable(GL_DEPTH_TEST);
        } else {
            set_cull(st->cull == CullMode::Disabled ? CullMode::Disabled : CullMode::Back);
        }
        return;
    }
    auto* sm = dynamic_cast<const ShaderMaterial*>(&m);
    glUniform4f(u[U_ALBEDO], 1, 1, 1, 1);
    glUniform1f(u[U_ROUGH], 1.f);
    glUniform1f(u[U_METAL], 0.f);
    glUniform3f(u[U_EMISSION], 0, 0, 0);
    glUniform4f(u[U_UV1], 1, 1, 0, 0);
    glUniform1f(u[U_SPECULAR], 0.5f);
    if (!sm) return;
    int unit = UNIT_CUSTOM;
    for (auto& [name, v] : sm->params) {
        int l = p->loc(name);
        if (l < 0) continue;
        if (auto* f = std::get_if<float>(&v)) glUniform1f(l, *f);
        else if (auto* i = std::get_if<int>(&v)) glUniform1i(l, *i);
        else if (auto* v2 = std::get_if<Vec2>(&v)) glUniform2f(l, v2->x, v2->y);
        else if (auto* v3 = std::get_if<Vec3>(&v)) glUniform3f(l, v3->x, v3->y, v3->z);
        else if (auto* v4 = std::get_if<Vec4>(&v)) glUniform4f(l, v4->x, v4->y, v4->z, v4->w);
        else if (auto* c = std::get_if<Color>(&v)) { Color lc = c->linear(); glUniform4f(l, lc.r, lc.g, lc.b, lc.a); }
        else if (auto* t = std::get_if<std::shared_ptr<Texture>>(&v)) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, texture_id(*t, white));
            glUniform1i(l, unit++);
        }
    }
    if (!shadow_pass && sm->shader) {
        const Shader& s = *sm->shader;
        set_blend(s.blend, sm->is_transparent());
        set_cull(s.cull);
        bool write = s.depth_draw == DepthDraw::Always || (s.depth_draw == DepthDraw::Opaque && !sm->is_transparent());
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        glEnable(GL_DEPTH_TEST);
    }
}

static void draw_gpu(const Mesh::Gpu& g) {
    glBindVertexArray(g.vao);
    if (!g.skinned) {
        // Default skin attributes: weights 0 for every bone.
        glVertexAttribI4ui(6, 0, 0, 0, 0);
        glVertexAttribI4ui(7, 0, 0, 0, 0);
        glVertexAttrib4f(8, 0, 0, 0, 0);
        glVertexAttrib4f(9, 0, 0, 0, 0);
    }
    if (g.indexed) glDrawElements(g.prim, g.count, GL_UNSIGNED_INT, nullptr);
    else glDrawArrays(g.prim, 0, g.count);
}

// ---- passes ----

void Renderer::Impl::visit(Node* n, const Mat4& cam_global) {
    if (!n->visible || n->is_queued_for_deletion()) return;
    if (auto* mi = dynamic_cast<MeshInstance*>(n); mi && mi->mesh) {
        Mat4 model = mi->global_matrix();
        auto mirrors = [](const Mat4& m) { return dot(cross(m.column(0), m.column(1)), m.column(2)) < 0; };
        // Skinned vertices end up placed by the skeleton, whatever the instance's own placement.
        const bool mirrored = mirrors(model), skin_mirrored = mi->skeleton() && mirrors(mi->skeleton()->global_matrix());
        const std::vector<Mat4>* pal = nullptr;
        if (mi->skeleton()) {
            if (palettes_used == palettes.size()) palettes.push_back(std::make_unique<std::vector<Mat4>>());
            auto& p = *palettes[palettes_used++];
            palette_of(*mi, p);
            pal = &p;
        }
        auto& surfs = mi->mesh->surfaces();
        for (int s = 0; s < int(surfs.size()); ++s) {
            if (surfs[s].arrays.vertices.empty()) continue;
            DrawItem it;
            it.gpu = morphed_gpu(*this, *mi, s, surfs[s]);
            const auto& mat = mi->active_material(s);
            it.mat = mat ? mat.get() : const_cast<StandardMaterial*>(&default_material());
            it.model = model;
            it.bones = it.gpu->skinned ? pal : nullptr;
            it.mirrored = it.bones ? skin_mirrored : mirrored;
            // Bones and custom vertex stages may move geometry out of its bounds: those are always drawn.
            auto* sm = dynamic_cast<ShaderMaterial*>(it.mat);
            it.cullable = !it.bones && !(sm && sm->shader && !sm->shader->vertex.empty());
            it.layers = mi->layers;
            it.cast_shadow = mi->cast_shadow;
            Aabb b = surfs[s].aabb;
            it.center = model.point(b.center());
            it.radius = (b.size() * 0.5f).length() * std::max({model.column(0).length(), model.column(1).length(), model.column(2).length()});
            Vec3 e = b.size() * 0.5f, c0 = model.column(0), c1 = model.column(1), c2 = model.column(2);
            it.half = {std::fabs(c0.x) * e.x + std::fabs(c1.x) * e.y + std::fabs(c2.x) * e.z,
                       std::fabs(c0.y) * e.x + std::fabs(c1.y) * e.y + std::fabs(c2.y) * e.z,
                       std::fabs(c0.z) * e.x + std::fabs(c1.z) * e.y + std::fabs(c2.z) * e.z};
            items.push_back(it);
            if (mi->material_overlay) {
                DrawItem ov = it;
                ov.mat = mi->material_overlay.get();
                ov.cast_shadow = false;
                items.push_back(ov);
            }
        }
    } else if (auto* pe = dynamic_cast<Particles*>(n)) {
        quads.vertices.clear();
        quads.normals.clear();
        quads.colors.clear();
        quads.uv.clear();
        quads.indices.clear();
        pe->build_quads(cam_global, quads);
        if (!quads.vertices.empty()) {
            if (pool_used >= particle_pool.size()) particle_pool.push_back(std::make_shared<Mesh::Gpu>());
            Mesh::Gpu* g = particle_pool[pool_used++].get();
            upload(*g, quads, PrimitiveType::Triangles, nullptr, nullptr, vertex_scratch);
            DrawItem it;
            it.gpu = g;
            const auto& pm = pe->material ? pe->material : pe->draw_material();
            it.mat = pm ? pm.get() : const_cast<StandardMaterial*>(&default_material());
            it.layers = pe->layers;
            it.cast_shadow = false;
            it.particles = true;
            Aabb b = compute_aabb(quads.vertices);
            it.center = b.center();
            it.radius = (b.size() * 0.5f).length();
            it.half = b.size() * 0.5f;
            items.push_back(it);
        }
    } else if (auto* dl = dynamic_cast<DirectionalLight*>(n)) {
        suns.push_back(dl);
    } else if (auto* ol = dynamic_cast<OmniLight*>(n)) {
        omnis.push_back(ol);
    }
    for (size_t i = 0; i < n->children().size(); ++i) visit(n->children()[i].get(), cam_global);
}

// Collect: what is drawn and what lights it, and the frame's lighting switches.
void Renderer::Impl::collect(Scene& scene, const Camera& cam) {
    items.clear();
    suns.clear();
    omnis.clear();
    palettes_used = 0;
    pool_used = 0;
    Mat4 cam_global = cam.global_matrix();
    visit(scene.root(), cam_global);
    F.sun = suns.empty() ? nullptr : suns.front();
    for (auto& it : items) it.depth = -F.view.point(it.center).z;
    F.shadows = F.sun && F.sun->shadow_enabled;
    const Environment& env = scene.environment;
    F.lighting = 0;
    if (F.sun) F.lighting |= L_SUN;
    if (F.shadows) F.lighting |= L_SHADOWS;
    if (env.fog_enabled) F.lighting |= L_FOG;
    if (env.sky == Environment::Sky::Panorama && env.panorama && !env.panorama->image.empty()) {
        F.lighting |= L_PANO;
        // The picture's sky light is worked out once per image version and kept with its GPU copy.
        auto& t = env.panorama;
        if (!t->gpu || t->gpu->generation != g_current_generation) t->gpu = std::make_shared<Texture::Gpu>();
        Texture::Gpu& g = *t->gpu;
        if (g.sky.empty || g.sky_version != t->image.version()) {
            g.sky = SkyLight::from_panorama(t->image);
            g.sky_version = t->image.version();
        }
        g.sky.view_terms(F.view, env.sky_energy, F.sky_sh);
    }
    last_lighting = F.lighting;
    last_omnis = int(omnis.size());
    omni_used = 0;
}

void Renderer::Impl::bind_bones(const std::vector<Mat4>* b) {
    if (!b || b == bound_bones) return;
    glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(b->size() * sizeof(Mat4)), b->data());
    bound_bones = b;
}

// Shadow: the sun's depth map around the camera.
void Renderer::Impl::shadow_pass() {
    ensure_shadow(*this, std::clamp(F.sun->shadow_size, 256, 4096));
    float r = std::max(F.sun->shadow_max_distance * 0.5f, 1.f);
    Vec3 fwd = F.inv_view.dir({0, 0, -1}).normalized();
    Vec3 centre = F.inv_view.origin() + fwd * r;
    Vec3 dir = F.sun->direction();
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Mat4 lview = Mat4::look_at({0, 0, 0}, dir, up).inverse();
    // Snap the centre to whole texels so the shadow edges do not crawl as the camera moves.
    Vec3 lc = lview.point(centre);
    float texel = 2 * r / shadow_size;
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    Mat4 lproj = Mat4::ortho(lc.x - r, lc.x + r, lc.y - r, lc.y + r, -lc.z - 4 * r, -lc.z + 4 * r);
    Mat4 lvp = lproj * lview;
    // Receivers look the map up in texture coordinates: clip space scaled and moved by a half.
    Mat4 to_map = Mat4::trs({0.5f, 0.5f, 0.5f}, Quat(), {0.5f, 0.5f, 0.5f});
    F.shadow_mat = to_map * lvp;
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glViewport(0, 0, shadow_size, shadow_size);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.f, 4.f);
    FrameState SF = F;  // plain values: copying allocates nothing
    SF.view = lview;
    SF.inv_view = lview.inverse();
    SF.proj = lproj;
    GlProgram* cur = nullptr;
    Frustum light_box(lvp);
    for (auto& it : items) {
        if (!it.cast_shadow || it.mat->is_transparent() || !(it.layers & F.sun->cull_mask)) continue;
        if (it.cullable && !light_box.sees(it.center, it.radius)) continue;
        GlProgram* p = program(*it.mat, it.bones != nullptr, true, false, 0);
        if (!p) continue;
        if (p != cur) { glUseProgram(p->id); set_frame_uniforms(p, SF); cur = p; }
        set_material(p, *it.mat, white_tex, true, samplers, one_level);
        glFrontFace(it.mirrored ? GL_CW : GL_CCW);
        glUniformMatrix4fv(p->fixed[U_MODEL], 1, GL_FALSE, it.model.m);
        bind_bones(it.bones);
        draw_gpu(*it.gpu);
        ++stats->shadow_draws;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Whether faces that look along the model's axes still look along the world's (a world-projected
// triplanar material): the placement only turns by quarter turns, mirrors and scales.
static bool axes_kept(const Mat4& model, const Material& m) {
    auto* st = dynamic_cast<const StandardMaterial*>(&m);
    if (!st || !st->uv1_triplanar) return false;
    if (!st->uv1_world_triplanar) return true;
    for (int c = 0; c < 3; ++c) {
        Vec3 col{model.m[c * 4], model.m[c * 4 + 1], model.m[c * 4 + 2]};
        if (normal_axis(col) < 0) return false;
    }
    return true;
}

// Draws a sorted list of material passes with the main view's lighting.
void Renderer::Impl::draw_refs(std::vector<DrawRef>& list, int handover) {
    GlProgram* cur = nullptr;
    int drawn = 0;
    for (auto& ref : list) {
        const Material& m = *ref.mat;
        DrawItem& it = *ref.item;
        // The nearest omni lights that reach this object's bounds pick the program's omni slots: a
        // merged batch's box, unlike its sphere, leaves out the lamps of the far end of a street.
        float pos[Renderer::MAX_OMNI * 4], col[Renderer::MAX_OMNI * 4];
        int count = 0;
        if (!omnis.empty() && !m.is_unshaded()) {
            near_omnis.clear();
            for (auto* o : omnis) {
                if (!(o->cull_mask & it.layers) || !o->is_visible_in_tree()) continue;
                float d = reach_distance(it, o->global_position());
                if (d > o->range) continue;
                near_omnis.push_back({d, o});
            }
            std::sort(near_omnis.begin(), near_omnis.end(), [](auto& a, auto& b) { return a.first < b.first; });
            for (auto& [d, o] : near_omnis) {
                if (count == Renderer::MAX_OMNI) break;
                Vec3 vp = F.view.point(o->global_position());
                Vec3 c = lin3(o->color) * o->energy;
                float* pp = pos + count * 4;
                float* cc = col + count * 4;
                pp[0] = vp.x; pp[1] = vp.y; pp[2] = vp.z; pp[3] = o->range > 0 ? 1.f / o->range : 1e30f;
                cc[0] = c.x; cc[1] = c.y; cc[2] = c.z; cc[3] = o->attenuation;
                ++count;
            }
        }
        bool linear = count > 0;
        for (int k = 0; k < count; ++k) linear = linear && col[k * 4 + 3] == 1.f;
        if (count) omni_used |= 1u << ((count - 1) * 2 + (linear ? 1 : 0));
        uint32_t tri_one = it.gpu->axis_normals && !it.bones && axes_kept(it.model, m) ? L_TRI_ONE : 0u;
        GlProgram* p = program(m, it.bones != nullptr, false, it.particles,
                               F.lighting | omni_bit(count) | (linear ? L_OMNI_LINEAR : 0u) | tri_one);
        if (!p) continue;
        if (p != cur) { glUseProgram(p->id); set_frame_uniforms(p, F); cur = p; }
        set_material(p, m, white_tex, false, samplers, one_level);
        glFrontFace(it.mirrored ? GL_CW : GL_CCW);
        glUniformMatrix4fv(p->fixed[U_MODEL], 1, GL_FALSE, it.model.m);
        if (p->fixed[U_TRI_MODEL] >= 0) glUniformMatrix4fv(p->fixed[U_TRI_MODEL], 1, GL_FALSE, it.model.m);
        bool sun_on = F.sun && (F.sun->cull_mask & it.layers);
        glUniform1i(p->fixed[U_SUN_ON], sun_on ? 1 : 0);
        if (count) {
            glUniform4fv(p->fixed[U_OMNI_POS], count, pos);
            glUniform4fv(p->fixed[U_OMNI_COLOR], count, col);
        }
        bind_bones(it.bones);
        draw_gpu(*it.gpu);
        if (handover && ++drawn % handover == 0) glFlush();
        ++stats->draws;
        stats->triangles += it.gpu->prim == GL_TRIANGLES ? it.gpu->count / 3 : std::max(it.gpu->count - 2, 0);
    }
}

// Opaque: every visible item's opaque passes, nearest first so that the depth test spares hidden pixels.
// Items are ordered by the far side of their bounds: a floor or a wall around the scene comes after what
// stands in front of it.
void Renderer::Impl::opaque_pass(const Camera& cam) {
    opaque.clear();
    trans.clear();
    Frustum view_box(F.proj * F.view);
    uint32_t order = 0;
    for (auto& it : items) {
        if (!(it.layers & cam.cull_mask)) continue;
        if (it.cullable && !view_box.sees(it.center, it.radius)) continue;
        int depth = 0;
        for (const Material* m = it.mat; m && depth < MAX_PASSES; m = m->next_pass.get(), ++depth) {
            bool t = m->is_transparent();
            (t ? trans : opaque).push_back({m, &it, t ? it.depth : it.depth + it.radius, order++});
        }
    }
    std::sort(opaque.begin(), opaque.end(), [](const DrawRef& a, const DrawRef& b) {
        if (a.mat->render_priority != b.mat->render_priority) return a.mat->render_priority > b.mat->render_priority;
        if (a.key != b.key) return a.key < b.key;
        return a.order < b.order;
    });
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    draw_refs(opaque, F.shadows ? handover_draws : 0);
}

// Sky: at the far plane behind what is drawn, so only uncovered pixels pay for it.
void Renderer::Impl::sky_pass(const Environment& env) {
    if (env.background != Environment::Background::Sky) return;
    bool pano = (F.lighting & L_PANO) != 0;
    GlProgram*& p = sky_progs[pano ? 1 : 0];
    if (!p) p = pano ? simple("sky_pano", sky_vertex_source(), sky_fragment_source(true)) : simple("sky", sky_vertex_source(), sky_fragment_source(false));
    if (!p) return;
    const int* u = p->fixed;
    glUseProgram(p->id);
    glUniformMatrix4fv(u[U_INV_VIEW], 1, GL_FALSE, F.inv_view.m);
    glUniform2f(u[U_PROJ_SCALE], F.proj.m[0], F.proj.m[5]);
    // Sky energy and the fog that hides the sky, folded into the colours: mix(c * e, fog, f).
    Vec3 fc = lin3(env.fog_color);
    float f = env.fog_enabled ? env.fog_sky_affect * (1.f - std::exp(-env.fog_density * 60.f)) : 0.f;
    f = std::clamp(f, 0.f, 1.f);
    float gain = env.sky_energy * (1.f - f);
    Vec3 add = fc * f;
    auto put = [&](int slot, Color c) { Vec3 v = lin3(c) * gain + add; glUniform3f(u[slot], v.x, v.y, v.z); };
    put(U_TOP, env.sky_top);
    put(U_HOR, env.sky_horizon);
    put(U_GHOR, env.ground_horizon);
    put(U_GBOT, env.ground_bottom);
    glUniform1f(u[U_CURVE_EXP], 1.f / std::max(env.sky_curve, 0.01f));
    glUniform1f(u[U_PANO_GAIN], gain);
    glUniform3f(u[U_FOG_ADD], add.x, add.y, add.z);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Transparent: back to front over everything opaque and the sky.
void Renderer::Impl::transparent_pass() {
    std::sort(trans.begin(), trans.end(), [](const DrawRef& a, const DrawRef& b) {
        if (a.mat->render_priority != b.mat->render_priority) return a.mat->render_priority < b.mat->render_priority;
        if (a.key != b.key) return a.key > b.key;
        return a.order < b.order;
    });
    draw_refs(trans);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBlendEquation(GL_FUNC_ADD);
}

// The multisampled picture resolved into the 3D picture in use, before the next frame's scene reuses it.
void Renderer::Impl::resolve() {
    if (!msaa) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, hdr_fbo);
    glBlitFramebuffer(0, 0, rw, rh, 0, 0, rw, rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Post: glow gathered at an eighth of the size, then one full-screen pass that adds the glow, tone maps
// and writes the final picture. With `tiles` the glow is added only over the tiles it reaches.
void Renderer::Impl::post_pass(const Environment& env, bool tiles) {
    for (int unit : {UNIT_ALBEDO, UNIT_EMISSION, UNIT_NORMAL, UNIT_ORM}) glBindSampler(unit, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(empty_vao);
    bool glow = false;
    if (env.glow_enabled) {
        if (!glow_progs[0]) glow_progs[0] = simple("glow_bright", fullscreen_vertex_source(), glow_fragment_source(true));
        if (!glow_progs[1]) glow_progs[1] = simple("glow_blur", fullscreen_vertex_source(), glow_fragment_source(false));
        GlProgram *bp = glow_progs[0], *bl = glow_progs[1];
        if (bp && bl) {
            glow = true;
            glViewport(0, 0, gw, gh);
            // Bright pass into the spare target, blurred both ways in one pass into the one the tone
            // mapping reads: every framebuffer change is a scene for the software rasteriser, which
            // keeps only four in flight.
            glBindFramebuffer(GL_FRAMEBUFFER, glow_fbo[1]);
            glUseProgram(bp->id);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, hdr_tex);
            glUniform2f(bp->fixed[U_TEXEL], 1.f / rw, 1.f / rh);
            glUniform1f(bp->fixed[U_THRESHOLD], env.glow_threshold);
            glUniform1f(bp->fixed[U_BLOOM], env.glow_bloom);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glUseProgram(bl->id);
            const float spread = 6.f / GLOW_DIV;  // the same reach on screen at any glow size
            glBindFramebuffer(GL_FRAMEBUFFER, glow_fbo[0]);
            glBindTexture(GL_TEXTURE_2D, glow_tex[1]);
            glUniform2f(bl->fixed[U_DIR], spread / gw, spread / gh);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    int curve = std::clamp(int(env.tonemap), 0, 3);
    bool same = rw == w && rh == h;
    auto tonemap = [&](bool with_glow, bool tiled) {
        GlProgram*& p = (tiled ? tile_tonemaps : tonemaps)[curve][with_glow ? 1 : 0][same ? 1 : 0];
        if (!p) {
            char key[40];
            std::snprintf(key, sizeof key, "%s,%d,%d,%d", tiled ? "tonemap_tiles" : "tonemap", curve, with_glow ? 1 : 0, same ? 1 : 0);
            p = simple(key, tiled ? tile_vertex_source() : fullscreen_vertex_source(), tonemap_fragment_source(curve, with_glow, same));
        }
        return p;
    };
    // Glow that only some of the picture has (no bloom) is added only over the tiles it reaches; the
    // others take the program without the glow lookup, the dearest part of the pass.
    // The tiles are picked in the vertex stage, which llvmpipe runs on the calling thread: it has to
    // wait there until the glow is drawn. Where the picture comes a frame late that would wait for the
    // next frame's shadow map as well, so there the glow is added everywhere; outside the tiles it is
    // zero, so the picture is the same.
    bool tiled = tiles && glow && env.glow_bloom <= 0.f;
    if (tiled) {
        if (!mask_prog) mask_prog = simple("glow_mask", fullscreen_vertex_source(), glow_mask_fragment_source());
        tiled = mask_prog && tonemap(true, true) && tonemap(false, true);
    }
    if (tiled) {
        glBindFramebuffer(GL_FRAMEBUFFER, mask_fbo);
        glViewport(0, 0, tiles_x, tiles_y);
        glUseProgram(mask_prog->id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, glow_tex[0]);
        glUniform2f(mask_prog->fixed[U_TILE_TEXELS], float(TILE) * gw / w, float(TILE) * gh / h);
        glUniform2i(mask_prog->fixed[U_GLOW_SIZE], gw, gh);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, ldr_fbo);
    glViewport(0, 0, w, h);
    auto draw_tonemap = [&](GlProgram* tp, int want) {
        const int* u = tp->fixed;
        glUseProgram(tp->id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, hdr_tex);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, glow_tex[0]);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, mask_tex);
        glUniform1f(u[U_GLOW_INTENSITY], env.glow_intensity * env.glow_strength);
        glUniform1f(u[U_EXPOSURE], env.exposure);
        glUniform1f(u[U_WHITE], env.white);
        // Hable's curve of the white point, once per frame rather than per pixel.
        auto hable = [](float x) {
            const float A = 0.15f, B = 0.50f, C = 0.10f, D = 0.20f, E = 0.02f, F2 = 0.30f;
            return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F2)) - E / F2;
        };
        glUniform1f(u[U_HABLE_WHITE], 1.f / hable(std::max(env.white, 1.f) * 6.f));
        if (want < 0) {
            glDrawArrays(GL_TRIANGLES, 0, 3);
            return;
        }
        glUniform2f(u[U_TILE_NDC], 2.f * TILE / w, 2.f * TILE / h);
        glUniform2i(u[U_TILES], tiles_x, tiles_y);
        glUniform1f(u[U_WANT], float(want));
        glDrawArrays(GL_TRIANGLES, 0, tiles_x * tiles_y * 6);
    };
    if (tiled) {
        draw_tonemap(tonemap(false, true), 0);
        draw_tonemap(tonemap(true, true), 1);
    } else if (GlProgram* tp = tonemap(glow, false)) {
        draw_tonemap(tp, -1);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Canvas: the 2D layer over the final picture.
void Renderer::Impl::canvas_pass(const std::vector<Canvas::Vertex>& v, const std::vector<Canvas::Batch>& batches,
                                 Vec2 off, float sc) {
    if (v.empty()) return;
    if (!canvas_prog) canvas_prog = simple("canvas", canvas_vertex_source(), canvas_fragment_source());
    GlProgram* cp = canvas_prog;
    if (!cp) return;
    const int* u = cp->fixed;
    glUseProgram(cp->id);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniform3f(u[U_XF], sc, off.x, off.y);
    glUniform2f(u[U_WIN], float(w), float(h));
    glUniform1f(u[U_SCALE], sc);
    glBindVertexArray(canvas_vao);
    glBindBuffer(GL_ARRAY_BUFFER, canvas_vbo);
    size_t bytes = v.size() * sizeof(Canvas::Vertex);
    if (bytes > canvas_bytes) {
        glBufferData(GL_ARRAY_BUFFER, bytes, v.data(), GL_STREAM_DRAW);
        canvas_bytes = bytes;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v.data());
    }
    const GLsizei st = sizeof(Canvas::Vertex);
    const int sizes[5] = {2, 2, 4, 4, 3};
    size_t off2 = 0;
    for (int k = 0; k < 5; ++k) {
        glEnableVertexAttribArray(k);
        glVertexAttribPointer(k, sizes[k], GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(off2 * sizeof(float)));
        off2 += sizes[k];
    }
    glActiveTexture(GL_TEXTURE0);
    for (auto& b : batches) {
        glBindTexture(GL_TEXTURE_2D, texture_id(b.texture, white_tex));
        glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
    }
    glDisable(GL_BLEND);
}

void Renderer::Impl::complete_pending() {
    if (!pending.on) return;
    pending.on = false;
    int cur = hdr_cur;
    use_hdr(pending.hdr);
    post_pass(pending.env, false);
    canvas_pass(pending.verts, pending.batches, pending.offset, pending.scale);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    use_hdr(cur);
}

void Renderer::draw(Scene& scene, Canvas& canvas, int w, int h, unsigned target, bool to_target) {
    if (!ok_ || w <= 0 || h <= 0) return;
    auto& I = *impl_;
    stats_ = Stats();
    I.stats = &stats_;
    float rs = std::clamp(scene.render_scale, 0.1f, 2.f);
    int rw = std::max(1, int(std::lround(w * rs))), rh = std::max(1, int(std::lround(h * rs)));
    // The targets of the frame still to finish are about to change: finish it first.
    if (I.pending.on && (rw != I.rw || rh != I.rh || w != I.w || h != I.h || scene.msaa != I.pending_msaa)) I.complete_pending();
    I.pending_msaa = scene.msaa;
    ensure_targets(I, w, h, rw, rh, scene.msaa);
    if (!I.shadow_tex) ensure_shadow(I, 1);

    Camera fallback;
    const Camera* cam = scene.camera();
    if (!cam) cam = &fallback;
    FrameState& F = I.F;
    F.env = &scene.environment;
    F.w = float(rw);
    F.h = float(rh);
    F.time = time;
    Mat4 cam_global = cam->global_matrix();
    F.view = cam_global.inverse();
    F.inv_view = cam_global;
    F.proj = cam->projection(float(rw) / float(rh));
    F.shadow_mat = Mat4();

    I.collect(scene, *cam);

    glBindBuffer(GL_UNIFORM_BUFFER, I.bones_ubo);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, I.bones_ubo);
    I.bound_bones = nullptr;

    if (F.shadows) I.shadow_pass();
    // The frame before goes between the shadow map and this frame's 3D scene: the rasteriser shades
    // it while this thread bins the 3D scene, instead of waiting for that scene with only the shadow
    // map to draw.
    I.complete_pending();

    glBindFramebuffer(GL_FRAMEBUFFER, I.msaa ? I.msaa_fbo : I.hdr_fbo);
    glViewport(0, 0, rw, rh);
    glDepthMask(GL_TRUE);
    const Environment& env = scene.environment;
    Color bg = env.background_color.linear();
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
    glBindTexture(GL_TEXTURE_2D, I.shadow_tex);
    glActiveTexture(GL_TEXTURE0 + UNIT_PANO);
    glBindTexture(GL_TEXTURE_2D, (F.lighting & L_PANO) ? texture_srgb_id(env.panorama, I.white_tex) : I.white_tex);

    I.opaque_pass(*cam);
    I.sky_pass(env);
    I.transparent_pass();
    I.resolve();
    if (overlap_frames && !to_target) {
        auto& P = I.pending;
        P.on = true;
        P.hdr = I.hdr_cur;
        P.env = env;
        P.verts.assign(canvas.vertices().begin(), canvas.vertices().end());
        P.batches.assign(canvas.batches().begin(), canvas.batches().end());
        P.offset = canvas.offset();
        P.scale = canvas.scale();
        I.hdr_cur ^= 1;
        I.use_hdr(I.hdr_cur);
    } else {
        I.post_pass(env, true);
        I.canvas_pass(canvas.vertices(), canvas.batches(), canvas.offset(), canvas.scale());
    }
    glBindVertexArray(0);

    if (to_target) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, I.ldr_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    I.stats = nullptr;
}

void Renderer::finish() {
    if (!ok_) return;
    impl_->complete_pending();
    glFinish();
}

Image Renderer::read_pixels() const {
    if (ok_) impl_->complete_pending();
    const auto& I = *impl_;
    if (!ok_ || !I.ldr_fbo) return Image();
    Image img(I.w, I.h);
    glBindFramebuffer(GL_FRAMEBUFFER, I.ldr_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, I.w, I.h, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    img.flip_y();
    return img;
}

bool Renderer::save_png(const std::string& path) const {
    Image img = read_pixels();
    return img.save_png(path);
}

}  // namespace velmora
