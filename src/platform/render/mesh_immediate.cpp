// A mesh rebuilt by hand every frame: surfaces of triangle strips (or lists) with per-vertex colours.
#include "platform/render/mesh_immediate.h"

namespace velmora {

void ImmediateMesh::surface_begin(PrimitiveType p, std::shared_ptr<Material> m) {
    open_ = true;
    prim_ = p;
    mat_ = std::move(m);
    a_ = SurfaceArrays();
}

void ImmediateMesh::surface_add_vertex(Vec3 v) {
    if (!open_) return;
    a_.vertices.push_back(v);
    a_.colors.push_back(color_);
    a_.normals.push_back(normal_);
    a_.uv.push_back(uv_);
}

void ImmediateMesh::surface_end() {
    if (!open_) return;
    open_ = false;
    if (!a_.vertices.empty()) add_surface(prim_, std::move(a_), std::move(mat_));
    a_ = SurfaceArrays();
}

}  // namespace velmora
