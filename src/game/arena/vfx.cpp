// The effects layer's core: textures, the two material families, the pooled pieces and bursts, the
// spawn operations and the per-frame animation on real time.
#include "game/arena/vfx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/director/game.h"
#include "game/director/prof.h"
#include "platform/app/app.h"
#include "platform/io/files.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/texture.h"
#include "sim/moves.h"

namespace velmora {

namespace {

// Returns false for a tail longer than the string, and the size test must come first because the
// subtraction would otherwise wrap around.
bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && std::string_view(s).substr(s.size() - tail.size()) == tail;
}

// k is not clamped here, so callers pass one already held to 0..1, as ease() does for its input.
double lerp(double a, double b, double k) { return a + (b - a) * k; }

// How the particles of one kind of burst fly, turn and grow; the call gives the rest.
struct Flight {
    // Bounds of a random range. Equal ends, as in the mesh damping of 0 to 0, switch the variation
    // off.
    struct Range {
        float lo, hi;
    };
    float explosiveness;
    // A fraction, not a speed: with 0.4 and a burst speed of 5, particles leave at between 2 and
    // 5.
    double slowest;   // the slowest particle's share of the burst's speed
    Range damping;    // velocity lost per second
    Range angle;      // initial spin, degrees
    Range spin;       // degrees per second
    float scale_max;  // from a scale of 0.6
};
constexpr Flight MESH_FLIGHT{.explosiveness = 0.85f, .slowest = 0.4, .damping = {0.f, 0.f}, .angle = {0.f, 0.f},
                             .spin = {-360.f, 360.f}, .scale_max = 1.3f};
constexpr Flight QUAD_FLIGHT{.explosiveness = 0.9f, .slowest = 0.35, .damping = {1.f, 3.f}, .angle = {-180.f, 180.f},
                             .spin = {-200.f, 200.f}, .scale_max = 1.4f};

// Sends a pooled burst's emitter off once from pos; its material, shape and curves are set before.
void launch(Particles& p, const Flight& f, Vec3 pos, int amount, double speed, Vec3 gravity, double life,
            double spread, Vec3 dir, uint32_t seed) {
    // A request for zero or fewer particles still sends one.
    p.amount = std::max(1, amount);
    p.lifetime = float(life);
    p.one_shot = true;
    p.explosiveness = f.explosiveness;
    p.direction = dir;
    p.spread = float(spread);
    p.velocity_min = float(f.slowest * speed);
    p.velocity_max = float(speed);
    p.gravity = gravity;
    p.damping_min = f.damping.lo;
    p.damping_max = f.damping.hi;
    p.angle_min = f.angle.lo;
    p.angle_max = f.angle.hi;
    p.angular_velocity_min = f.spin.lo;
    p.angular_velocity_max = f.spin.hi;
    p.scale_min = 0.6f;
    p.scale_max = f.scale_max;
    p.color = {1, 1, 1, 1};
    p.position = pos;
    p.seed = seed;
    // _tick_bursts hides an emitter when it frees it, so a recycled one has to be shown again.
    p.visible = true;
    // Comes last so that the new run starts with the settings above rather than those of the
    // emitter's previous burst.
    p.restart();
}

}  // namespace

Vfx::Vfx(App& app) : VfxService("vfx"), app_(&app), rng_(0x5eed0f1e) {
    // Ninety live pieces plus one: _mesh takes the new slot before _add evicts the oldest piece,
    // so 91 slots can be in use for a moment. The reserved room also keeps Slot references from
    // moving while slots_ grows up to that size.
    pieces.reserve(MAX_PIECES + 1);
    slots_.reserve(MAX_PIECES + 1);
    free_slots_.reserve(MAX_PIECES + 1);
    // _take_burst hands out pointers into this vector, so it must not reallocate. The cap on live
    // bursts keeps it within this reserve.
    bursts_.reserve(MAX_EMITTERS);
    active.reserve(MAX_PROJ_VIEWS);
    pool.reserve(MAX_PROJ_VIEWS);
    projs_.reserve(16);
    // Everything the packaged folder holds is loaded up front; packaged builds list import records.
    std::vector<std::string> seen;
    // Names are cut down in order, so "a.png.import" becomes "a.png" and then "a", the name _tex
    // expects. An asset listed both plainly and as an import record yields the same name and is
    // loaded once.
    for (std::string f : Files::list_assets("vfx")) {
        if (ends_with(f, ".remap")) f.resize(f.size() - 6);
        if (ends_with(f, ".import")) f.resize(f.size() - 7);
        if (!ends_with(f, ".png")) continue;
        f.resize(f.size() - 4);
        if (std::find(seen.begin(), seen.end(), f) != seen.end()) continue;
        seen.push_back(f);
        _tex(f);
    }
}

