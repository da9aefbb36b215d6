// A node that draws a mesh: material overrides, shadow casting, skinning by a skeleton, blend-shape weights.
#include "platform/render/mesh_instance.h"

#include "platform/render/skeleton.h"

namespace velmora {

// Indices skipped by growing hold null, which active_material() treats as no override; passing
// null therefore removes an override again.
void MeshInstance::set_surface_override(int s, std::shared_ptr<Material> m) {
    if (s < 0) return;
    if (int(surface_overrides.size()) <= s) surface_overrides.resize(s + 1);
    surface_overrides[s] = std::move(m);
}

std::shared_ptr<Material> MeshInstance::surface_override(int s) const {
    return s >= 0 && s < int(surface_overrides.size()) ? surface_overrides[s] : nullptr;
}

std::shared_ptr<Material> MeshInstance::active_material(int s) const {
    if (material_override) return material_override;
    if (auto m = surface_override(s)) return m;
    if (mesh && s >= 0 && s < mesh->surface_count()) return mesh->surface_material(s);
    return nullptr;
}

void MeshInstance::set_skeleton(Skeleton* s) {
    skeleton_ = s;
    // The weak pointer tells whether the raw pointer may still be used. An empty one counts as
    // expired, so clearing the skeleton and losing it both make skeleton() return null.
    skeleton_life_ = s ? s->life() : std::weak_ptr<const bool>();
}

Skeleton* MeshInstance::skeleton() const { return skeleton_life_.expired() ? nullptr : skeleton_; }

void MeshInstance::set_blend_shape(int i, float w) {
    if (i < 0) return;
    // Setting index 3 on an empty list creates four weights, the first three being 0.
    if (int(blend_weights.size()) <= i) blend_weights.resize(i + 1, 0.f);
    blend_weights[i] = w;
}

bool MeshInstance::set_blend_shape(const std::string& n, float w) {
    // Names can be resolved only through the mesh, so without one this returns false and changes
    // nothing.
    int i = mesh ? mesh->find_blend_shape(n) : -1;
    if (i < 0) return false;
    set_blend_shape(i, w);
    return true;
}

}  // namespace velmora
