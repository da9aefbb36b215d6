// The arena kit's second third: ridges, hip roofs, particle emitters, sway, wind and water
// materials, light shafts and breakable props.
#include <cmath>

#include "game/arena/arena_shaders.h"
#include "game/arena/stage.h"
#include "platform/io/noise.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace velmora {

// Draws a flat silhouette of hills in the plane at z: a strip of quads whose tops follow the noise
// and whose feet sit 30 below base_y, in one unshaded colour, so no light shapes it.
void Stage::_ridge(double z, double half_w, double base_y, double hmax, Color col, uint32_t seed_, double freq,
                   double peaky, bool rear) {
    if (!_content) return;
    // The copy goes to the other side of the origin, a little nearer and lower: z -60 gives 54 at
    // 0.8 of the height. It passes rear as false, so a copy never makes one of its own.
    if (rear && z < -30) _ridge(-0.9 * z, half_w, base_y, 0.8 * hmax, col, seed_ + 13, freq, peaky, false);
    Noise n(seed_);
    n.frequency = freq;
    n.octaves = 4;
    MeshBuilder mb;
    mb.begin();
    mb.set_normal({0, 0, 1});
    mb.set_uv({0, 0});
    // Columns stand 3 apart and the count is truncated: half_w 100 gives 66 steps, from x -100 to
    // 98.
    const int cols = int(2 * half_w / 3);
    Vec3 prev_top, prev_foot;
    for (int i = 0; i <= cols; ++i) {
        const double x = -half_w + 3.0 * i;
        // The clamp keeps the base of the power below from going negative, which would give NaN
        // with a fractional exponent.
        const double u = std::clamp(0.5 * n.get(x) + 0.5, 0.0, 1.0);
        // A larger peaky lowers the exponent and lifts the middle heights: u 0.5 gives 0.38 of
        // hmax at peaky 1 and 0.62 at peaky 2. The floor of 1e-3 prevents a division by zero.
        const Vec3 top{float(x), float(base_y + std::pow(u, 1.4 / std::max(peaky, 1e-3)) * hmax), float(z)};
        const Vec3 foot{float(x), float(base_y - 30), float(z)};
        if (i > 0) {
            for (Vec3 v : {prev_foot, top, prev_top, prev_foot, foot, top}) mb.add_vertex(v);
        }
        prev_top = top;
        prev_foot = foot;
    }
    auto* mi = _content->add<MeshInstance>(mb.commit(), "Ridge");
    mi->material_override = _unshaded(col);
    mi->cast_shadow = false;
}

// Returns a copy of the material with culling off, cached by the source's id so repeated calls
// share one copy. The source keeps its own culling for its other users; null or a material that
// isn't a StandardMaterial comes back as it is.
MaterialPtr Stage::_two_sided(const MaterialPtr& mat) {
    auto* st = dynamic_cast<StandardMaterial*>(mat.get());
    if (!st) return mat;
    const std::string key = "2s|" + std::to_string(mat->id());
    if (auto it = _mats.find(key); it != _mats.end()) return it->second;
    auto c = st->duplicate();
    c->cull = CullMode::Disabled;
    _mats[key] = c;
    return c;
}

// Builds a hip roof as four sloping quads, from an eave rectangle at c.y, widened by over on each
// side, up to a thin ridge rectangle h higher.
void Stage::_roof(Vec3 c, double w, double d, double h, double over, const MaterialPtr& mat, bool cast) {
    const double hw = w / 2 + over, hd = d / 2 + over, y0 = c.y, y1 = c.y + h;
    double rw, rd;
    // The ridge runs along the longer side, for the difference of the two: w 10 and d 6 give a
    // ridge 4 long and 0.08 wide. Equal sides take the else branch and meet almost in a point.
    if (w > d) {
        rw = (w - d) / 2;
        rd = 0.04;
    } else {
        rd = (d - w) / 2;
        rw = 0.04;
    }
    const double ex[4] = {-hw, hw, hw, -hw}, ez[4] = {-hd, -hd, hd, hd};
    const double rx[4] = {-rw, rw, rw, -rw}, rz[4] = {-rd, -rd, rd, rd};
    MeshBuilder mb;
    mb.begin();
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const Vec3 a{float(c.x + ex[i]), float(y0), float(c.z + ez[i])}, b{float(c.x + ex[j]), float(y0), float(c.z + ez[j])};
        const Vec3 a2{float(c.x + rx[i]), float(y1), float(c.z + rz[i])}, b2{float(c.x + rx[j]), float(y1), float(c.z + rz[j])};
        Vec3 nrm = cross(a2 - a, b - a).normalized();
        // Each slope has one flat normal, kept pointing upward so that it is lit as an outer roof
        // face.
        if (nrm.y < 0) nrm = -nrm;
        mb.set_normal(nrm);
        const std::pair<Vec3, Vec2> tri[6] = {{a, {0, 0}}, {b, {1, 0}}, {a2, {0, 1}}, {a2, {0, 1}}, {b, {1, 0}}, {b2, {1, 1}}};
        for (const auto& [v, uv] : tri) {
            mb.set_uv(uv);
            mb.add_vertex(v);
        }
    }
    // The vertices already include c, so the mesh is placed with an identity matrix.
    _add(mb.commit(), Mat4(), _two_sided(mat), cast);
}