Vfx::~Vfx() = default;

// ---------------------------------------------------------------- small helpers

double Vfx::ease(double x, double c) {
    x = std::clamp(x, 0.0, 1.0);
    if (c > 0.0 && c < 1.0) return 1.0 - std::pow(1.0 - x, 1.0 / c);
    if (c >= 1.0) return std::pow(x, c);
    if (c < 0.0) {
        if (x < 0.5) return std::pow(2.0 * x, -c) / 2.0;
        return 1.0 - std::pow(2.0 - 2.0 * x, -c) / 2.0;
    }
    return 0.0;
}

// Moves each channel the fraction f of its way to white and keeps alpha: 0.2 with f = 0.5 becomes
// 0.6.
Color Vfx::lighten(Color c, double f) {
    const float k = float(f);
    return {c.r + (1.f - c.r) * k, c.g + (1.f - c.g) * k, c.b + (1.f - c.b) * k, c.a};
}

Color Vfx::element_color(std::string_view el) {
    auto it = Moves::ELEMENT_COLOR.find(el);
    // An unknown element gets white, which leaves a texture's own colours untinted.
    if (it == Moves::ELEMENT_COLOR.end()) return {1, 1, 1, 1};
    return {float(it->second.r), float(it->second.g), float(it->second.b), 1.f};
}

// Returns the cached texture, or null when the file is missing. Only a name's first request
// touches the disk and is added to tex_lookups.
std::shared_ptr<Texture> Vfx::_tex(const std::string& name) {
    if (auto it = tex_.find(name); it != tex_.end()) return it->second;
    tex_lookups.push_back(name);
    std::shared_ptr<Texture> t;
    const std::string path = Files::asset_path("vfx/" + name + ".png");
    if (!path.empty() && Files::exists(path)) t = Texture::load(path);
    tex_[name] = t;   // a missing file is kept as none, so it is looked up once
    return t;
}

std::shared_ptr<Mesh> Vfx::_quad(double w, double h) {
    char key[48];
    // The key holds four decimals, so sizes that agree to that precision share one mesh, built
    // from whichever came first: 0.30001 and 0.30002 both read 0.3000. The max below turns an
    // error return from snprintf into a length of zero.
    const int n = std::snprintf(key, sizeof key, "quad:%.4f:%.4f", w, h);
    return _prim(std::string_view(key, size_t(std::max(n, 0))), [&] { return Mesh::quad({float(w), float(h)}); });
}

// ---------------------------------------------------------------- materials

void Vfx::_glow_material(StandardMaterial& m, Color col, double a) const {
    m.unshaded = true;
    m.transparency = Transparency::Alpha;
    m.blend = BlendMode::Add;
    m.cull = CullMode::Disabled;
    m.albedo = {col.r, col.g, col.b, float(a)};
    m.albedo_texture = nullptr;
    m.billboard = Billboard::Disabled;
    m.vertex_color_use_as_albedo = false;
    m.emission_enabled = false;
    m.depth_draw = DepthDraw::Opaque;
    m.render_priority = ADD_PRIORITY;
}

void Vfx::_tex_material(StandardMaterial& m, Color col, const std::string& tex, bool additive, bool particle,
                        double a) {
    m.unshaded = true;
    m.transparency = Transparency::Alpha;
    m.blend = additive ? BlendMode::Add : BlendMode::Mix;
    m.cull = CullMode::Disabled;
    m.albedo = {col.r, col.g, col.b, float(a)};
    m.albedo_texture = _tex(tex);
    // Particle quads face the camera by themselves and take the burst's colour ramp per vertex.
    m.vertex_color_use_as_albedo = particle;
    // Non-particle quads face the camera by default; _textured_quad turns that off for pieces that
    // need their own rotation.
    m.billboard = particle ? Billboard::Disabled : Billboard::Enabled;
    m.emission_enabled = false;
    m.depth_draw = DepthDraw::Opaque;
    m.render_priority = additive ? ADD_PRIORITY : 0;
}

