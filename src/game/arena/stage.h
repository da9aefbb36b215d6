// The arena: the scenery of a fight, built from an arena id out of the kit below, animated every
// frame on its own clock, with run-long caches of materials, textures, shaders and flattened models.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "game/arena/arena_environment.h"
#include "game/arena/arena_service.h"
#include "platform/render/mesh.h"
#include "platform/render/scene_math.h"
#include "sim/rng.h"

namespace velmora {

class DirectionalLight;
class OmniLight;
class MeshBuilder;
class MeshInstance;
class Particles;
class Shader;
class ShaderMaterial;
class StandardMaterial;
class Texture;
class Image;

// One surface of a model, flattened out of its node tree.
struct ModelPart {
    std::shared_ptr<Mesh> mesh;
    int surf = 0;
    Mat4 xf;            // relative to the model's root
    MaterialPtr mat;    // the mesh's own material of that surface, or null
};

class Stage : public StageService {
public:
    static constexpr float WALL_X = 6.9f;

    Stage();
    ~Stage() override;
    const char* class_name() const override { return "Stage"; }

    // ---- the director's side ----
    void build(const std::string& stage_id) override;
    void reset_damage() override;
    void damage(const std::string& element, Vec3 pos, double power, const std::string& kind) override;
    std::vector<MaterialPtr> warm_materials() override;
    DirectionalLight* _sun() override { return sun_; }
    void process(double delta) override;
    // The per-frame step on the scaled frame delta.
    void tick(double delta);

    // A hash of everything one build placed (nodes, transforms, meshes, materials, emitters,
    // environment): equal arguments and seeds give equal digests on every run.
    std::string digest() const;
    // Every asset file path this arena tried to read, in order (textures, sky images, models).
    const std::vector<std::string>& file_reads() const { return file_reads_; }

    // ---- frame state (the builders and the kit use these directly) ----
    Node* _content = nullptr;
    ArenaEnvironment* _env = nullptr;
    double _t = 0.0;
    Rng _rng;
    Color _kit_tint{1, 1, 1, 1};
    double _gust = 0.0, _surge = 0.0;
    // The sky's light on surfaces facing up and facing down (linear, sky and ambient energy included):
    // what the wind shader lights its stalks with.
    Vec3 _sky_up{0.5f, 0.5f, 0.5f}, _sky_down{0.2f, 0.2f, 0.2f};

    // The fight camera the static batches are ordered and graded for.
    static constexpr Vec3 VIEW_EYE{0.f, 1.7f, 7.0f};
    // Pieces whose nearest point lies farther than this from the fight camera are drawn without their
    // normal maps: at 1280x720 their bumps are under a pixel, and the fetch costs the frame.
    static constexpr float FAR_DETAIL_M = 16.f;
    // Far pieces are at least this rough: below it the renderer looks every pixel's mirror ray up in
    // the sky picture (two arc functions and a filtered fetch), while from 16 m away a wet rock's
    // sheen reads the same from the sky's blurred light.
    static constexpr float FAR_ROUGHNESS = 0.5f;
    // The share of the smoke sprite the mist sprite holds (tools/make_arena_textures.cpp, mist_puff).
    static constexpr double MIST_CROP = 0.8;
    // The share of a light shaft's width its quad and picture hold: the beam fades as the square of
    // the distance from its edge, and the outer tenths were blended for 1 % of its light.
    static constexpr double SHAFT_CROP = 0.8;

    struct Piece {
        std::shared_ptr<Mesh> mesh;
        int surf = 0;
        Mat4 xf;
        float near = 0.f;  // distance from the fight camera to the piece's bounds
    };
    struct Batch {
        std::vector<Piece> pieces;  // merged nearest first at the flush
        MaterialPtr mat;
        bool cast = true;
        bool far = false;
    };
    std::vector<Batch> _batches;                    // in order of creation
    std::map<std::tuple<const Material*, bool, bool, int, int>, size_t> _batch_index;
    // Where lamps light only their own stretch of an arena, static batches are split into square cells
    // of this many metres (by each piece's centre), so the renderer hands a cell only the lamps that
    // reach its bounds; 0 keeps one batch per material.
    float _light_cell = 0.f;