std::shared_ptr<Texture> Stage::_soft(const std::string& path) {
    if (path == "leaf" || path == "bleaf" || path == "kelp" || path == "white" || path == "shaft") return _gen_tex(path);
    return _tex("fx/" + path + ".png");
}

// Sets up an emitter that is neither attached nor running; the caller owns it and starts it, as
// _ptc does.
std::unique_ptr<Particles> Stage::_ptc_make(const std::string& tex, int amount, double life, Vec3 pos, Vec3 ext, Vec3 dir,
                                            double spread, double v_min, double v_max, Vec3 grav, Color col,
                                            double s_min, double s_max, bool additive, double fade, double spin) {
    auto p = std::make_unique<Particles>("Particles");
    p->amount = std::max(1, amount);
    p->lifetime = float(life);
    p->position = pos;
    p->emission_box = ext;
    p->direction = dir;
    p->spread = float(spread);
    p->velocity_min = float(v_min);
    p->velocity_max = float(v_max);
    p->gravity = grav;
    p->color = col;
    // The fade is a share of the lifetime at each end. Capped at 0.5, it keeps the ramp's stops in
    // order: 0.2 gives 0, 0.2, 0.8, 1.
    const float f = float(std::clamp(fade, 0.0, 0.5));
    p->color_ramp = {{0.f, {1, 1, 1, 0}}, {f, {1, 1, 1, 1}}, {1.f - f, {1, 1, 1, 1}}, {1.f, {1, 1, 1, 0}}};
    p->quad_size = {1, 1};
    p->scale_min = float(s_min);
    p->scale_max = float(s_max);
    p->angle_min = 0.f;
    p->angle_max = 360.f;
    p->angular_velocity_min = float(-spin);
    p->angular_velocity_max = float(spin);
    p->local_coords = false;
    p->preprocess = float(life);
    // Every emitter of a build draws its own stream, the same on every build.
    p->seed = 0x9E3779B9u * uint32_t(++ptc_count_) ^ uint32_t(_rng_seed_);
    auto m = std::make_shared<StandardMaterial>();
    m->unshaded = true;
    m->transparency = Transparency::Alpha;
    m->blend = additive ? BlendMode::Add : BlendMode::Mix;
    m->vertex_color_use_as_albedo = true;
    m->albedo_texture = _soft(tex);
    m->cull = CullMode::Disabled;
    // Without depth writes, overlapping translucent quads don't cut holes in one another.
    m->depth_draw = DepthDraw::Never;
    p->material = m;
    p->emitting = false;
    return p;
}

// Makes an emitter, hands it to the parent, or to _content if none is given, and starts it. The
// returned pointer doesn't own it, and is null when there is neither parent nor content.
Particles* Stage::_ptc(const std::string& tex, int amount, double life, Vec3 pos, Vec3 ext, Vec3 dir, double spread,
                       double v_min, double v_max, Vec3 grav, Color col, double s_min, double s_max, bool additive,
                       double fade, double spin, Node* parent) {
    if (!parent) parent = _content;
    if (!parent) return nullptr;
    // Smoke and mist puffs take the sprite cropped to the middle of the smoke picture, drawn smaller
    // by the crop: the same cloud on 0.64 of the quad's pixels, each of which the rasteriser blends.
    static const std::pair<const char*, const char*> CROPPED[] = {{"smoke_07", "mist_puff"}, {"smoke_02", "plume_puff"}};
    std::string sprite = tex;
    double k = 1.0;
    for (const auto& [whole, middle] : CROPPED)
        if (tex == whole && _soft(middle)) {
            // The swap happens only if the cropped sprite loads; otherwise the whole picture stays
            // at full size. The factor k scales the size limits alone, not the speeds or the
            // emission box.
            sprite = middle;
            k = MIST_CROP;
        }
    auto own = _ptc_make(sprite, amount, life, pos, ext, dir, spread, v_min, v_max, grav, col, k * s_min, k * s_max,
                         additive, fade, spin);
    auto* p = static_cast<Particles*>(parent->add_child(std::move(own)));
    p->emitting = true;
    p->restart();  // pre-run by one lifetime: a full cloud from the first frame
    return p;
}

std::shared_ptr<ShaderMaterial> Stage::_wind_mat(const std::shared_ptr<Texture>& tex, Color tint, double amp,
                                                 bool solid) {
    // The shader is made once per variant and kept in the texture cache under its own key, while
    // every call gets a new material with its own tint and amplitude.
    auto& e = _texs[solid ? "shader|wind_solid" : "shader|wind"];
    if (!e.shader) e.shader = ArenaShaders::make_wind(solid);
    auto m = std::make_shared<ShaderMaterial>(e.shader);
    if (tex) m->set_param("albedo_tex", tex);
    m->set_param("tint", tint);
    m->set_param("amp", float(amp));
    m->set_param("gust", float(_gust));
    m->set_param("uvs", Vec2{1, 1});
    m->set_param("sky_up", _sky_up);
    m->set_param("sky_down", _sky_down);
    _gust_mats.push_back(m);
    return m;
}

