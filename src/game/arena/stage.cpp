// The arena frame: build and clear, the per-frame step, the run-long caches and the static batches.
#include "game/arena/stage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/director/prof.h"
#include "platform/io/files.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace velmora {

namespace {

// The arena generator's seed: FNV-1a over the id's text, so the same id always gives the same scenery.
uint32_t id_hash(const std::string& s) {
    // The bytes are taken as unsigned, so text outside ASCII hashes alike whether char is signed
    // or not. The multiplication wraps modulo 2^32, which is defined for uint32_t.
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Cache keys get six significant digits: a float 0.1 widened to double still prints as 0.1 and
// finds the same entry, while two values that differ only beyond the sixth digit share one
// material.
std::string num(double v) { return Stage::num_text(v); }

std::string col_text(Color c) { return num(c.r) + "," + num(c.g) + "," + num(c.b) + "," + num(c.a); }

using Builder = void (Stage::*)();
// The builders that exist so far; every other id of the list stands in with the courtyard.
const std::map<std::string, Builder>& builders() {
    static const std::map<std::string, Builder> b = {
        {"courtyard", &Stage::_st_courtyard},
        {"bamboo", &Stage::_st_bamboo},
        {"waterfall", &Stage::_st_waterfall},
        {"cloud_palace", &Stage::_st_cloud_palace},
        {"lantern_market", &Stage::_st_lantern_market},
        {"dragon_palace", &Stage::_st_dragon_palace},
        {"flame_mountain", &Stage::_st_flame_mountain},
        {"snow_monastery", &Stage::_st_snow_monastery},
        {"river_pier", &Stage::_st_river_pier},
        {"great_wall", &Stage::_st_great_wall},
    };
    return b;
}

// ---- the scenery digest ----
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    }
    // The closing zero byte marks where a string ends, so the pair "ab", "c" does not hash like
    // "a", "bc".
    void text(const std::string& s) { bytes(s.data(), s.size()); bytes("", 1); }
    // Reals rounded to 0.1 mm (or 1e-4 of the unit), so the digest does not hang on the last float bit.
    void real(double v) {
        // For example 1.23456 becomes 12346. Zero and negative zero both become 0, so the sign of
        // a zero cannot change the digest.
        long long q = std::llround(v * 10000.0);
        bytes(&q, sizeof q);
    }
    void v3(Vec3 v) { real(v.x); real(v.y); real(v.z); }
    void col(Color c) { real(c.r); real(c.g); real(c.b); real(c.a); }
    void integer(long long v) { bytes(&v, sizeof v); }
};

void hash_texture(Fnv& f, const std::shared_ptr<Texture>& t) {
    // A missing texture is written as -1, which no real width can be.
    if (!t) return f.integer(-1);
    f.integer(t->width());
    f.integer(t->height());
    const uint8_t* d = t->image.data();
    // At four bytes a pixel the cap takes in the first 1024 pixels, which is four rows of a
    // 256-pixel-wide picture. Larger pictures are told apart by their size and these leading
    // pixels.
    if (d) f.bytes(d, std::min<size_t>(size_t(t->width()) * t->height() * 4, 4096));
}

// Hashes the material's class, then the settings that belong to it, then follows next_pass until
// it ends. The chain must therefore not loop back on itself. A shader parameter of a type not
// handled below adds just its name.
void hash_material(Fnv& f, const Material* m) {
    if (!m) return f.text("none");
    f.text(m->class_name());
    if (auto* s = dynamic_cast<const StandardMaterial*>(m)) {
        f.text(s->variant_key());
        f.col(s->albedo);
        f.real(s->roughness);
        f.real(s->metallic);
        f.col(s->emission);
        f.real(s->emission_energy);
        f.real(s->normal_scale);
        f.v3(s->uv1_scale);
        hash_texture(f, s->albedo_texture);
        hash_texture(f, s->normal_texture);
    } else if (auto* c = dynamic_cast<const ShaderMaterial*>(m)) {
        if (c->shader) f.text(c->shader->uniforms + c->shader->vertex + c->shader->fragment);
        for (const auto& [k, v] : c->params) {
            f.text(k);
            if (auto* x = std::get_if<float>(&v)) f.real(*x);
            else if (auto* cc = std::get_if<Color>(&v)) f.col(*cc);
            else if (auto* v2 = std::get_if<Vec2>(&v)) { f.real(v2->x); f.real(v2->y); }
            else if (auto* tx = std::get_if<std::shared_ptr<Texture>>(&v)) hash_texture(f, *tx);
        }
    }
    if (m->next_pass) hash_material(f, m->next_pass.get());
}

