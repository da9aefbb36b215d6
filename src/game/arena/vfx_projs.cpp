// The effects layer's projectile views (matched to the match's entities by side and distance, pooled,
// never more than eight), the charge of a projectile special, landing dust and the warm-up materials.
#include <algorithm>
#include <cmath>

#include "game/arena/vfx.h"
#include "platform/io/files.h"
#include "platform/render/gltf_model.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "sim/fighter.h"
#include "sim/match.h"

namespace velmora {

namespace {

// Thrown-object models by name (by file, should the packaged tree move), shared by every layer; a
// missing file is kept as none, so it is looked up once.
std::shared_ptr<GltfModel> prop_model(const std::string& name) {
    static std::map<std::string, std::shared_ptr<GltfModel>> models;
    const std::string path = Files::asset_path("props/" + name + ".glb");
    if (auto it = models.find(path); it != models.end()) return it->second;
    std::shared_ptr<GltfModel> m;
    if (!path.empty() && Files::exists(path)) m = GltfModel::load_cached(path);
    models[path] = m;
    return m;
}

}  // namespace

// Returns references to static strings, so the result stays valid after the call and nothing is
// allocated per projectile.
const std::string& Vfx::proj_trail(std::string_view el) {
    static const std::string fire = "flame_02", water = "circle_05", wood = "magic_02", metal = "spark_04",
                             earth = "dirt_01", air = "twirl_01";
    if (el == "fire") return fire;
    if (el == "water") return water;
    if (el == "wood") return wood;
    if (el == "earth") return earth;
    if (el == "air") return air;
    return metal;   // metal, and any other element
}

// Radians per second, later signed by the flight direction: metal at 16 makes about two and a half
// turns a second, and fire doesn't turn. An unknown element gets 6 here, although its trail is the
// metal one.
double Vfx::proj_spin(std::string_view el) {
    if (el == "fire") return 0.0;
    if (el == "water") return 5.0;
    if (el == "wood") return 6.0;
    if (el == "metal") return 16.0;
    if (el == "earth") return 3.0;
    if (el == "air") return 12.0;
    return 6.0;
}

const Vfx::ElementMats& Vfx::_element_mats(const std::string& el) {
    // Built once per element and then shared by every view that shows it, so changing one of these
    // materials changes all such projectiles.
    if (auto it = element_mats_.find(el); it != element_mats_.end()) return it->second;
    const Color c = element_color(el);
    ElementMats m;
    m.sprite = std::make_shared<StandardMaterial>();
    _tex_material(*m.sprite, {1, 1, 1, 1}, "proj_" + el, true, false, 1.0);
    // Leaves the orientation to the node, whose rotation sync sets on every call.
    m.sprite->billboard = Billboard::Disabled;
    m.core = std::make_shared<StandardMaterial>();
    _tex_material(*m.core, c, "flare_01", true, false, 0.7);
    m.trail = std::make_shared<StandardMaterial>();
    _tex_material(*m.trail, lighten(c, 0.15), proj_trail(el), true, true, 1.0);
    return element_mats_.emplace(el, std::move(m)).first->second;
}

Vfx::ProjView* Vfx::_new_view() {
    // Unshaded from the start (the element's own materials come with the first projectile), so the
    // scene's added-node notice sees what the view will always be.
    auto placeholder = std::make_shared<StandardMaterial>();
    _glow_material(*placeholder, {1, 1, 1, 1}, 0.0);
    auto v = std::make_unique<ProjView>();
    v->n = add<Node>("proj_view");
    v->n->visible = false;
    auto core = std::make_unique<MeshInstance>(_quad(1, 1), "core");
    core->cast_shadow = false;
    core->material_override = placeholder;
    v->core = static_cast<MeshInstance*>(v->n->add_child(std::move(core)));
    auto spr = std::make_unique<MeshInstance>(_quad(1, 1), "spr");
    spr->cast_shadow = false;
    spr->material_override = placeholder;
    spr->position = {0, 0, 0.05f};
    v->spr = static_cast<MeshInstance*>(v->n->add_child(std::move(spr)));
    auto trail = std::make_unique<Particles>("trail");
    trail->amount = 12;
    trail->lifetime = 0.32f;
    trail->one_shot = false;
    trail->emitting = false;
    // Particles stay where they were born while the view flies on, and that is what draws the
    // trail.
    trail->local_coords = false;
    trail->direction = UP;
    trail->spread = 180.f;
    trail->velocity_min = 0.2f;
    trail->velocity_max = 0.8f;
    trail->angle_min = -180.f;
    trail->angle_max = 180.f;
    trail->gravity = {0, -9.8f, 0};
    trail->scale_curve = {{0.f, 1.f}, {1.f, 0.1f}};
    trail->color_ramp = {{0.f, Color{1, 1, 1, 0.9f}}, {1.f, Color{1, 1, 1, 0}}};
    trail->quad_size = {0.4f, 0.4f};
    // Setting the lowest bit guarantees a seed other than zero.
    trail->seed = rng_.next_u32() | 1u;
    trail->material = placeholder;
    v->trail = static_cast<Particles*>(v->n->add_child(std::move(trail)));
    // views_ owns the views for good, each in its own allocation, so the plain pointers in active
    // and pool survive the vector's growth.
    views_.push_back(std::move(v));
    return views_.back().get();
}

// A view from the pool still holds its last projectile's look, so materials, size, age and angles
// are all set again before it is shown. Side and position are the caller's job.
void Vfx::_setup_view(ProjView& v, const std::string& el, double big, int dir) {
    const ElementMats& mats = _element_mats(el);
    v.core->material_override = mats.core;
    v.spr->material_override = mats.sprite;
    v.trail->material = mats.trail;
    v.el = el;
    v.big = big;
    v.age = 0.0;
    v.dir = dir < 0 ? -1 : 1;
    v.spr_angle = 0.0;
    v.prop_angle = 0.0;
    // A negative width mirrors the sprite for flight to the left.
    v.spr->scale = {float(v.dir * big), float(big), 1.f};
    v.spr->rotation = Quat{};
    v.core->scale = Vec3{1, 1, 1} * float(1.5 * big);
    v.trail->quad_size = Vec2{0.4f, 0.4f} * float(big);
    v.trail->restart();
    v.n->visible = true;
}

void Vfx::_attach_prop(ProjView& v, const std::string& name) {
    // The old prop goes first in every case, so an empty name simply detaches it. If the model
    // can't be had, the view carries on with its sprite alone.
    if (v.prop) {
        v.prop->queue_free();
        v.prop = nullptr;
    }
    if (name.empty()) return;
    auto model = prop_model(name);
    if (!model) return;
    auto inst = model->instance();
    if (!inst) return;
    inst->scale = {1.1f, 1.1f, 1.1f};
    if (name == "rings") inst->rotation = Quat::axis_angle({1, 0, 0}, PI_F / 2);
    // sync looks at this name to know which prop needs the extra tilt.
    inst->name = name;
    v.prop = v.n->add_child(std::move(inst));
}

// Puts the view in the pool but doesn't take it out of active; the callers do that. A view in both
// lists could be handed out while still in use.
void Vfx::_idle_view(ProjView& v) {
    v.trail->emitting = false;
    v.n->visible = false;
    _attach_prop(v, "");
    v.seen = false;
    pool.push_back(&v);
}

void Vfx::_end_view(ProjView& v) {
    const Vec3 p{float(v.x), float(v.y), 0.25f};
    // The flag is used up by the first view of that side to end, so one fizzle silences one burst.
    if ((v.side == 0 || v.side == 1) && fizzles[size_t(v.side)]) {
        // The fizzle drew its own effect.
        fizzles[size_t(v.side)] = false;
    } else {
        const Color c = element_color(v.el);
        const double spin = proj_spin(v.el);
        _spin("proj_" + v.el, p, {1, 1, 1}, 1.0, 0.28, 0.9 * v.big, 2.2 * v.big, 0.6 * spin);
        _flare_piece("fx_ring", p, lighten(c, 0.2), 1.0, 0.25, 0.3, 1.8 * v.big, 0.8);
        _tparticles(p, c, proj_trail(v.el), int(10.0 * v.big), 4.0 * v.big, 0.28, {0, -3, 0}, 0.5);
    }
    _idle_view(v);
}

// Matches the views to this tick's projectiles in three passes: unmark all, let each projectile
// claim or get a view and move it, then end the views nobody claimed. Landing dust comes last and
// needs a match.
void Vfx::sync(const std::vector<Entity>& ents, const Match* m, double delta) {
    projs_.clear();
    for (const Entity& e : ents)
        if (e.kind == EntKind::proj) projs_.push_back(&e);
    for (ProjView* v : active) v->seen = false;

    for (const Entity* e : projs_) {
        ProjView* view = nullptr;
        for (ProjView* v : active)
            if (!v->seen && v->side == e->side && std::fabs(v->x - e->x) < 1.2) {
                view = v;
                break;
            }
        if (!view) {
            // A projectile over the limit goes undrawn for now and is tried again on the next
            // call.
            if (int(active.size()) >= MAX_PROJ_VIEWS) continue;
            if (!pool.empty()) {
                view = pool.back();
                pool.pop_back();
            } else {
                view = _new_view();
            }
            view->side = e->side;
            std::string el;
            if (m)
                if (const Fighter* owner = m->at(e->owner)) el = owner->element();
            const bool sup = e->m && e->m->super;
            _setup_view(*view, el, sup ? 1.6 : 1.0, int(e->dir));
            _attach_prop(*view, e->m && e->m->prop ? *e->m->prop : std::string());
            active.push_back(view);
        }
        ProjView& v = *view;
        v.seen = true;
        v.x = e->x;
        v.y = e->y;
        v.age += delta;
        v.n->position = {float(v.x), float(v.y), 0.2f};
        const double d = e->dir < 0 ? -1.0 : 1.0;
        v.spr_angle += proj_spin(v.el) * delta * d;
        v.spr->rotation = Quat::axis_angle({0, 0, 1}, float(v.spr_angle));
        if (v.prop) {
            v.prop_angle += -14.0 * delta * d;
            const Quat turn = Quat::axis_angle({0, 0, 1}, float(v.prop_angle));
            // The tilt is applied first and the turn after it, so the rings stand up and then spin
            // about the depth axis. Setting the turn alone would lose the tilt given when they
            // were attached.
            v.prop->rotation = v.prop->name == "rings" ? turn * Quat::axis_angle({1, 0, 0}, PI_F / 2) : turn;
        }
        // The core pulses by 12 per cent, between 1.32 and 1.68 at normal size, at nearly four
        // beats a second.
        v.core->scale = Vec3{1, 1, 1} * float(1.5 * v.big * (1.0 + 0.12 * std::sin(24.0 * v.age)));
    }

    // Going backwards keeps an erase from shifting entries not yet visited. The view leaves active
    // before _end_view puts it in the pool.
    for (size_t i = active.size(); i-- > 0;) {
        ProjView* v = active[i];
        if (v->seen) continue;
        active.erase(active.begin() + std::ptrdiff_t(i));
        _end_view(*v);
    }
    if (m) _landing(*m);
}

// Views vanish without a burst. A fizzle flag left over would mute the next fight's first burst,
// and an old peak would raise dust under a fighter who never jumped.
void Vfx::clear_projs() {
    for (ProjView* v : active) _idle_view(*v);
    active.clear();
    fizzles = {false, false};
    peak = {0.0, 0.0};
}

void Vfx::_proj_charge(Vec3 pos, const std::string& el, bool sup, int64_t frames) {
    // Frames are counted at 60 a second and held within limits: 20 give 0.33, 6 rise from 0.1 to
    // 0.12, and 45 drop from 0.75 to 0.5.
    const double life = std::clamp(double(frames) / 60.0, 0.12, 0.5);
    const Color c = element_color(el);
    _flare_piece("flare_01", pos, lighten(c, 0.3), 1.0, life, sup ? 1.8 : 1.2, 0.3, 0.9);
    // The added 4 makes even fire turn while it charges.
    _spin("proj_" + el, pos, {1, 1, 1}, 1.0, life, sup ? 1.3 : 0.9, 0.25, proj_spin(el) + 4.0);
    _tparticles(pos, c, proj_trail(el), 10, 2.5, 0.2, {0, 0, 0}, life);
}

void Vfx::_landing(const Match& m) {
    for (int64_t s = 0; s < 2; ++s) {
        const Fighter& f = m.cur(s);
        if (f.y > 0.03) {
            peak[size_t(s)] = std::max(peak[size_t(s)], f.y);
            continue;
        }
        const double pk = peak[size_t(s)];
        // Cleared before the checks below, so a small hop or a knockdown doesn't pass its height
        // on to the next landing.
        peak[size_t(s)] = 0.0;
        if (pk <= 0.3 || f.state == FighterState::kd) continue;
        // Higher jumps raise wider rings up to a limit: a peak of 0.5 gives 1.7, and a peak of 1.5
        // would give 3.1 but stops at 2.4.
        _floor_ring({float(f.x), 0.04f, 0.2f}, SAND, std::clamp(1.4 * pk + 1.0, 1.2, 2.4), 0.35);
        _tparticles({float(f.x), 0.12f, 0.2f}, DUST, "smoke_07", 6, 1.6, 0.5, {0, 0.4f, 0}, 0.6, 80.0, UP, false);
    }
}

std::vector<MaterialPtr> Vfx::warm_materials() {
    std::vector<MaterialPtr> out;
    auto glow = std::make_shared<StandardMaterial>();
    _glow_material(*glow, {1, 1, 1, 1}, 0.8);
    out.push_back(glow);
    // One material for each pairing of additive and particle, as the effects above use several of
    // them.
    for (auto [additive, particle] : {std::pair{true, true}, {true, false}, {false, true}, {false, false}}) {
        auto m = std::make_shared<StandardMaterial>();
        _tex_material(*m, {1, 1, 1, 1}, "spark_01", additive, particle, 1.0);
        out.push_back(m);
    }
    auto flat = std::make_shared<StandardMaterial>();
    _tex_material(*flat, {1, 1, 1, 1}, "spark_01", true, false, 1.0);
    // Repeats the setup of the projectile sprites in _element_mats; if that changes, this should
    // follow.
    flat->billboard = Billboard::Disabled;
    out.push_back(flat);
    return out;
}

}  // namespace velmora
