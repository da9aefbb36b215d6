// A mesh rebuilt by hand every frame: surfaces of triangle strips (or lists) with per-vertex colours.
#pragma once

#include "platform/render/mesh.h"

namespace velmora {

class ImmediateMesh : public Mesh {
public:
    void surface_begin(PrimitiveType p = PrimitiveType::TriangleStrip, std::shared_ptr<Material> m = nullptr);
    void surface_set_color(Color c) { color_ = c; }
    void surface_set_normal(Vec3 n) { normal_ = n; }
    void surface_set_uv(Vec2 uv) { uv_ = uv; }
    void surface_add_vertex(Vec3 v);
    void surface_end();

private:
    bool open_ = false;
    PrimitiveType prim_ = PrimitiveType::TriangleStrip;
    std::shared_ptr<Material> mat_;
    SurfaceArrays a_;
    Color color_;
    Vec3 normal_{0, 1, 0};
    Vec2 uv_;
};

}  // namespace velmora