// Walks the tree depth first, a node before its children and the children in their stored order,
// so adding the same nodes in another order changes the digest.
void hash_node(Fnv& f, const Node* n) {
    f.text(n->class_name());
    f.text(n->name);
    f.v3(n->position);
    f.real(n->rotation.x); f.real(n->rotation.y); f.real(n->rotation.z); f.real(n->rotation.w);
    f.v3(n->scale);
    f.integer(n->visible);
    if (auto* mi = dynamic_cast<const MeshInstance*>(n)) {
        f.integer(mi->cast_shadow);
        hash_material(f, mi->material_override.get());
        if (mi->mesh) {
            for (int s = 0; s < mi->mesh->surface_count(); ++s) {
                const auto& a = mi->mesh->surface_arrays(s);
                f.integer(static_cast<long long>(a.vertices.size()));
                // The tangent count records whether the flush kept tangents on this surface. Of
                // the vertex data itself only positions and indices are hashed, not normals or
                // UVs.
                f.integer(static_cast<long long>(a.tangents.size()));
                for (const auto& v : a.vertices) f.v3(v);
                for (uint32_t i : a.indices) f.integer(i);
                hash_material(f, mi->mesh->surface_material(s).get());
            }
        }
    } else if (auto* p = dynamic_cast<const Particles*>(n)) {
        f.integer(p->amount);
        f.real(p->lifetime);
        f.v3(p->emission_box);
        f.v3(p->direction);
        f.real(p->spread);
        f.real(p->velocity_min); f.real(p->velocity_max);
        f.v3(p->gravity);
        f.real(p->scale_min); f.real(p->scale_max);
        f.col(p->color);
        f.integer(p->seed);
        f.integer(p->emitting);
        hash_material(f, p->material.get());
    } else if (auto* l = dynamic_cast<const Light*>(n)) {
        f.col(l->color);
        f.real(l->energy);
        f.integer(l->shadow_enabled);
        if (auto* o = dynamic_cast<const OmniLight*>(n)) f.real(o->range);
    } else if (auto* e = dynamic_cast<const ArenaEnvironment*>(n)) {
        const Environment& v = e->env;
        f.integer(int(v.sky));
        f.col(v.sky_top); f.col(v.sky_horizon); f.col(v.ground_bottom);
        f.real(v.sky_energy); f.real(v.ambient_energy);
        f.integer(v.fog_enabled); f.col(v.fog_color); f.real(v.fog_density); f.real(v.fog_sky_affect);
        f.real(v.exposure);
        f.real(e->sky_rotation_deg); f.real(e->height_fog_density); f.real(e->height_fog_top);
        hash_texture(f, v.panorama);
    }
    for (const auto& c : n->children()) hash_node(f, c.get());
}

}  // namespace