std::shared_ptr<Shader> Stage::_water_shader() {
    auto& e = _texs["shader|water"];
    if (!e.shader) e.shader = ArenaShaders::make_water();
    return e.shader;
}

MeshInstance* Stage::_water(Vec3 c, Vec2 size, Color deep, Color shallow, double speed, double scale, double flow,
                            double alpha, double foam) {
    if (!_content) return nullptr;
    auto m = std::make_shared<ShaderMaterial>(_water_shader());
    m->set_param("deep", deep);
    m->set_param("shallow", shallow);
    m->set_param("speed", float(speed));
    m->set_param("scale", float(scale));
    m->set_param("flow", float(flow));
    m->set_param("surge", float(_surge));
    m->set_param("alpha", float(alpha));
    m->set_param("foam", float(foam));
    _water_mats.push_back(m);
    // One subdivision per 2.5 units, truncated: 20 by 6 asks for 8 and 2.
    auto mesh = Mesh::plane(size, int(size.x / 2.5f), int(size.y / 2.5f));
    auto* mi = _content->add<MeshInstance>(mesh, "Water");
    mi->position = c;
    mi->material_override = m;
    mi->cast_shadow = false;
    return mi;
}

// Stretches an additive quad from b up to a, turned about its long axis to face z as nearly as the
// slant allows, and adds an animation that pulses its alpha.
MeshInstance* Stage::_shaft(Vec3 a, Vec3 b, double width, Color col, double pulse, double ph) {
    if (!_content) return nullptr;
    const Vec3 d = a - b;
    const float len = d.length();
    // Coinciding ends have no direction, so this must come before the division by len.
    if (len <= 1e-5f) return nullptr;
    const Vec3 L = d / len;
    // The beam must not run parallel to z, where this cross product is zero and gives no width
    // axis. An upright beam gets W along +x and F along +z.
    const Vec3 W = cross(L, Vec3{0, 0, 1}).normalized();
    const Vec3 F = cross(W, L).normalized();
    Mat4 basis;
    for (int r = 0; r < 3; ++r) {
        // The three axes fill the matrix columns: width as x, beam as y, facing as z.
        basis.m[0 + r] = W[r];
        basis.m[4 + r] = L[r];
        basis.m[8 + r] = F[r];
    }
    auto m = std::make_shared<StandardMaterial>();
    m->unshaded = true;
    m->transparency = Transparency::Alpha;
    m->blend = BlendMode::Add;
    m->cull = CullMode::Disabled;
    m->depth_draw = DepthDraw::Never;
    m->albedo_texture = _gen_tex("shaft");
    m->albedo = col;
    // The quad holds the middle SHAFT_CROP of the beam's width (the painted picture is cropped the same).
    auto* mi = _content->add<MeshInstance>(Mesh::quad({float(width * SHAFT_CROP), len}), "Shaft");
    mi->set_transform(to_transform(Mat4::translation((a + b) * 0.5f) * basis));
    mi->material_override = m;
    mi->cast_shadow = false;
    // The starting alpha is kept apart because the animation overwrites the material's own;
    // scaling that would compound at each step. With alpha 0.3 and pulse 0.6 the result swings
    // between 0.29 and 0.72.
    const double a0 = col.a;
    _anims.push_back([m, a0, pulse, ph](double t, double) {
        m->albedo.a = float(2.4 * a0 * (1.0 - 0.5 * pulse + 0.5 * pulse * std::sin(0.7 * t + ph)));
    });
    return mi;
}

// Stores the node's global position as it is at this call, so the node must already be in its
// place.
void Stage::_breakable(Node* n, Color col) {
    if (!n) return;
    _breakables.push_back({n, n->global_position(), col, true});
}

Node* Stage::_small_prop(const std::string& kit, const std::string& nm, Vec3 pos, double rot_y, double scl, Color col,
                         const MaterialPtr& mat) {
    std::string name = nm;
    MaterialPtr m = mat;
    if (kit == "ph") {
        // Props of this kit ignore the caller's material and are drawn at 0.9 of the asked scale.
        m = nullptr;
        scl *= 0.9;
        if (name == "ceramic_vase_01") {
            // The vase is picked from its position, so a given spot always shows the same one: x
            // 5, z 2 gives 41, and 41 % 3 picks the third name. The absolute value keeps the index
            // from going negative.
            static const char* VASES[3] = {"ceramic_vase_01", "ceramic_vase_03", "antique_ceramic_vase_01"};
            // A spot that lands on a whole number (the market's right vase: 45) keeps that number
            // whatever the float rounding of its coordinates.
            name = VASES[int(std::fabs(7.0 * pos.x + 3.0 * pos.z) + 1e-4) % 3];
        }
    }
    // When no node comes back, _breakable skips it and the caller receives null.
    Node* g = _glb_node(kit, name, pos, rot_y, scl, m);
    _breakable(g, col);
    return g;
}

}  // namespace velmora