// ---------------------------------------------------------------- piece slots

int Vfx::_take_slot() {
    if (!free_slots_.empty()) {
        const int i = free_slots_.back();
        free_slots_.pop_back();
        slots_[size_t(i)].in_use = true;
        return i;
    }
    Slot s;
    s.mat = std::make_shared<StandardMaterial>();
    _glow_material(*s.mat, {1, 1, 1, 1}, 0.8);
    auto mi = std::make_unique<MeshInstance>(_quad(1, 1), "fx");
    mi->material_override = s.mat;
    mi->cast_shadow = false;
    // The scene tree takes ownership of the node; the slot keeps only a raw pointer to it.
    s.node = static_cast<MeshInstance*>(add_child(std::move(mi)));
    s.fx_layers = s.node->layers;   // after the scene's added-node notice had its say
    s.in_use = true;
    slots_.push_back(std::move(s));
    return int(slots_.size()) - 1;
}

// Returns a slot to the pool by hiding its node, which stays in the scene. A bad index is ignored.
void Vfx::_release(int slot) {
    if (slot < 0 || slot >= int(slots_.size())) return;
    Slot& s = slots_[size_t(slot)];
    // Without this test a second release would list the slot twice, and two later pieces would
    // then share one node.
    if (!s.in_use) return;
    s.in_use = false;
    s.node->visible = false;
    free_slots_.push_back(slot);
}

const std::string& Vfx::tex_of(const MeshInstance* node) const {
    static const std::string none;
    const Slot* s = _find_slot(node);
    return s ? s->tex : none;
}

// A linear search, short because the pool stays small. Null means the node does not belong to a
// piece slot.
const Vfx::Slot* Vfx::_find_slot(const MeshInstance* node) const {
    for (const Slot& s : slots_)
        if (s.node == node) return &s;
    return nullptr;
}

// The node must belong to a slot, as those from _mesh do, because the search result is
// dereferenced directly.
Vfx::Slot& Vfx::_slot_of(const MeshInstance* node) { return *const_cast<Slot*>(_find_slot(node)); }

double Vfx::base_alpha(const MeshInstance* node) const {
    const Slot* s = _find_slot(node);
    return s ? s->a0 : 0.8;
}

// The angles are kept beside the quaternion so that spin and swipe can change z alone and carry x
// and y over.
void Vfx::_set_euler(Slot& s, Vec3 e) {
    s.euler = e;
    s.node->rotation = Quat::euler(e);
}

// Takes a slot and resets what an earlier piece may have left: material, mirrored base scale,
// layers, rotation and texture name. The instance is visible at once but has no lifetime until
// _add registers it.
MeshInstance* Vfx::_mesh(const std::shared_ptr<Mesh>& mesh, Vec3 pos, Color col, double a) {
    const int i = _take_slot();
    Slot& s = slots_[size_t(i)];
    _glow_material(*s.mat, col, a);
    s.a0 = a;
    s.family = true;
    s.tex.clear();
    s.base_scale = {1, 1, 1};
    s.node->mesh = mesh;
    // The node may have been moved to other layers during its last use, so the ones noted when it
    // joined are restored.
    s.node->layers = s.fx_layers;
    s.node->cast_shadow = false;
    s.node->position = pos;
    s.node->scale = {1, 1, 1};
    _set_euler(s, {});
    s.node->visible = true;
    return s.node;
}

// Builds on _mesh and then swaps the glow for a textured material. alpha is what shows until the
// first animation step, while a0 is the strength later fades multiply: a floor ring is spawned at
// 1.0 and then fades down from 0.85.
MeshInstance* Vfx::_textured_quad(const std::string& tex, Vec3 pos, Color col, double w, double h, bool additive,
                                  double alpha, bool billboard, double a0) {
    MeshInstance* n = _mesh(_quad(w, h), pos, col, alpha);
    Slot& s = _slot_of(n);
    _tex_material(*s.mat, col, tex, additive, false, alpha);
    s.tex = tex;
    // A quad that turned to the camera would not show the node's own rotation, which slashes,
    // floor rings and spins rely on.
    if (!billboard) s.mat->billboard = Billboard::Disabled;
    s.a0 = a0;
    return n;
}

