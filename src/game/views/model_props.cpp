// Hand props of auto-rigged models: rings and bracers on the forearms, a gourd at the belt while the
// weapon is sheathed, and a wine cup in whichever hand shapes a cup.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "game/views/model_view.h"
#include "platform/io/files.h"
#include "platform/render/gltf_model.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/skeleton.h"

namespace velmora {

namespace {

// Loads prop meshes and keeps them placed on the skeleton. _setup_props finds the fighter's row
// and adds an instance for each item whose mesh and bones exist; _drive_props then recomputes the
// transforms from the current bone poses, so it has to run again whenever the pose changes. Meshes
// come from prop_mesh through a static cache shared between models. _shade_head_prop works
// differently: it hangs a whole scene on a Head attachment and sets its local transform once.
struct PropsRow {
    const char* fid;
    const char* items[2];
};
constexpr PropsRow PROPS_BY_FIGHTER[] = {
    {"bao", {"rings_l", "rings_r"}}, {"mei", {"bracer_l", "bracer_r"}}, {"zui", {"gourd", "cup"}}};

Vec3 perp(Vec3 v, Vec3 d) { return v - d * dot(v, d); }

}  // namespace

std::map<std::string, std::shared_ptr<Mesh>>& ModelView::prop_cache_() {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    return cache;
}

std::shared_ptr<Mesh> ModelView::prop_mesh(const std::string& name) {
    auto& cache = prop_cache_();
    // A failed load is cached as null too, so a missing prop costs one file lookup and later calls
    // return null at once.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Mesh> found;
    const std::string p = prop_path(name);
    if (!p.empty() && Files::asset_exists(p))
        if (auto gm = GltfModel::load_cached(Files::asset_path(p))) {
            const std::unique_ptr<Node> scene = gm->instance();
            std::vector<Node*> stack{scene.get()};
            while (!stack.empty() && !found) {
                Node* n = stack.back();
                stack.pop_back();
                // Depth-first search that stops at the first node carrying a mesh. The shared
                // pointer keeps that mesh alive after the temporary scene is destroyed.
                if (auto* mi = dynamic_cast<MeshInstance*>(n); mi && mi->mesh) found = mi->mesh;
                for (const auto& c : n->children()) stack.push_back(c.get());
            }
        }
    cache[name] = found;
    return found;
}

void ModelView::_setup_props() {
    for (const PropsRow& row : PROPS_BY_FIGHTER) {
        if (fid() != row.fid) continue;
        for (const char* item : row.items) {
            const std::string sp = item;
            // "rings_l" splits into kind "rings" and side "l"; "gourd" has no underscore and gets
            // an empty side.
            const size_t us = sp.find('_');
            PropItem it;
            it.kind = us == std::string::npos ? sp : sp.substr(0, us);
            it.side = us == std::string::npos ? "" : sp.substr(us + 1);
            auto mesh = prop_mesh(it.kind);
            if (!mesh) continue;
            // These are the bones _drive_props later fetches with at(), which throws on a missing
            // key. A new kind needs its bones listed here as well.
            std::vector<std::string> need;
            if (it.kind == "rings" || it.kind == "bracer") need = {"lowerarm_" + it.side, "hand_" + it.side};
            else if (it.kind == "gourd") need = {"pelvis", "thigh_r", "spine_01"};
            else if (it.kind == "cup") need = {"hand_l", "hand_r", "middle_01_l", "middle_01_r"};
            if (!std::all_of(need.begin(), need.end(), [&](const std::string& b) { return bone.count(b) > 0; })) continue;
            it.mi = skel->add<MeshInstance>(mesh, "prop_" + it.kind);
            prop_items.push_back(it);
        }
    }
    _drive_props();
}

void ModelView::_shade_head_prop() {
    struct HeadRow {
        const char* fid;
        const char* prop;
        float up, fwd, scale, yaw_deg;
    };
    static constexpr HeadRow SHADE_HEAD[] = {{"sh_silat", "tanjak", 0.24f, -0.01f, 1.0f, 0.f},
                                             {"sh_lucha", "lucha_mask", 0.06f, 0.025f, 1.22f, 180.f}};
    if (!skel || !bone.count("Head")) return;
    for (const HeadRow& r : SHADE_HEAD) {
        if (fid() != r.fid) continue;
        const std::string p = prop_path(r.prop);
        auto gm = Files::asset_exists(p) ? GltfModel::load_cached(Files::asset_path(p)) : nullptr;
        if (!gm) return;
        // Dividing by the model scale cancels it: at scale 2 the 0.24 offset is stored as 0.12.
        // The lower bound of 0.01 avoids a division by zero.
        const float s = float(std::max(0.01, model_scale));
        auto* att = skel->add<BoneAttachment>("head_prop", "Head");
        Node* n = att->add_child(gm->instance());
        n->name = "head_prop_" + std::string(r.prop);
        n->scale = Vec3(r.scale / s, r.scale / s, r.scale / s);
        n->position = {0, r.up / s, r.fwd / s};
        n->rotation = Quat::axis_angle({0, 1, 0}, r.yaw_deg * 3.14159265f / 180.f);
        head_prop = n;
    }
}

void ModelView::_drive_props() {
    // Undoes the model scale, so prop sizes and the fixed offsets below stay the same on models of
    // different scale. model_scale must not be zero.
    const float inv = float(1.0 / model_scale);
    const Vec3 sc{inv, inv, inv};
    auto at = [&](const std::string& b) { return skel->bone_global_pose(bone.at(b)).origin; };
    for (PropItem& it : prop_items) {
        if (it.kind == "rings" || it.kind == "bracer") {
            const Transform lo = skel->bone_global_pose(bone.at("lowerarm_" + it.side));
            const Vec3 w = at("hand_" + it.side);
            const Vec3 axis = (w - lo.origin).normalized();
            const Quat B = lo.rotation.normalized();
            // Takes the forearm's own rotation and tips its y axis onto the elbow-to-wrist line,
            // so the prop still follows the roll of the arm.
            const Quat r = (_rot_between(B.rotate({0, 1, 0}), axis) * B).normalized();
            // The fraction runs from elbow to wrist: rings sit 74% of the way down, bracers 55%.
            it.mi->set_transform({lo.origin + (w - lo.origin) * (it.kind == "rings" ? 0.74f : 0.55f), r, sc});
        } else if (it.kind == "gourd") {
            it.mi->visible = weapon_shown == "sheathed" || weapon_shown.empty();
            const Vec3 q = at("pelvis"), p = at("spine_01"), h = at("thigh_r");
            const Vec3 up = (p - q).normalized();
            // Removing the part along the spine leaves a purely sideways direction toward the
            // right hip, so the gourd keeps its distance from the body when the torso leans.
            const Vec3 side = perp(h - q, up).normalized();
            it.mi->set_transform({p + side * (0.26f * inv) - up * (0.12f * inv), _rot_between({0, 1, 0}, up), sc});
        } else if (it.kind == "cup") {
            // Form 1 belongs to the left hand and form 0 to the right. If both shape a cup, the
            // left one gets it.
            const char* s = pose().hand_form[1] == Hand::cup ? "l" : (pose().hand_form[0] == Hand::cup ? "r" : nullptr);
            it.mi->visible = s != nullptr;
            if (!s) continue;
            const Vec3 hd = at(std::string("hand_") + s), mid = at(std::string("middle_01_") + s);
            // Sits 80% of the way from wrist to middle knuckle, slightly raised. The rotation is
            // fixed rather than taken from the hand, so the cup does not tip with it.
            it.mi->set_transform({hd + (mid - hd) * 0.8f + Vec3{0, 0.025f * inv, 0}, Quat{}, sc});
        }
    }
}

}  // namespace velmora