    struct TexEntry {
        std::shared_ptr<Texture> tex;   // null: absent (a failed load is cached too)
        std::shared_ptr<Shader> shader;
    };
    std::map<std::string, MaterialPtr> _mats;
    std::map<std::string, TexEntry> _texs;
    std::map<std::string, std::vector<ModelPart>> _glbs;

    using Anim = std::function<void(double t, double dt)>;
    std::vector<Anim> _anims;

    struct SwayEntry {
        Node* n = nullptr;
        double amp = 0.0, ph = 0.0, kick = 0.0;
        Quat base;
    };
    std::vector<SwayEntry> _sway;
    std::vector<std::shared_ptr<ShaderMaterial>> _gust_mats, _water_mats;

    struct Breakable {
        Node* n = nullptr;
        Vec3 pos;
        Color col;
        bool alive = true;
    };
    std::vector<Breakable> _breakables;

    // Damage pools (the reactions themselves come later; the pools and their warm materials are here).
    bool _dmg_ready = false;
    Node* _dmg_root = nullptr;
    struct Decal { MeshInstance* n = nullptr; std::shared_ptr<StandardMaterial> m; };
    struct Chunk { MeshInstance* n = nullptr; std::shared_ptr<StandardMaterial> m; Vec3 v, spin; double life = 0.0; };
    std::vector<Decal> _dec;
    std::vector<Chunk> _chunks;
    std::vector<Particles*> _bursts, _flames;
    std::array<double, 4> _flame_t{};
    uint64_t _dec_i = 0, _chunk_i = 0, _burst_i = 0, _flame_i = 0;
    std::shared_ptr<Texture> _crack_tex, _blob_tex;

    // ---- frame: textures, materials, batches ----
    std::shared_ptr<Texture> _tex(const std::string& path);
    MaterialPtr _tm(const std::string& name, double tile = 2.0, Color tint = {1, 1, 1, 1}, double rough = 0.85,
                    double nstr = 1.0, double metal = 0.0);
    MaterialPtr _cm(Color col, double rough = 0.7, double metal = 0.0);
    MaterialPtr _em(Color col, double energy = 2.0);
    MaterialPtr _unshaded(Color col);
    void _add(const std::shared_ptr<Mesh>& mesh, const Mat4& xf, const MaterialPtr& mat, bool cast = true, int surf = 0);
    void _flush(Node* parent = nullptr, Vec3 pivot = {0, 0, 0});
    // The material a static batch of `mat` is drawn with: a world-triplanar material becomes its copy
    // on UVs, into which the flush bakes the same world-space projection; any other stays as it is.
    MaterialPtr _baked(const MaterialPtr& mat);
    // The copy of a normal-mapped material that far pieces are drawn with: the same surface without its bumps.
    MaterialPtr _far_detail(const MaterialPtr& mat);
    Node* _flush_swing(Vec3 pivot, double amp, double ph = 0.0);

    // Shared unit meshes the primitives scale into place (made once per arena object).
    std::shared_ptr<Mesh> _unit_box();
    std::shared_ptr<Mesh> _unit_cyl(double top_ratio, int seg);
    std::shared_ptr<Mesh> _unit_sph(int seg);
    // Numbers as the cache keys write them.
    static std::string num_text(double v);

    // ---- kit: primitives, models, environment ----
    static Mat4 _xf(Vec3 pos, double rot_y = 0.0, Vec3 scl = {1, 1, 1}, double rot_x = 0.0, double rot_z = 0.0);
    void _box(Vec3 c, Vec3 size, const MaterialPtr& mat, double rot_y = 0.0, bool cast = true, double rot_x = 0.0,
              double rot_z = 0.0);
    void _cyl(Vec3 pos, double r, double h, const MaterialPtr& mat, double r_top = -1.0, int seg = 12, bool cast = true);
    void _sph(Vec3 c, Vec3 r, const MaterialPtr& mat, int seg = 10, bool cast = false);
    const std::vector<ModelPart>& _glb_parts(const std::string& kit, const std::string& nm);
    void _glb(const std::string& kit, const std::string& nm, Vec3 pos, double rot_y = 0.0, Vec3 scl = {1, 1, 1},
              const MaterialPtr& mat = nullptr, bool cast = true);
    MaterialPtr _tinted(const MaterialPtr& m);
    Node* _glb_node(const std::string& kit, const std::string& nm, Vec3 pos, double rot_y = 0.0, double scl = 1.0,
                    const MaterialPtr& mat = nullptr);
    void _sky(const std::string& name, double energy = 1.0, double rot_y_deg = 0.0, double amb = 0.8);
    void _sky_color(Color top, Color horizon, Color ground, double amb = 0.8);
    void _fog(Color col, double density = 0.3, double sky_affect = 0.0, double h_density = 0.0, double h_top = 2.0);
    void _light(Vec3 rot_deg, Color col, double energy, bool shadow = true);
    OmniLight* _omni(Vec3 pos, Color col, double energy, double rng, Node* parent = nullptr);