void Vfx::_add(MeshInstance* node, Kind kind, double life, const PieceData& data) {
    const Slot* slot = node ? _find_slot(node) : nullptr;
    if (!slot) return;   // only the layer's own instances animate as pieces
    const int index = int(slot - slots_.data());
    // At the cap the oldest piece gives way to the new one. Erasing from the front keeps the
    // vector in age order, and the new piece is unaffected because it already holds its own slot.
    if (int(pieces.size()) >= MAX_PIECES) {
        _release(pieces.front().slot);
        pieces.erase(pieces.begin());
    }
    Piece p;
    p.node = node;
    p.slot = index;
    p.life = life;
    p.kind = kind;
    p.data = data;
    // Growing pieces start at their first size, whatever frame draws them first.
    if (kind == Kind::grow || kind == Kind::spin) node->scale = slots_[size_t(index)].base_scale * float(data.s0);
    pieces.push_back(p);
}

// ---------------------------------------------------------------- spawn operations

MeshInstance* Vfx::_flare_piece(const std::string& tex, Vec3 pos, Color col, double size, double life, double s0,
                                double s1, double a, bool additive) {
    // size is the quad's edge and s0 and s1 multiply it: size 2 going from 0.5 to 1.5 grows from 1
    // to 3 units across.
    MeshInstance* n = _textured_quad(tex, pos, col, size, size, additive, a, true, a);
    PieceData d;
    d.s0 = s0;
    d.s1 = s1;
    _add(n, Kind::grow, life, d);
    return n;
}

void Vfx::_flare(const std::string& tex, Vec3 pos, Color col, double size, double life, double s0, double s1,
                 double a) {
    _flare_piece(tex, pos, col, size, life, s0, s1, a, true);
}

MeshInstance* Vfx::_slash(const std::string& tex, Vec3 pos, Color col, double w, double h, int dir, double life,
                          double a0, double a1) {
    MeshInstance* n = _textured_quad(tex, pos + Vec3{0, 0, 0.3f}, col, w, h, true, 1.0, false, 1.0);
    Slot& s = _slot_of(n);
    // A negative dir mirrors the texture through the base scale; zero counts as positive. The
    // scale is applied here because neither _add nor the swipe animation sets it.
    s.base_scale = {dir < 0 ? -1.f : 1.f, 1, 1};
    n->scale = s.base_scale;
    // Sets the starting angle now, so a frame drawn before the first animation step already shows
    // it.
    _set_euler(s, {0, 0, float(a0)});
    PieceData d;
    d.a0 = a0;
    d.a1 = a1;
    _add(n, Kind::swipe, life, d);
    return n;
}

MeshInstance* Vfx::_floor_ring(Vec3 pos, Color col, double size, double life, const std::string& tex) {
    // The quad is one unit wide, so the scale is the width itself: the ring opens from 0.3 to
    // size, whatever size is.
    MeshInstance* n = _textured_quad(tex, pos, col, 1, 1, true, 1.0, false, 0.85);
    // A quarter turn about x lays the upright quad flat on the floor.
    _set_euler(_slot_of(n), {-PI_F / 2, 0, 0});
    PieceData d;
    d.s0 = 0.3;
    d.s1 = size;
    _add(n, Kind::grow, life, d);
    return n;
}

MeshInstance* Vfx::_spin(const std::string& tex, Vec3 pos, Color col, double size, double life, double s0, double s1,
                         double rate) {
    MeshInstance* n = _textured_quad(tex, pos + Vec3{0, 0, 0.1f}, col, size, size, true, 1.0, false, 0.95);
    PieceData d;
    d.s0 = s0;
    d.s1 = s1;
    d.rate = rate;
    _add(n, Kind::spin, life, d);
    return n;
}

// Sets opacity as a share of the slot's base alpha: a = 0.5 on a base of 0.8 gives 0.4. Nodes that
// are null or not from a slot are ignored. Kinds that fade in _animate overwrite the value on the
// next step.
void Vfx::_fade(MeshInstance* node, double a) {
    const Slot* s = node ? _find_slot(node) : nullptr;
    if (!s || !s->family) return;
    s->mat->albedo.a = float(std::clamp(a, 0.0, 1.0) * s->a0);
}

