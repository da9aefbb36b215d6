// The arena shot: keeper, arena, camera and two standing figures in an app's scene.
#include "game/arena/arena_shot.h"

#include "game/arena/shader_keep.h"
#include "game/arena/stage.h"
#include "platform/app/app.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"

namespace velmora {

namespace {
std::shared_ptr<StandardMaterial> flat(Color c, float rough) {
    auto m = std::make_shared<StandardMaterial>();
    m->albedo = c;
    m->roughness = rough;
    return m;
}
}  // namespace

// Puts five things under the scene root: keeper, stage, camera and the two figures. The root owns
// them and the members keep plain pointers for later use and for the destructor.
ArenaShot::ArenaShot(App& app, const std::string& stage_id) : app_(app) {
    Node* root = app.scene().root();
    // The cast restores the concrete type, because add_child hands back the base Node pointer. It
    // is valid since the node was created as a ShaderKeep in this same statement.
    keep = static_cast<ShaderKeep*>(root->add_child(std::make_unique<ShaderKeep>(app.scene(), &app)));
    stage = root->add<Stage>();
    stage->build(stage_id);
    cam = root->add<Camera>("camera");
    cam->fov = FOV;
    cam->far = 800.f;  // as the fight camera: past the cloud palace's horizon band
    cam->position = {0.f, 1.7f, 7.0f};
    cam->make_current();
    fighters[0] = add_figure(root, -FIGHTER_X, +1, 0.75f, 0.18f, 0.12f);
    fighters[1] = add_figure(root, +FIGHTER_X, -1, 0.15f, 0.3f, 0.72f);
}

// Takes back what the constructor added to the shared scene. It reaches the root through app_, so
// the app has to outlive this object.
ArenaShot::~ArenaShot() {
    Node* root = app_.scene().root();
    // The casts give the braced list a single element type; without them the loop would not
    // compile.
    for (Node* n : {static_cast<Node*>(keep), static_cast<Node*>(stage), static_cast<Node*>(cam), fighters[0], fighters[1]})
        if (n) root->remove_child(n);
}

Node* ArenaShot::add_figure(Node* parent, float x, int dir, float r, float g, float b) {
    Node* f = parent->add<Node>("figure");
    f->position = {x, 0, 0};
    // A quarter turn about y: +1.5708 carries the figure's +z onto +x, and the negative angle
    // carries it onto -x.
    f->rotation = Quat::axis_angle({0, 1, 0}, dir > 0 ? 1.5708f : -1.5708f);
    const auto cloth = flat({r, g, b, 1}, 0.7f);
    // Same hue at 45 % brightness: a red of 0.75 becomes 0.3375.
    const auto dark = flat({r * 0.45f, g * 0.45f, b * 0.45f, 1}, 0.8f);
    const auto skin = flat({0.85f, 0.64f, 0.5f, 1}, 0.6f);
    auto part = [&](std::shared_ptr<Mesh> mesh, const std::shared_ptr<Material>& m, Vec3 p, Quat q = {}) {
        auto* mi = f->add<MeshInstance>(std::move(mesh), "part");
        mi->material_override = m;
        mi->position = p;
        mi->rotation = q;
    };
    // A guard stance in the figure's own frame: it faces +z, so the turn above points it at the other.
    for (float side : {-1.f, 1.f}) {
        part(Mesh::capsule(0.075f, 0.9f, 10, 4), dark, {side * 0.12f, 0.46f, side * 0.06f}, Quat::axis_angle({1, 0, 0}, side * 0.12f));
        // The box is 0.07 high and centred at 0.035, so its sole rests on y = 0.
        part(Mesh::box({0.11f, 0.07f, 0.24f}), dark, {side * 0.12f, 0.035f, side * 0.06f + 0.05f});
        part(Mesh::capsule(0.055f, 0.58f, 10, 4), cloth, {side * 0.24f, 1.22f, 0.12f}, Quat::axis_angle({1, 0, 0}, -0.9f));
        part(Mesh::sphere(0.055f, 0.11f, 10, 5), skin, {side * 0.22f, 1.38f, 0.34f});
    }
    // Torso, neck and head overlap vertically, so no gap shows. The neck spans 1.52 to 1.62.
    part(Mesh::capsule(0.17f, 0.72f, 12, 4), cloth, {0, 1.2f, 0});
    part(Mesh::box({0.34f, 0.12f, 0.22f}), dark, {0, 0.92f, 0});
    part(Mesh::cylinder(0.05f, 0.05f, 0.1f, 8), skin, {0, 1.57f, 0});
    part(Mesh::sphere(0.11f, 0.25f, 14, 8), skin, {0, 1.7f, 0.01f});
    return f;
}

}  // namespace velmora