    // ---- kit: ridges, roofs, particles, sway, wind, water, shafts, breakables ----
    void _ridge(double z, double half_w, double base_y, double hmax, Color col, uint32_t seed_, double freq = 0.035,
                double peaky = 1.0, bool rear = true);
    void _roof(Vec3 c, double w, double d, double h, double over, const MaterialPtr& mat, bool cast = true);
    MaterialPtr _two_sided(const MaterialPtr& mat);
    std::shared_ptr<Texture> _soft(const std::string& path);
    // A started emitter under parent (the content root by default), pre-run by one lifetime.
    Particles* _ptc(const std::string& tex, int amount, double life, Vec3 pos, Vec3 ext, Vec3 dir, double spread,
                    double v_min, double v_max, Vec3 grav, Color col, double s_min, double s_max, bool additive = false,
                    double fade = 0.25, double spin = 0.0, Node* parent = nullptr);
    // The same emitter idle and unattached, for an owner that adds it itself (the damage pools).
    std::unique_ptr<Particles> _ptc_make(const std::string& tex, int amount, double life, Vec3 pos, Vec3 ext, Vec3 dir,
                                         double spread, double v_min, double v_max, Vec3 grav, Color col, double s_min,
                                         double s_max, bool additive = false, double fade = 0.25, double spin = 0.0);
    void _add_sway(Node* n, double amp, double ph = 0.0);
    // `solid`: a closed shape under an opaque texture (see ArenaShaders::make_wind).
    std::shared_ptr<ShaderMaterial> _wind_mat(const std::shared_ptr<Texture>& tex, Color tint, double amp = 0.1,
                                              bool solid = false);
    std::shared_ptr<Shader> _water_shader();
    MeshInstance* _water(Vec3 c, Vec2 size, Color deep, Color shallow, double speed = 0.4, double scale = 0.6,
                         double flow = 0.0, double alpha = 0.92, double foam = 0.0);
    MeshInstance* _shaft(Vec3 a, Vec3 b, double width, Color col, double pulse = 0.5, double ph = 0.0);
    void _breakable(Node* n, Color col);
    Node* _small_prop(const std::string& kit, const std::string& nm, Vec3 pos, double rot_y = 0.0, double scl = 1.0,
                      Color col = {0.5f, 0.4f, 0.3f, 1}, const MaterialPtr& mat = nullptr);

    // ---- kit: mist, lanterns, pagoda roofs, pillars, flicker, scatter ----
    Particles* _mist(Vec3 center, Vec3 ext, Color col, int amount = 14, double size = 8.0);
    void _lantern(Vec3 c, double r, Color col, double energy = 2.2);
    MeshInstance* _lantern_node(Vec3 c, double r, Color col);
    void _pagoda_roof(Vec3 c, double w, double d, double h, const MaterialPtr& mat, const MaterialPtr& trim,
                      double over = 1.1);
    void _pillar(double x, double z, double h, double r, const MaterialPtr& mat, const MaterialPtr& base_m,
                 const MaterialPtr& cap_m);
    void _flicker(const std::vector<OmniLight*>& lights, double base, double amt);
    void _glb_scatter(const std::string& kit, const std::vector<std::string>& names, int n, Vec2 xr, Vec2 zr, Vec2 sr,
                      const MaterialPtr& mat = nullptr, bool keep_clear = true, bool cast = true);