// ---------------------------------------------------------------- bursts

Vfx::Burst* Vfx::_take_burst() {
    // At the cap a new burst is refused, whereas _add drops its oldest piece. A slot is made only
    // when the existing ones are all live, so the number of slots cannot pass the cap either.
    if (emitters >= MAX_EMITTERS) return nullptr;
    Burst* b = nullptr;
    for (Burst& x : bursts_)
        if (!x.live) {
            b = &x;
            break;
        }
    if (!b) {
        Burst nb;
        nb.mat = std::make_shared<StandardMaterial>();
        // Unshaded before it joins, so the scene's added-node notice sees what it will always be.
        _glow_material(*nb.mat, {1, 1, 1, 1}, 0.9);
        auto p = std::make_unique<Particles>("fx_burst");
        p->emitting = false;
        p->one_shot = true;
        p->local_coords = false;
        p->material = nb.mat;
        // Room for the largest burst up front, so no later burst grows the slot's storage.
        p->amount = 64;
        p->restart();
        // Restarting with 64 particles was only meant to size the storage, so emission is switched
        // off again until launch.
        p->emitting = false;
        p->visible = false;
        p->scale_curve.reserve(2);
        p->color_ramp.reserve(2);
        nb.node = static_cast<Particles*>(add_child(std::move(p)));
        bursts_.push_back(std::move(nb));
        b = &bursts_.back();
    }
    b->live = true;
    // Paired with the decrement in _tick_bursts; the cap test relies on the two staying in step.
    ++emitters;
    return b;
}

bool Vfx::_particles(Vec3 pos, Color col, int amount, double speed, const std::shared_ptr<Mesh>& mesh, Vec3 gravity,
                     double life, double spread, Vec3 dir) {
    Burst* b = _take_burst();
    if (!b) return false;
    Particles& p = *b->node;
    _glow_material(*b->mat, col, 0.9);
    p.material = b->mat;
    p.mesh = mesh;
    // The slot may last have served _tparticles, whose shrink curve and colour ramp would
    // otherwise carry over to these meshes.
    p.scale_curve.clear();
    p.color_ramp.clear();
    // Setting the lowest bit guarantees a seed other than zero. A refused burst returns earlier
    // and draws no random number.
    launch(p, MESH_FLIGHT, pos, amount, speed, gravity, life, spread, dir, rng_.next_u32() | 1u);
    // Half a second beyond the particle lifetime leaves room for those emitted late: a life of 0.6
    // holds the emitter for 1.1 real seconds.
    b->left = life + 0.5;
    // Logged after launch, so the amount is the one raised to at least 1.
    if (log_bursts) burst_log.push_back({"", p.amount, speed, 0.0, life, spread, pos, gravity, dir, col, true});
    return true;
}

bool Vfx::_tparticles(Vec3 pos, Color col, const std::string& tex, int amount, double speed, double size,
                      Vec3 gravity, double life, double spread, Vec3 dir, bool additive) {
    Burst* b = _take_burst();
    if (!b) return false;
    Particles& p = *b->node;
    _tex_material(*b->mat, col, tex, additive, true, 1.0);
    p.material = b->mat;
    // No mesh is set, so the particles are drawn as quads of quad_size and a mesh left by an
    // earlier burst is dropped.
    p.mesh = nullptr;
    p.quad_size = {float(size), float(size)};
    // Particles shrink to a quarter of their size while the ramp below takes their alpha from 1 to
    // 0. The ramp shows because _tex_material is called with particle set, which turns vertex
    // colours on.
    p.scale_curve.assign({{0.f, 1.f}, {1.f, 0.25f}});
    p.color_ramp.assign({{0.f, Color{1, 1, 1, 1}}, {1.f, Color{1, 1, 1, 0}}});
    launch(p, QUAD_FLIGHT, pos, amount, speed, gravity, life, spread, dir, rng_.next_u32() | 1u);
    b->left = life + 0.5;
    if (log_bursts) burst_log.push_back({tex, p.amount, speed, size, life, spread, pos, gravity, dir, col, additive});
    return true;
}

