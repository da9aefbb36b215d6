// Meshes: surfaces of vertex arrays (up to 8 bone influences, two UV sets, blend shapes) with materials.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/scene_math.h"

namespace velmora {

enum class PrimitiveType { Triangles, TriangleStrip, Lines };

struct Aabb {
    Vec3 min{0, 0, 0}, max{0, 0, 0};
    bool operator==(const Aabb&) const = default;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

// One surface's arrays. Optional arrays are empty or hold one entry per vertex; bones and weights hold
// bones_per_vertex (4 or 8) entries per vertex. Blend-shape arrays hold offsets from the base vertices.
struct SurfaceArrays {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;  // xyz and handedness in w
    std::vector<Color> colors;
    std::vector<Vec2> uv;
    std::vector<Vec2> uv2;
    std::vector<int> bones;
    std::vector<float> weights;
    int bones_per_vertex = 0;
    std::vector<uint32_t> indices;  // empty: vertices taken in order
};

class Mesh {
public:
    struct Gpu;  // the renderer's buffers for one surface
    struct Surface {
        std::string name;
        PrimitiveType primitive = PrimitiveType::Triangles;
        SurfaceArrays arrays;
        std::vector<SurfaceArrays> blend_shapes;
        std::shared_ptr<Material> material;
        Aabb aabb;
        uint64_t version = 0;
        std::shared_ptr<Gpu> gpu;
    };

    virtual ~Mesh() = default;

    // Adds a surface; returns its index.
    int add_surface(PrimitiveType p, SurfaceArrays a, std::shared_ptr<Material> m = nullptr,
                    std::vector<SurfaceArrays> blend_shapes = {}, std::string name = "");
    int surface_count() const { return int(surfaces_.size()); }
    const SurfaceArrays& surface_arrays(int i) const { return surfaces_.at(i).arrays; }
    const std::vector<SurfaceArrays>& surface_blend_shape_arrays(int i) const { return surfaces_.at(i).blend_shapes; }
    void surface_set_arrays(int i, SurfaceArrays a, std::vector<SurfaceArrays> blend_shapes);
    PrimitiveType surface_primitive(int i) const { return surfaces_.at(i).primitive; }
    const std::string& surface_name(int i) const { return surfaces_.at(i).name; }
    void surface_set_name(int i, std::string n) { surfaces_.at(i).name = std::move(n); }
    std::shared_ptr<Material> surface_material(int i) const { return surfaces_.at(i).material; }
    void surface_set_material(int i, std::shared_ptr<Material> m) { surfaces_.at(i).material = std::move(m); }
    void clear_surfaces() { surfaces_.clear(); }

    std::vector<std::string> blend_shape_names;
    int find_blend_shape(const std::string& n) const;

    Aabb aabb() const;
    // A copy that shares nothing mutable with this one.
    std::shared_ptr<Mesh> duplicate() const { return std::make_shared<Mesh>(*this); }

    std::vector<Surface>& surfaces() { return surfaces_; }
    const std::vector<Surface>& surfaces() const { return surfaces_; }

    // Primitive meshes, centred on the origin (plane faces +Y, quad faces +Z).
    static std::shared_ptr<Mesh> quad(Vec2 size = {1, 1});
    static std::shared_ptr<Mesh> plane(Vec2 size = {2, 2}, int subdiv_x = 0, int subdiv_z = 0);
    static std::shared_ptr<Mesh> box(Vec3 size = {1, 1, 1});
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, float height = 1.f, int radial = 32, int rings = 16, bool hemisphere = false);
    static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.f, int radial = 32, int rings = 8);
    // A cone has top_radius 0.
    static std::shared_ptr<Mesh> cylinder(float top_radius = 0.5f, float bottom_radius = 0.5f, float height = 2.f, int radial = 32, bool caps = true);
    static std::shared_ptr<Mesh> torus(float inner_radius = 0.5f, float outer_radius = 1.f, int rings = 32, int ring_segments = 16);
    // Triangular prism; left_to_right moves the apex from the left (0) to the right (1) edge.
    static std::shared_ptr<Mesh> prism(Vec3 size = {1, 1, 1}, float left_to_right = 0.5f);

protected:
    std::vector<Surface> surfaces_;
};

// Recomputes smooth normals and, with UVs present, tangents.
void generate_normals(SurfaceArrays& a, bool flip = false);
void generate_tangents(SurfaceArrays& a);
Aabb compute_aabb(const std::vector<Vec3>& v);

}  // namespace velmora