    // ---- shared scenery ----
    std::shared_ptr<Texture> _gen_tex(const std::string& name);
    static void _dot2(Image& img, Vec2 c, double radius, Color col);
    MaterialPtr _card_mat(const std::string& name, Color tint);
    void _boundary(const MaterialPtr& mat, double h = 2.8, double w = 0.9, const MaterialPtr& cap = nullptr);
    void _outer(const MaterialPtr& mat, double y = -0.06, double size = 220.0);
    Particles* _fall(const std::string& texture, int amount, Vec3 centre, Vec3 extents, Color colour, double size,
                     double vel, double wind, double life = 9.0, double spin = 120.0, bool additive = false);
    Particles* _rise(const std::string& texture, int amount, Vec3 centre, Vec3 extents, Color colour, double size,
                     double vel, double life = 5.0, bool additive = true, double grav_y = 0.0);
    void _moon_gate(Vec3 c, double r, double hw, double top, double th, const MaterialPtr& mat, const MaterialPtr& rim);
    static Vec2 _rect_hit(double angle, double hw, double up, double down);

    // ---- arenas ----
    void _st_courtyard();
    void _st_bamboo();
    void _wooden_dummy(Vec3 p);
    void _st_dragon_palace();
    void _st_flame_mountain();
    void _st_snow_monastery();
    void _st_river_pier();
    void _st_great_wall();
    // One coral clump on the ground point p, batched by colour.
    void _coral(Vec3 p, Color col, double s);
    // The molten-rock shader, made once per run; each plane gets a material of its own on it.
    std::shared_ptr<Shader> _lava_shader();
    MeshInstance* _lava(Vec3 c, Vec2 size);

    // ---- waterfall, cloud palace, lantern market ----
    void _st_waterfall();
    void _fall_sheet(double x, double y0, double y1, double z, double w, double speed,
                     Color tint = {0.85f, 0.95f, 1.0f, 1.0f});
    std::shared_ptr<Shader> _fall_shader();
    void _peach_tree(Vec3 p, double s);
    void _st_cloud_palace();
    void _st_lantern_market();
    void _stall(Vec3 p, Color canopy, const MaterialPtr& plank, const MaterialPtr& dark);

    // ---- damage pools and reactions ----
    void _init_damage();
    std::shared_ptr<Texture> _make_crack();
    std::shared_ptr<Texture> _make_blob();
    void _put_decal(const std::string& element, Vec3 pos, double size, bool wall);
    void _emit(const std::string& tex, Color col, Vec3 at, int amount, double speed, double size, double life,
               double grav_y, bool additive, double spread = 180.0, Vec3 dir = {0, 1, 0});
    void _hit_fx(const std::string& element, Vec3 pos, double power);
    void _floor_fx(const std::string& element, Vec3 f, double power);
    void _wall_fx(const std::string& element, Vec3 pos);
    void _flame(Vec3 at, double power);
    void _spawn_chunks(Color col, Vec3 at, int count, double speed, double size);
    void _kick_sway(double x0, double range, double amount);
    void _shatter_near(double x, double range);
    void _apply_react();
    void _tick_chunks(double dt);

private:
    void _clear();
    void _apply_env();
    std::shared_ptr<Mesh> _unit_mesh(const std::string& key, const std::function<std::shared_ptr<Mesh>()>& make);
    std::shared_ptr<Texture> _load_tex(const std::string& key, const std::string& path);
    std::vector<ModelPart> _load_model(const std::string& kit, const std::string& nm);

    DirectionalLight* sun_ = nullptr;
    std::map<std::string, std::shared_ptr<Mesh>> unit_meshes_;
    std::vector<std::string> file_reads_;
    std::vector<std::unique_ptr<Node>> graveyard_;   // the last build's content, freed at the next frame
    bool env_applied_ = false;
    int ptc_count_ = 0;          // emitters made by this build
    uint32_t _rng_seed_ = 0;     // the build's seed, mixed into every emitter's own stream
    std::map<std::string, bool> warned_;
    std::map<std::string, std::pair<Vec3, Vec3>> sky_light_;  // per sky picture: mean of its upper and lower halves
};

}  // namespace velmora