// Counts live bursts down and returns finished emitters to the pool, where _take_burst finds them
// by their cleared live flag.
void Vfx::_tick_bursts(double real) {
    for (Burst& b : bursts_) {
        if (!b.live) continue;
        b.left -= real;
        if (b.left > 0.0) continue;
        // Freed whether or not its particles have finished.
        b.live = false;
        b.node->emitting = false;
        b.node->visible = false;
        emitters = std::max(0, emitters - 1);
    }
}

// ---------------------------------------------------------------- per frame

void Vfx::process(double delta) {
    const int64_t t0 = Prof::t();
    // Dividing by the time scale undoes slow motion, so pieces run on real time: a delta of 0.004
    // at scale 0.25 becomes 0.016. A scale that is not finite counts as 1, and the floor of 0.01
    // prevents division by zero.
    const double scale = std::isfinite(app_->time_scale) ? app_->time_scale : 1.0;
    _animate(delta / std::max(scale, 0.01));
    _tick_bursts(app_->real_delta());
    Prof::add("vfx.process", t0);
}

void Vfx::_animate(double real) {
    // Newest first, so a piece freed here never moves the ones still to come.
    for (size_t i = pieces.size(); i-- > 0;) {
        Piece& p = pieces[i];
        Slot& s = slots_[size_t(p.slot)];
        MeshInstance* n = s.node;
        p.t += real;
        // A life of zero or less counts as finished, so the piece takes its end state and is
        // released in this same step.
        const double k = p.life > 0.0 ? std::clamp(p.t / p.life, 0.0, 1.0) : 1.0;
        // Scales from the slot's base rather than the current value, so steps do not compound and
        // a mirrored piece stays mirrored.
        auto uniform = [&](double f) { n->scale = s.base_scale * float(f); };
        auto fade = [&](double a) {
            if (s.family) s.mat->albedo.a = float(std::clamp(a, 0.0, 1.0) * s.a0);
        };
        switch (p.kind) {
            case Kind::grow:
                // Most of the growth comes early: from 0.5 to 1.5, the scale is already about 1.32
                // at half life.
                uniform(lerp(p.data.s0, p.data.s1, ease(k, 0.4)));
                fade(1.0 - k);
                break;
            case Kind::spin:
                // The angle adds up step by step from the rate, so it has no fixed end, unlike a
                // swipe's.
                _set_euler(s, {s.euler.x, s.euler.y, float(s.euler.z + p.data.rate * real)});
                uniform(lerp(p.data.s0, p.data.s1, ease(k, 0.4)));
                fade(1.0 - k);
                break;
            case Kind::rise: {
                const float w = float(1.0 - 0.8 * k);
                // Full height is reached at a third of the life, while the width narrows steadily
                // from 1 to 0.2. At k = 1/6 the height is 0.75.
                n->scale = s.base_scale * Vec3{w, float(ease(std::min(1.0, 3.0 * k), 0.5)), w};
                fade(1.0 - k);
                break;
            }
            case Kind::swipe:
                _set_euler(s, {s.euler.x, s.euler.y, float(lerp(p.data.a0, p.data.a1, ease(k, 0.3)))});
                // The squared term keeps the slash bright for longer: 0.75 of its base alpha
                // remains at half life.
                fade(1.0 - k * k);
                break;
            case Kind::fly:
                n->position += p.data.v * float(real);
                fade(1.0 - k);
                break;
            case Kind::drop:
                // ease() clamps its input, so 1.6 * k tops out at k = 0.625 and the piece rests at
                // y1 from then on.
                n->position.y = float(lerp(p.data.y0, p.data.y1, ease(1.6 * k, 2.4)));
                // Fires once, just before the fall ends at 0.625 of the life. The landed flag
                // stops later frames from renewing the shake, and the max keeps a stronger shake
                // already running.
                if (!p.data.landed && p.t > 0.62 * p.life) {
                    p.data.landed = true;
                    if (game) game->shake = std::max(game->shake, 0.35);
                }
                break;
            case Kind::hold:
                fade(1.0 - k);
                break;
            case Kind::other:
                // Only the timer runs for this kind; scale, position and alpha stay as the caller
                // sets them.
                break;
        }
        // The slot is released before the erase, because p refers to an element of pieces and must
        // not be used afterwards.
        if (p.t >= p.life) {
            _release(p.slot);
            pieces.erase(pieces.begin() + std::ptrdiff_t(i));
        }
    }
}

}  // namespace velmora