std::string Stage::num_text(double v) {
    // The longest results of this format, such as -1.23457e-308, take 13 characters, well within
    // the buffer.
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

Stage::Stage() : StageService("stage") {}
Stage::~Stage() = default;

// ---------------------------------------------------------------- build and clear

void Stage::build(const std::string& stage_id) {
    // An id that known() rejects is replaced before anything is torn down, so the digest and the
    // seed below work from the fallback's name.
    const std::string want = known(stage_id) ? stage_id : std::string(FALLBACK);
    _clear();
    id = want;
    // The root, environment and sun must exist before the builder runs, because _clear has just
    // set these pointers to null and _flush does nothing without a content root.
    _content = add<Node>("StageContent");
    _env = _content->add<ArenaEnvironment>("Environment");
    sun_ = _content->add<DirectionalLight>("Sun");
    _kit_tint = {1, 1, 1, 1};
    _sky_up = {0.5f, 0.5f, 0.5f};  // until this build's sky sets them: nothing carries over from the last arena
    _sky_down = {0.2f, 0.2f, 0.2f};
    auto it = builders().find(want);
    // An arena without a builder of its own yet keeps its id but shows the courtyard, seeded as the courtyard.
    const std::string seed_id = it == builders().end() ? std::string(FALLBACK) : want;
    _rng_seed_ = id_hash(seed_id);
    // Reseeding here makes the builder's draws independent of how many numbers earlier builds or
    // reactions took from the generator.
    _rng.seed_with(_rng_seed_);
    ptc_count_ = 0;
    const Builder b = it == builders().end() ? &Stage::_st_courtyard : it->second;
    (this->*b)();
    // Draws whatever batches the builder left pending. The environment is handed to the scene
    // last, once the builder has had its chance to fill it in.
    _flush();
    _init_damage();
    _apply_env();
}

// Drops what belongs to one build. The lists of swaying nodes, breakables, chunks and flames hold
// raw pointers from that build and must be emptied with it. The material, texture, model and unit
// mesh caches stay, and so does the clock _t.
void Stage::_clear() {
    // Detached at once so the new content never meets the old one under the same name; freed at the
    // next frame, so pointers taken during this frame stay good until it ends.
    for (size_t i = 0; i < children().size();) {
        Node* c = children()[i].get();
        // Removal moves the next child into slot i, so the index advances only past children that
        // stay; otherwise the one after a removed node would be skipped.
        if (c->name == "StageContent") graveyard_.push_back(remove_child(c));
        else ++i;
    }
    _content = nullptr;
    _env = nullptr;
    sun_ = nullptr;
    _batches.clear();
    _batch_index.clear();
    // Back to one batch per material: a builder that wants its batches split into cells has to set
    // the size again, before its first _add.
    _light_cell = 0.f;
    _sway.clear();
    _gust_mats.clear();
    _water_mats.clear();
    _breakables.clear();
    _anims.clear();
    _dec.clear();
    _chunks.clear();
    _bursts.clear();
    _flames.clear();
    _dmg_root = nullptr;
    _dmg_ready = false;
    _gust = _surge = 0.0;
    env_applied_ = false;
}

// Without a scene the flag stays false and tick tries again each frame, so an arena may be built
// before it is placed in a scene.
void Stage::_apply_env() {
    if (!_env) return;
    if (Scene* s = scene()) {
        s->environment = _env->env;
        env_applied_ = true;
    }
}

// ---------------------------------------------------------------- per-frame step

void Stage::process(double delta) {
    const int64_t t0 = Prof::t();
    tick(delta);
    Prof::add("stage.process", t0);
}

void Stage::tick(double delta) {
    // The previous build's nodes are destroyed here, before any animation runs. A raw pointer into
    // the old content must not be kept past this point.
    graveyard_.clear();
    if (!env_applied_) _apply_env();
    _t += delta;
    // Index loop: an animation may register another.
    for (size_t i = 0; i < _anims.size(); ++i) _anims[i](_t, delta);
    // The rotation is rebuilt from the stored base each frame, so no error adds up, and a rotation
    // set on the node by other code is overwritten. Nodes queued for deletion are passed over.
    for (auto& s : _sway) {
        if (!s.n || s.n->is_queued_for_deletion()) continue;
        // The kick fades by 0.6 a second, so one of 1.0 lasts about 1.7 seconds. Its effect goes
        // with the square: at amp 0.05 a kick of 1.0 gives k = 0.3, and a kick of 0.5 gives 0.075,
        // so the shaking dies out smoothly.
        s.kick = std::max(0.0, s.kick - 0.6 * delta);
        const double w = s.amp * std::sin(1.3 * _t + s.ph);
        const double k = s.kick * s.kick * s.amp * 6.0;
        const Vec3 e{float(0.3 * w + 0.6 * k * std::sin(8.0 * _t + s.ph)), 0.f,
                     float(w + k * std::sin(6.5 * _t + 1.7 * s.ph))};
        s.n->rotation = s.base * Quat::euler(e);
    }
    // The damage reactions' share of the step: debris, flames, the gust and surge levels.
    _tick_chunks(delta);
}

// ---------------------------------------------------------------- caches

std::shared_ptr<Texture> Stage::_load_tex(const std::string& key, const std::string& path) {
    // The path is noted before the load, so failed reads are listed too. An empty asset path or a
    // failed load leaves t null, and that null is stored below.
    file_reads_.push_back(path);
    const std::string file = Files::asset_path("stages/" + path);
    std::shared_ptr<Texture> t = file.empty() ? nullptr : Texture::load(file);
    if (t) {
        t->filter = true;
        t->mipmaps = true;
        t->repeat = true;
    }
    // Only the texture field is written, so a shader already held in the same entry survives.
    _texs[key].tex = t;
    return t;
}

std::shared_ptr<Texture> Stage::_tex(const std::string& path) {
    auto it = _texs.find(path);
    // The test is for the entry, not for a non-null texture, so an absent file is looked for once
    // and not again on later calls.
    if (it != _texs.end()) return it->second.tex;
    return _load_tex(path, path);
}

// The key spells out each argument, so equal calls return the same object. That sharing lets _add
// merge pieces by material pointer, and it means that changing a returned material changes it for
// all its users. The prefix keeps keys of the different material makers apart.
MaterialPtr Stage::_tm(const std::string& name, double tile, Color tint, double rough, double nstr, double metal) {
    const std::string key = "tm|" + name + "|" + num(tile) + "|" + col_text(tint) + "|" + num(rough) + "|" + num(nstr) +
                            "|" + num(metal);
    if (auto it = _mats.find(key); it != _mats.end()) return it->second;
    auto m = std::make_shared<StandardMaterial>();
    m->albedo = tint;
    m->albedo_texture = _tex("tex/" + name + "_diff.jpg");
    m->normal_enabled = true;
    m->normal_texture = _tex("tex/" + name + "_nor.jpg");
    m->normal_scale = float(nstr);
    m->uv1_triplanar = true;
    m->uv1_world_triplanar = true;
    // The scale multiplies world positions: tile 2 gives 0.5, so 4 m of wall spans two repeats.
    // The floor of 0.001 keeps a tile of zero or less from dividing by zero or mirroring the
    // texture.
    const float s = float(1.0 / std::max(tile, 1e-3));
    m->uv1_scale = {s, s, s};
    m->roughness = float(rough);
    m->metallic = float(metal);
    // Mipmaps without anisotropy: on the software rasteriser anisotropic lookups cost the arena
    // three times its frame; the floors and walls read the same at fight distance.
    m->texture_filter = TextureFilter::LinearMipmaps;
    m->name = name;
    _mats[key] = m;
    return m;
}

MaterialPtr Stage::_cm(Color col, double rough, double metal) {
    const std::string key = "c|" + col_text(col) + "|" + num(rough) + "|" + num(metal);
    if (auto it = _mats.find(key); it != _mats.end()) return it->second;
    auto m = std::make_shared<StandardMaterial>();
    m->albedo = col;
    m->roughness = float(rough);
    m->metallic = float(metal);
    _mats[key] = m;
    return m;
}

MaterialPtr Stage::_em(Color col, double energy) {
    const std::string key = "e|" + col_text(col) + "|" + num(energy);
    if (auto it = _mats.find(key); it != _mats.end()) return it->second;
    auto m = std::make_shared<StandardMaterial>();
    // The base colour is dimmed to 65 % while the emission keeps the full colour; alpha is carried
    // over unchanged. A colour of (1, 0.5, 0) gets the albedo (0.65, 0.325, 0).
    m->albedo = {col.r * 0.65f, col.g * 0.65f, col.b * 0.65f, col.a};
    m->emission_enabled = true;
    m->emission = col;
    m->emission_energy = float(energy);
    m->roughness = 0.6f;
    _mats[key] = m;
    return m;
}

MaterialPtr Stage::_unshaded(Color col) {
    const std::string key = "u|" + col_text(col);
    if (auto it = _mats.find(key); it != _mats.end()) return it->second;
    auto m = std::make_shared<StandardMaterial>();
    m->albedo = col;
    m->unshaded = true;
    m->cull = CullMode::Disabled;
    _mats[key] = m;
    return m;
}

// The key has to name each parameter that shapes the mesh, because a known key returns the stored
// mesh without calling make. A null result is stored as well.
std::shared_ptr<Mesh> Stage::_unit_mesh(const std::string& key, const std::function<std::shared_ptr<Mesh>()>& make) {
    auto it = unit_meshes_.find(key);
    if (it != unit_meshes_.end()) return it->second;
    auto m = make();
    unit_meshes_[key] = m;
    return m;
}

// ---------------------------------------------------------------- batches

void Stage::_add(const std::shared_ptr<Mesh>& mesh, const Mat4& xf, const MaterialPtr& mat_in, bool cast, int surf) {
    // A null mesh or a surface number out of range adds nothing. Otherwise the piece is just
    // queued here; nothing is drawn until a flush merges the batches.
    if (!mesh || surf < 0 || surf >= mesh->surface_count()) return;
    const MaterialPtr mat = mat_in ? mat_in : _cm({0.6f, 0.6f, 0.6f, 1});
    // The piece's bounds in arena space, and how near the fight camera comes to them.
    const Aabb b = mesh->surfaces()[size_t(surf)].aabb;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    // The three bits of k choose min or max on each axis: k = 5 takes max x, min y, max z. All
    // eight corners are needed because a rotated box can have its extremes at any of them.
    for (int k = 0; k < 8; ++k) {
        const Vec3 c{k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z};
        const Vec3 w = xf.point(c);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    const Vec3 e = VIEW_EYE;
    // Per axis this is the gap between the eye and the box, or 0 when the eye lies within the
    // box's span. A piece from z = -12 to -10 that spans the eye in x and y is 7 + 10 = 17 m away,
    // and so counts as far.
    const Vec3 d{std::max({lo.x - e.x, 0.f, e.x - hi.x}), std::max({lo.y - e.y, 0.f, e.y - hi.y}),
                 std::max({lo.z - e.z, 0.f, e.z - hi.z})};
    const float near = d.length();
    auto* st = dynamic_cast<StandardMaterial*>(mat.get());
    // Distance splits a material's pieces only when it has a normal map to drop; other materials
    // keep near and far pieces in one batch.
    const bool far = st && st->normal_enabled && st->normal_texture && near > FAR_DETAIL_M;
    int cx = 0, cz = 0;
    if (_light_cell > 0.f) {
        // Floor, not truncation: with 8 m cells a centre at -1 falls in cell -1 and one at 1 in
        // cell 0. Truncation would put both in cell 0 and make it twice as wide.
        cx = int(std::floor((lo.x + hi.x) * 0.5f / _light_cell));
        cz = int(std::floor((lo.z + hi.z) * 0.5f / _light_cell));
    }
    // The raw pointer is a sound key because the batch itself holds the material, so its address
    // cannot be reused while the index lives. Indices are stored rather than pointers to batches,
    // since _batches moves its elements as it grows.
    const auto key = std::make_tuple(static_cast<const Material*>(mat.get()), cast, far, cx, cz);
    auto it = _batch_index.find(key);
    size_t i;
    if (it == _batch_index.end()) {
        i = _batches.size();
        Batch nb;
        nb.mat = mat;
        nb.cast = cast;
        nb.far = far;
        _batches.push_back(std::move(nb));
        _batch_index[key] = i;
    } else {
        i = it->second;
    }
    _batches[i].pieces.push_back({mesh, surf, xf, near});
}

namespace {

// Static geometry in arena space under a world-triplanar material: each triangle takes the one
// projection its facing picks (the axis triplanar mapping weighs most), baked into its UVs, so the
// rasteriser fetches each map once a pixel instead of three times. A vertex shared by triangles that
// face different axes is split, so no triangle smears across two projections.
void bake_projection(SurfaceArrays& a, Vec3 scale, Vec3 offset) {
    const size_t n0 = a.vertices.size();
    // A mesh without indices gets 0, 1, 2 and so on, so that the loop below can redirect single
    // corners in either case.
    if (a.indices.empty())
        for (uint32_t i = 0; i < n0; ++i) a.indices.push_back(i);
    a.uv.resize(n0);
    // The old tangents followed the old UVs. The flush makes new ones afterwards if the material
    // needs them.
    a.tangents.clear();
    // Which projection each vertex has taken: 0, 1 or 2 for x, y or z, and -1 while no triangle
    // has claimed it.
    std::vector<int8_t> axis(n0, -1);
    auto project = [&](uint32_t i, int ax) {
        const Vec3 p = a.vertices[i] * scale + offset;
        a.uv[i] = ax == 0 ? Vec2{p.z, p.y} : (ax == 1 ? Vec2{p.x, p.z} : Vec2{p.x, p.y});
    };
    for (size_t t = 0; t + 2 < a.indices.size(); t += 3) {
        const Vec3 v0 = a.vertices[a.indices[t]], v1 = a.vertices[a.indices[t + 1]], v2 = a.vertices[a.indices[t + 2]];
        Vec3 fn = cross(v1 - v0, v2 - v0);
        // A triangle with almost no area has no usable face normal, so its first corner's vertex
        // normal decides instead.
        if (fn.length_sq() < 1e-20f && !a.normals.empty()) fn = a.normals[a.indices[t]];
        const float ax_x = std::fabs(fn.x), ax_y = std::fabs(fn.y), ax_z = std::fabs(fn.z);
        // Ties go to y first, then x, so a slope of exactly 45 degrees is textured from above.
        const int ax = ax_y >= ax_x && ax_y >= ax_z ? 1 : (ax_x >= ax_z ? 0 : 2);
        for (int k = 0; k < 3; ++k) {
            uint32_t i = a.indices[t + k];
            // This projection is already in the vertex's UV, so triangles facing the same way go
            // on sharing it.
            if (axis[i] == ax) continue;
            if (axis[i] != -1) {
                // Another facing already took this vertex: a copy of it for this one.
                const uint32_t j = uint32_t(a.vertices.size());
                // Each attribute array in use grows by one entry along with the positions, or the
                // new index would point past its end. The original keeps its first axis, so a
                // later triangle that needs another one makes its own copy rather than finding
                // this one.
                const Vec3 pos = a.vertices[i];
                a.vertices.push_back(pos);
                if (!a.normals.empty()) { const Vec3 nn = a.normals[i]; a.normals.push_back(nn); }
                if (!a.colors.empty()) { const Color c = a.colors[i]; a.colors.push_back(c); }
                if (!a.uv2.empty()) { const Vec2 u2 = a.uv2[i]; a.uv2.push_back(u2); }
                a.uv.push_back({});
                axis.push_back(-1);
                a.indices[t + k] = j;
                i = j;
            }
            axis[i] = int8_t(ax);
            project(i, ax);
        }
    }
}

}  // namespace

// Must test the same conditions as the flush, which bakes the UVs just before asking for this
// copy. The copy is cached by the material's id and keeps the settings it had at the first
// request.
MaterialPtr Stage::_baked(const MaterialPtr& mat) {
    auto* st = dynamic_cast<StandardMaterial*>(mat.get());
    if (!st || !st->uv1_triplanar || !st->uv1_world_triplanar) return mat;
    const std::string key = "bake|" + std::to_string(mat->id());
    if (auto it = _mats.find(key); it != _mats.end()) return it->second;
    auto c = st->duplicate();
    c->uv1_triplanar = false;
    c->uv1_world_triplanar = false;
    // The bake has already applied scale and offset to the UVs. Left in place they would count
    // twice, and a scale of 0.5 would act as 0.25.
    c->uv1_scale = {1, 1, 1};
    c->uv1_offset = {0, 0, 0};
    _mats[key] = c;
    return c;
}

// Given the baked copy when there is one, so the key is that copy's id and both changes end up in
// one material. Roughness is only ever raised: 0.3 becomes 0.5, while 0.85 stays.
MaterialPtr Stage::_far_detail(const MaterialPtr& mat) {
    auto* st = dynamic_cast<StandardMaterial*>(mat.get());
    if (!st || !st->normal_enabled) return mat;
    const std::string key = "far|" + std::to_string(mat->id());
    if (auto it = _mats.find(key); it != _mats.end()) return it->second;
    auto c = st->duplicate();
    c->normal_enabled = false;
    c->normal_texture = nullptr;
    c->roughness = std::max(c->roughness, FAR_ROUGHNESS);
    _mats[key] = c;
    return c;
}

// Turns each pending batch into one mesh node under the parent, the content root by default. With
// neither, it returns and leaves the batches pending.
void Stage::_flush(Node* parent, Vec3 pivot) {
    if (!parent) parent = _content;
    if (!parent) return;
    for (auto& b : _batches) {
        if (b.pieces.empty()) continue;
        // Nearest first: the software rasteriser keeps a draw's triangle order, so the depth test then
        // spares the pixels of whatever stands behind (stalks behind stalks, the hall behind the gate).
        std::stable_sort(b.pieces.begin(), b.pieces.end(), [](const Piece& x, const Piece& y) { return x.near < y.near; });
        // The sort above is stable, so pieces at equal distance keep the order they were added in.
        // The vertex order, which the digest hashes, then repeats from run to run.
        MeshBuilder mb;
        mb.begin(PrimitiveType::Triangles);
        for (const auto& p : b.pieces) mb.append_from(*p.mesh, p.surf, p.xf);
        // Pieces without vertices would commit no geometry, and the code below relies on a first
        // surface being there.
        if (mb.vertex_count() == 0) continue;
        auto* st = dynamic_cast<StandardMaterial*>(b.mat.get());
        auto mesh = mb.commit();
        // A reference, not a copy: the baking and tangent steps below edit the mesh itself before
        // a node gets it.
        SurfaceArrays& arrays = mesh->surfaces()[0].arrays;
        MaterialPtr mat = b.mat;
        if (st && st->uv1_triplanar && st->uv1_world_triplanar) {
            // Batched vertices are in arena space (a swinging group's pivot cancels out).
            bake_projection(arrays, st->uv1_scale, st->uv1_offset);
            mat = _baked(b.mat);
        }
        if (b.far) mat = _far_detail(mat);
        // Looked up again because the material may have been swapped for a copy. A far batch has
        // lost its normal map by now and so drops its tangents too. Tangents come after the bake
        // because they are derived from the final UVs.
        auto* drawn = dynamic_cast<StandardMaterial*>(mat.get());
        // Primitives come with tangents; only a normal-mapped batch needs them.
        if (drawn && drawn->normal_enabled && drawn->normal_texture) generate_tangents(arrays);
        else arrays.tangents.clear();
        auto* mi = parent->add<MeshInstance>(mesh, "Batch");
        mi->material_override = mat;
        mi->cast_shadow = b.cast;
        // Undoes the parent's offset. With the pivot at (2, 4, 0), a vertex at (2, 3, 0) lies at
        // (0, -1, 0) below the parent: it is drawn where it was placed but turns about the pivot.
        // The parent must therefore sit at the pivot.
        mi->position = -pivot;
    }
    _batches.clear();
    _batch_index.clear();
}

// Takes all batches pending at this moment, not just those meant to swing. Fixed scenery queued
// earlier has to be flushed before the swinging pieces are added, or it will sway with them.
Node* Stage::_flush_swing(Vec3 pivot, double amp, double ph) {
    if (!_content) return nullptr;
    Node* g = _content->add<Node>("Swing");
    g->position = pivot;
    _flush(g, pivot);
    _add_sway(g, amp, ph);
    return g;
}

void Stage::_add_sway(Node* n, double amp, double ph) {
    if (!n) return;
    SwayEntry e;
    e.n = n;
    e.amp = amp;
    e.ph = ph;
    // The rotation at this moment becomes the rest pose that tick swings around, so the node has
    // to be turned into place before it is registered.
    e.base = n->rotation;
    _sway.push_back(e);
}

// ---------------------------------------------------------------- digest

std::string Stage::digest() const {
    // Sway rewrites node rotations, which the hash includes, so digests are comparable when taken
    // right after a build and not after some frames. Before the first build only the id goes in.
    Fnv f;
    f.text(id);
    if (_content) hash_node(f, _content);
    char b[24];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(f.h));
    return b;
}

}  // namespace velmora
