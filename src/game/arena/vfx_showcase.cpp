// A stage for looking at the effects layer without the director: the arena, camera, fighter views, the
// director's way of presenting events, three set pieces and a busy CPU-against-CPU tag fight.
#include "game/arena/vfx_showcase.h"

#include <algorithm>

#include "game/arena/shader_keep.h"
#include "game/arena/stage.h"
#include "game/arena/vfx.h"
#include "game/views/fighter_view.h"
#include "game/views/view_input.h"
#include "platform/app/app.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "sim/fight_event.h"
#include "sim/fighter.h"

namespace velmora {

// Builds a small scene, puts a match's fighters into it and plays events through VfxFight so that
// the effects can be looked at or timed. stand() replaces the match and the views, and the set
// pieces and the tag fight both start from it. The set pieces move the match by hand and let
// _frames() draw; the fight advances through fight_step() instead. The nodes belong to the scene
// tree and are held here as plain pointers, while the match is owned here and read by both views
// and effects.
VfxShowcase::VfxShowcase(App& a, const std::string& stage_id) : app(a) {
    // The director's order: the shader keeper first, so it sees every node after it; the arena and the
    // camera; the effects layer after the fighters' views would be made.
    Node* root = app.scene().root();
    keep = static_cast<ShaderKeep*>(root->add_child(std::make_unique<ShaderKeep>(app.scene(), &app)));
    if (!stage_id.empty()) {
        stage = root->add<Stage>();
        stage->build(stage_id);
    } else {
        // No arena: a bare floor under a plain sky and a sun, to see what the fighters and effects cost alone.
        auto floor = std::make_shared<StandardMaterial>();
        floor->albedo = {0.45f, 0.42f, 0.38f};
        floor->roughness = 0.95f;
        auto* fl = root->add<MeshInstance>(Mesh::plane({40, 20}));
        fl->material_override = floor;
        fl->cast_shadow = false;
        auto* sun = root->add<DirectionalLight>("sun");
        sun->energy = 2.0f;
        sun->shadow_enabled = true;
        sun->shadow_size = 1024;
        sun->shadow_max_distance = 16.f;
        sun->position = {-3, 8, 5};
        sun->look_at({0.f, 0.f, 0.f});
        app.scene().environment.background = Environment::Background::Sky;
        app.scene().environment.ambient_energy = 0.5f;
    }
    cam = root->add<Camera>("camera");
    cam->fov = 40.f;
    cam->position = {0.f, 1.7f, 7.0f};
    cam->make_current();
    vfx = root->add<Vfx>(app);
}

// Frees the match and the list of views, but takes no nodes out of the scene.
VfxShowcase::~VfxShowcase() = default;

// k runs on across both teams in the order stand() built the views: with two fighters a side, view
// 2 belongs to the first fighter of team 1. Only the active fighter of each side is shown and
// synced; a benched one keeps its last pose, hidden.
void VfxShowcase::_sync_views(double dt) {
    if (!m) return;
    size_t k = 0;
    for (int64_t s = 0; s < 2; ++s)
        for (size_t i = 0; i < m->teams[s].size() && k < views_.size(); ++i, ++k) {
            FighterView* v = views_[k];
            const bool on = int64_t(i) == m->active[s];
            v->visible = on;
            if (on) v->sync(m->teams[s][i], dt, m->chi[s]);
        }
}

// Advances the picture, not the match: fighters and projectiles stay where the caller put them.
// Views and effects are synced before app.step() so that the frame shows the present state.
void VfxShowcase::_frames(int n) {
    for (int i = 0; i < n; ++i) {
        _sync_views(1.0 / 60.0);
        if (m) vfx->sync(m->ents, m.get(), 1.0 / 60.0);
        app.step(1.0 / 60.0);
    }
}

void VfxShowcase::stand(const std::vector<std::string>& t0, const std::vector<std::string>& t1, double x0, double x1) {
    // The old views go before the match is replaced, so that no view is left in the list for a
    // fighter of the old one.
    for (FighterView* v : views_) v->queue_free();
    views_.clear();
    vfx->clear_projs();
    m = std::make_unique<Match>();
    m->setup(t0, t1);
    // Only the first fighter of each team is placed; the others keep the position setup() gave
    // them.
    m->teams[0][0].x = x0;
    m->teams[1][0].x = x1;
    for (const auto& team : m->teams)
        for (const Fighter& f : team) {
            auto* v = app.scene().root()->add<FighterView>();
            v->build(f.id);
            views_.push_back(v);
        }
    // Half a second in guard lets the bodies settle from their build pose.
    for (int i = 0; i < 30; ++i) _sync_views(1.0 / 60.0);
}

int VfxShowcase::heavy_hit() {
    stand({"bao"}, {"kapi"}, -0.75, 0.75);
    VfxFight::present(*vfx, FightEvent::swing(0, Tier::heavy, Limb::arm, false, false), *m);
    VfxFight::present(
        *vfx, FightEvent::hit(1, 0.45, 1.35, Tier::heavy, Zone::head, 95, "fire", 3, "Tiger Claw", "", "H0", true, 2), *m);
    _frames(3);
    return int(vfx->pieces.size());
}

// Shows the start-up for 18 frames (0.3 s) before the hit lands, then 7 more, so the picture holds
// what is left of the first half together with the impact.
int VfxShowcase::super_hit() {
    stand({"kapi"}, {"bao"}, -0.9, 0.9);
    Fighter& kapi = m->cur(0);
    // No match step runs here, so the move is set by hand. If the fighter has no such move, the
    // "great_sage" recipe is used by name.
    kapi.move = kapi.find_move("super");
    const std::string vfx_name = kapi.move ? kapi.move->vfx : "great_sage";
    VfxFight::present(*vfx, FightEvent::super(0, "Great Sage", vfx_name, false), *m);
    _frames(18);
    VfxFight::present(*vfx,
                      FightEvent::hit(1, 0.6, 1.2, Tier::super, Zone::torso, 260, "metal", 1, "Great Sage", vfx_name,
                                      "super", true, 3),
                      *m);
    _frames(7);
    return int(vfx->pieces.size());
}

int VfxShowcase::projectile() {
    stand({"bao"}, {"mei"}, -2.2, 2.4);
    Fighter& bao = m->cur(0);
    const MoveRecord* throw_move = bao.find_move("s4");
    bao.move = throw_move;
    VfxFight::present(*vfx, FightEvent::special(0, "Iron Ring Roll", throw_move ? throw_move->vfx : ""), *m);
    _frames(int(throw_move ? throw_move->startup : 15));
    bao.move = nullptr;
    Entity e;
    e.kind = EntKind::proj;
    e.side = 0;
    e.dir = 1;
    // The throw starts 0.6 in front of the thrower: -2.2 + 0.6 = -1.6.
    e.x = bao.x + 0.6;
    e.y = throw_move ? throw_move->proj_y_or() : 1.1;
    e.m = throw_move;
    e.owner = {0, 0};
    m->ents.push_back(e);
    VfxFight::present(*vfx, FightEvent::proj(0, e.x, "fire"), *m);
    const double speed = throw_move && throw_move->speed > 0 ? throw_move->speed : 5.0;
    // The entity is moved by hand, one frame's share at a time, and _frames() syncs the effects to
    // each new place. At the fallback speed of 5 it covers 24 * 5 / 60 = 2 units and stops at -0.4
    // + 0.8 = 0.4, well before the other fighter at 2.4.
    for (int i = 0; i < 24; ++i) {
        m->ents.back().x += speed / 60.0;
        _frames(1);
    }
    return int(vfx->pieces.size());
}

void VfxShowcase::fight_begin(uint64_t seed) {
    stand(VfxFight::TEAMS[0], VfxFight::TEAMS[1], -1.5, 1.5);
    fight_.begin(*m, seed);
}

// Needs the match that fight_begin() sets up.
void VfxShowcase::fight_step() {
    const auto events = fight_.step(*m, *vfx);
    last_events = events.size();
    VfxFight::present_all(*vfx, events, *m);
}

// dt reaches the views, the effects and the frame but not fight_step(), so a longer frame does not
// make the fight itself run faster.
void VfxShowcase::fight_frame(double dt) {
    fight_step();
    _sync_views(dt);
    vfx->sync(m->ents, m.get(), dt);
    app.step(dt);
}

}  // namespace velmora
