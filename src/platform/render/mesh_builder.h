// Builds one mesh surface: vertex by vertex, or by appending transformed surfaces of other meshes.
#pragma once

#include <memory>

#include "platform/render/mesh.h"

namespace velmora {

class MeshBuilder {
public:
    void begin(PrimitiveType p = PrimitiveType::Triangles);
    // Attributes for the next add_vertex.
    void set_normal(Vec3 n) { normal_ = n; has_normal_ = true; }
    void set_uv(Vec2 uv) { uv_ = uv; has_uv_ = true; }
    void set_uv2(Vec2 uv) { uv2_ = uv; has_uv2_ = true; }
    void set_color(Color c) { color_ = c; has_color_ = true; }
    // Up to 8 influences; shorter lists are padded with zero weights.
    void set_bones(const std::vector<int>& bones, const std::vector<float>& weights);
    void add_vertex(Vec3 v);
    void add_index(uint32_t i) { a_.indices.push_back(i); }
    // Appends surface `surface` of `mesh` with every vertex moved by `xf` (normals too).
    void append_from(const Mesh& mesh, int surface, const Mat4& xf);
    void set_material(std::shared_ptr<Material> m) { material_ = std::move(m); }
    void generate_normals(bool flip = false);
    void generate_tangents();
    const SurfaceArrays& arrays() const { return a_; }
    int vertex_count() const { return int(a_.vertices.size()); }
    // Adds the built surface to `into` (a new mesh when null) and returns that mesh.
    std::shared_ptr<Mesh> commit(std::shared_ptr<Mesh> into = nullptr);

private:
    void _fill_to(size_t n);
    PrimitiveType prim_ = PrimitiveType::Triangles;
    SurfaceArrays a_;
    std::shared_ptr<Material> material_;
    Vec3 normal_;
    Vec2 uv_, uv2_;
    Color color_;
    std::vector<int> bones_;
    std::vector<float> weights_;
    bool has_normal_ = false, has_uv_ = false, has_uv2_ = false, has_color_ = false;
};

// Merges the visible, unskinned mesh instances under `root` into one mesh with one surface per material.
class Node;
std::shared_ptr<Mesh> merge_static_meshes(Node* root, const Mat4& into_space);

}  // namespace velmora
