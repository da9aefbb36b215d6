// The arena kit's first third: the transform convention, primitive solids, model kits flattened into
// parts, and the sky, fog, sun and point lights.
#include <cmath>
#include <cstdio>

#include "game/arena/kit_stand_ins.h"
#include "game/arena/stage.h"
#include "platform/io/files.h"
#include "platform/render/gltf_model.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/texture.h"

namespace velmora {

namespace {
constexpr double DEG = 3.14159265358979323846 / 180.0;
Quat euler_deg(double x, double y, double z) { return Quat::euler({float(x * DEG), float(y * DEG), float(z * DEG)}); }
}  // namespace

// Builds translate times scale times rotate, so a point is turned first, then stretched, then
// moved. With an uneven scale on a turned model the result contains shear, which a separate
// position, rotation and scale can't express, so callers pass the matrix on as it is.
Mat4 Stage::_xf(Vec3 pos, double rot_y, Vec3 scl, double rot_x, double rot_z) {
    // Scale along the arena's axes after the turn: a yawed model stretched (6, 3, 4) is 6 times wider along x.
    return Mat4::translation(pos) * Mat4::scaling(scl) * Mat4::rotation(euler_deg(rot_x, rot_y, rot_z));
}

// One cube with edges of 1 serves all boxes; the real size lives in the transform that _box hands
// to _add.
std::shared_ptr<Mesh> Stage::_unit_box() {
    return _unit_mesh("box", [] { return Mesh::box({1, 1, 1}); });
}

// The bottom radius and height are both 1, so top_ratio is the top radius as a share of the bottom
// one and _cyl can scale by r and h directly.
std::shared_ptr<Mesh> Stage::_unit_cyl(double top_ratio, int seg) {
    // Keyed by the ratio's exact value: two ratios that only print alike at four decimals (0.02 / 0.03
    // and 0.03 / 0.045 in floats) would otherwise share the first caller's mesh, and the scenery would
    // depend on which arena was built first.
    char k[48];
    // Nine significant digits tell any two floats apart. The ratio is narrowed to float before
    // printing so that the key names exactly the value the mesh is built with.
    std::snprintf(k, sizeof k, "cyl|%.9g|%d", double(float(top_ratio)), seg);
    return _unit_mesh(k, [=] { return Mesh::cylinder(float(top_ratio), 1.f, 1.f, seg, true); });
}

// Radius 1 and height 2 make the scale in _sph act as radii, not diameters. Rings are half the
// segments but at least 3: seg 8 gives 4 rings, seg 5 would give 2 and is raised to 3.
std::shared_ptr<Mesh> Stage::_unit_sph(int seg) {
    char k[32];
    std::snprintf(k, sizeof k, "sph|%d", seg);
    return _unit_mesh(k, [=] { return Mesh::sphere(1.f, 2.f, seg, std::max(3, seg / 2)); });
}

void Stage::_box(Vec3 c, Vec3 size, const MaterialPtr& mat, double rot_y, bool cast, double rot_x, double rot_z) {
    // Unlike _xf, the size is applied before the turn, so it is measured along the box's own
    // edges: a {2, 1, 1} box yawed by 90 degrees ends up long in z.
    const Mat4 xf = Mat4::translation(c) * Mat4::rotation(euler_deg(rot_x, rot_y, rot_z)) * Mat4::scaling(size);
    _add(_unit_box(), xf, mat, cast);
}

// pos is the centre of the base, not of the solid. A negative r_top means straight sides and 0 a
// point; a top wider than the base is allowed. Base y -9 with h 8.6, r 3 and r_top 9.2 spans y -9
// to -0.4 with a ratio of about 3.07.
void Stage::_cyl(Vec3 pos, double r, double h, const MaterialPtr& mat, double r_top, int seg, bool cast) {
    // An empty solid adds nothing, and this also keeps the division by r below away from zero.
    if (r <= 0 || h <= 0) return;
    const double top = r_top < 0 ? r : r_top;
    const Mat4 xf = Mat4::translation(pos + Vec3{0, float(h * 0.5), 0}) * Mat4::scaling({float(r), float(h), float(r)});
    _add(_unit_cyl(top / r, std::max(3, seg)), xf, mat, cast);
}

void Stage::_sph(Vec3 c, Vec3 r, const MaterialPtr& mat, int seg, bool cast) {
    _add(_unit_sph(std::max(3, seg)), Mat4::translation(c) * Mat4::scaling(r), mat, cast);
}

// ---------------------------------------------------------------- models

std::vector<ModelPart> Stage::_load_model(const std::string& kit, const std::string& nm) {
    std::vector<ModelPart> parts;
    // Names come from the builders' own tables; still, nothing outside the tree is ever opened.
    const std::string rel = kit == "ph" ? "models/ph/" + nm + "/" + nm + ".gltf" : "models/" + kit + "/" + nm + ".glb";
    // Noted before the path is checked or opened, so the list also holds names that turn out to be
    // unusable or absent.
    file_reads_.push_back(rel);
    const std::string path = Files::safe_relative(rel) ? Files::asset_path("stages/" + rel) : std::string();
    std::shared_ptr<GltfModel> model = path.empty() || !Files::exists(path) ? nullptr : GltfModel::load(path);
    if (!model) return parts;
    // Depth first from the root's children; each node's transform on its parent's.
    std::function<void(int, const Mat4&)> walk = [&](int i, const Mat4& up) {
        // A bad node index from the model file drops that branch and leaves the rest of the model
        // intact.
        if (i < 0 || i >= int(model->nodes.size())) return;
        const auto& nd = model->nodes[i];
        const Mat4 xf = up * nd.xf.matrix();
        if (nd.mesh >= 0 && nd.mesh < int(model->meshes.size())) {
            const auto& mesh = model->meshes[nd.mesh];
            // Each surface becomes its own part because surfaces can differ in material; the parts
            // of one node share its mesh and transform.
            for (int s = 0; s < mesh->surface_count(); ++s) parts.push_back({mesh, s, xf, mesh->surface_material(s)});
        }
        for (int c : nd.children) walk(c, xf);
    };
    for (int r : model->roots) walk(r, Mat4());
    return parts;
}

// Loads a model on first use and answers from _glbs afterwards. An empty list from _load_model
// stands for every kind of failure, so that is the only case tested here.
const std::vector<ModelPart>& Stage::_glb_parts(const std::string& kit, const std::string& nm) {
    const std::string key = kit + "/" + nm;
    auto it = _glbs.find(key);
    if (it != _glbs.end()) return it->second;
    std::vector<ModelPart> parts = _load_model(kit, nm);
    if (parts.empty()) {
        std::fprintf(stderr, "stage: missing glb %s\n", key.c_str());
        // A kit-built stand-in of the model's size keeps the arena a place; unknown names stay empty.
        parts = KitStandIns::parts(*this, kit, nm);
    }
    return _glbs[key] = std::move(parts);
}

// Gives back a copy of the material with its albedo multiplied by the kit tint, one copy for each
// pair of material and tint. A material that isn't a StandardMaterial, or a null one, comes back
// unchanged.
MaterialPtr Stage::_tinted(const MaterialPtr& m) {
    auto* st = dynamic_cast<StandardMaterial*>(m.get());
    if (!st) return m;
    const std::string key = "tint|" + std::to_string(m->id()) + "|" + std::to_string(_kit_tint.r) + "," +
                            std::to_string(_kit_tint.g) + "," + std::to_string(_kit_tint.b) + "," +
                            std::to_string(_kit_tint.a);
    if (auto it = _mats.find(key); it != _mats.end()) return it->second;
    // The tint goes on a duplicate because the original belongs to the cached model parts and
    // would otherwise be tinted again on the next use. An albedo of 0.8 under a tint of 0.5
    // becomes 0.4.
    auto c = st->duplicate();
    c->albedo = {c->albedo.r * _kit_tint.r, c->albedo.g * _kit_tint.g, c->albedo.b * _kit_tint.b, c->albedo.a * _kit_tint.a};
    _mats[key] = c;
    return c;
}

void Stage::_glb(const std::string& kit, const std::string& nm, Vec3 pos, double rot_y, Vec3 scl, const MaterialPtr& mat,
                 bool cast) {
    const Mat4 root = _xf(pos, rot_y, scl);
    const bool white = _kit_tint == Color{1, 1, 1, 1};
    for (const auto& p : _glb_parts(kit, nm)) {
        // The caller's material wins over everything. Without one, a part lacking its own gets
        // plain grey, and the tint reaches only parts of the "nature" kit that have a material.
        MaterialPtr m = mat;
        if (!m) {
            if (!p.mat) m = _cm({0.6f, 0.6f, 0.6f, 1});
            else if (kit == "nature" && !white) m = _tinted(p.mat);
            else m = p.mat;
        }
        _add(p.mesh, root * p.xf, m, cast, p.surf);
    }
}

// Builds the model as a node with child parts instead of passing it to _add, so the caller can
// handle it as one object. The scale is a single number, which makes the order of turning and
// scaling irrelevant and keeps the result in line with _xf.
Node* Stage::_glb_node(const std::string& kit, const std::string& nm, Vec3 pos, double rot_y, double scl,
                       const MaterialPtr& mat) {
    if (!_content) return nullptr;
    Node* g = _content->add<Node>(nm);
    g->position = pos;
    g->rotation = euler_deg(0, rot_y, 0);
    g->scale = {float(scl), float(scl), float(scl)};
    for (const auto& p : _glb_parts(kit, nm)) {
        std::shared_ptr<Mesh> mesh = p.mesh;
        if (mesh->surface_count() > 1) {
            // A node shows one surface: a one-surface copy, made once per model surface.
            char k[64];
            // The mesh address together with the surface index keeps the copies of different
            // models and surfaces apart in the shared mesh cache.
            std::snprintf(k, sizeof k, "surf|%p|%d", static_cast<const void*>(p.mesh.get()), p.surf);
            mesh = _unit_mesh(k, [&] {
                MeshBuilder mb;
                mb.begin();
                mb.append_from(*p.mesh, p.surf, Mat4());
                return mb.commit();
            });
        }
        auto* mi = g->add<MeshInstance>(mesh, "Part");
        // The part keeps its place within the model; position, yaw and scale come from the parent
        // node g.
        mi->set_transform(to_transform(p.xf));
        mi->material_override = mat ? mat : p.mat;
        mi->cast_shadow = true;
    }
    return g;
}

// ---------------------------------------------------------------- environment and lights

namespace {
// Both sky methods call this last, and it resets exposure to 1. An arena that wants another
// exposure must therefore set it after its sky call, as the builders do.
void env_common(ArenaEnvironment& e) {
    e.env.tonemap = Environment::Tonemap::Filmic;
    e.env.exposure = 1.f;
    e.env.white = 6.f;
    e.env.glow_enabled = true;
    e.env.glow_intensity = 0.4f;
    e.env.glow_strength = 0.9f;
    e.env.glow_bloom = 0.f;
    e.env.glow_threshold = 1.f;
    e.adjustment = true;
    e.contrast = 1.12;
    e.saturation = 1.22;
}
}  // namespace

void Stage::_sky(const std::string& name, double energy, double rot_y_deg, double amb) {
    if (!_env) return;
    const std::string path = "sky/" + name + ".jpg";
    std::shared_ptr<Texture> tex = _tex(path);
    // The double fmod folds any angle into 0 up to 360, negatives included: -90 becomes 270. A
    // full turn becomes 0 and skips the copying below.
    const double turn = std::fmod(std::fmod(rot_y_deg, 360.0) + 360.0, 360.0);
    if (tex && turn != 0.0) {
        // Turning an equirectangular sky about y is a roll of its columns; the turned copy is cached too.
        const std::string key = path + "@" + num_text(turn);
        auto it = _texs.find(key);
        if (it != _texs.end()) {
            tex = it->second.tex;
        } else {
            const Image& src = tex->image;
            Image out(src.width(), src.height());
            // For a picture 2048 wide, a turn of 90 degrees gives a shift of 512, so output column
            // 0 shows source column 512. The final modulo brings a turn that rounds up to the full
            // width back to 0.
            const int w = src.width(), shift = int(std::lround(turn / 360.0 * w)) % std::max(w, 1);
            for (int y = 0; y < src.height(); ++y)
                for (int x = 0; x < w; ++x) out.set_pixel(x, y, src.get_pixel((x + shift) % w, y));
            auto t = Texture::from_image(std::move(out));
            // The copy is a new texture, so the sampling settings have to be carried over by hand.
            t->filter = tex->filter;
            t->mipmaps = tex->mipmaps;
            _texs[key].tex = t;
            tex = t;
        }
    }
    Environment& e = _env->env;
    e.background = Environment::Background::Sky;
    if (tex) {
        // The mean light of the picture's upper and lower halves (linear), sampled on a coarse grid.
        auto it = sky_light_.find(path);
        // Keyed by the path without the turn: rolling columns moves no pixel between the upper and
        // lower half, so one measurement serves all rotations.
        if (it == sky_light_.end()) {
            const Image& img = tex->image;
            Vec3 sum[2] = {{0, 0, 0}, {0, 0, 0}};
            int n[2] = {0, 0};
            // About 64 samples across whatever the width: 2048 gives a step of 32, starting at 16.
            // Pictures narrower than 128 are read pixel by pixel.
            const int step = std::max(1, img.width() / 64);
            for (int y = step / 2; y < img.height(); y += step)
                for (int x = step / 2; x < img.width(); x += step) {
                    const Color c = img.get_pixel(x, y).linear();
                    const int h = 2 * y < img.height() ? 0 : 1;
                    sum[h] = sum[h] + Vec3{c.r, c.g, c.b};
                    ++n[h];
                }
            it = sky_light_.emplace(path, std::make_pair(sum[0] * (1.f / float(std::max(n[0], 1))),
                                                         sum[1] * (1.f / float(std::max(n[1], 1)))))
                     .first;
        }
        // The cached means are independent of brightness; energy and amb are applied at each call,
        // so 0.9 and 0.7 scale them by 0.63.
        _sky_up = it->second.first * float(energy * amb);
        _sky_down = it->second.second * float(energy * amb);
        e.sky = Environment::Sky::Panorama;
        e.panorama = tex;
    } else {
        e.sky = Environment::Sky::Gradient;  // no picture: a plain sky
        e.panorama = nullptr;
    }
    e.sky_energy = float(energy);
    e.ambient_energy = float(amb);
    _env->sky_rotation_deg = rot_y_deg;
    _env->sky_map_size = 128;
    env_common(*_env);
}

void Stage::_sky_color(Color top, Color horizon, Color ground, double amb) {
    if (!_env) return;
    Environment& e = _env->env;
    e.background = Environment::Background::Sky;
    e.sky = Environment::Sky::Gradient;
    e.panorama = nullptr;
    e.sky_top = top;
    e.sky_horizon = horizon;
    e.ground_horizon = horizon;
    e.ground_bottom = ground;
    e.sky_curve = 0.25f;
    e.ambient_energy = float(amb);
    // The colours are made linear before mixing because light adds up linearly. Light from above
    // is the mean of top and horizon times amb, and light from below the mean of ground and
    // horizon: linear 0.2 and 0.6 with amb 0.5 give 0.2.
    const Color up = top.linear(), hz = horizon.linear(), dn = ground.linear();
    _sky_up = (Vec3{up.r, up.g, up.b} + Vec3{hz.r, hz.g, hz.b}) * float(0.5 * amb);
    _sky_down = (Vec3{dn.r, dn.g, dn.b} + Vec3{hz.r, hz.g, hz.b}) * float(0.5 * amb);
    _env->sky_rotation_deg = 0.0;
    _env->sky_map_size = 64;
    env_common(*_env);
}

void Stage::_fog(Color col, double density, double sky_affect, double h_density, double h_top) {
    if (!_env) return;
    Environment& e = _env->env;
    e.fog_enabled = true;
    e.fog_color = col;
    e.fog_density = float(density);
    e.fog_sky_affect = float(sky_affect);
    _env->aerial_perspective = false;
    // A density of zero or less switches height fog off and clears its top as well, so no values
    // from an earlier call linger.
    _env->height_fog_density = h_density > 0 ? h_density : 0.0;
    _env->height_fog_top = h_density > 0 ? h_top : 0.0;
}

// Reconfigures the one existing sun instead of adding a light, so a second call replaces the
// first.
void Stage::_light(Vec3 rot_deg, Color col, double energy, bool shadow) {
    if (!sun_) return;
    sun_->rotation = euler_deg(rot_deg.x, rot_deg.y, rot_deg.z);
    sun_->color = col;
    sun_->energy = float(energy);
    sun_->shadow_enabled = shadow;
    sun_->shadow_max_distance = 26.f;
    sun_->shadow_bias = 0.03f;
    sun_->shadow_size = 1024;  // 2.5 cm texels over the 26 m: the software rasteriser fills a quarter of the default
}

// Without a parent the light hangs under _content; with neither the result is null, which callers
// collecting lamps must allow for.
OmniLight* Stage::_omni(Vec3 pos, Color col, double energy, double rng, Node* parent) {
    if (!parent) parent = _content;
    if (!parent) return nullptr;
    auto* l = parent->add<OmniLight>("Omni");
    l->position = pos;
    l->color = col;
    l->energy = float(energy);
    l->range = float(rng);
    l->attenuation = 1.4f;
    l->shadow_enabled = false;
    return l;
}

}  // namespace velmora
