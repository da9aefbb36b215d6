// A node that draws a mesh: material overrides, shadow casting, skinning by a skeleton, blend-shape weights.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/node.h"

namespace velmora {

class Skeleton;
class Skin;

class MeshInstance : public Node {
public:
    using Node::Node;
    explicit MeshInstance(std::shared_ptr<Mesh> m, std::string n = "") : Node(std::move(n)), mesh(std::move(m)) {}
    const char* class_name() const override { return "MeshInstance3D"; }

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material_override;      // replaces every surface's material
    std::shared_ptr<Material> material_overlay;       // drawn over every surface
    std::vector<std::shared_ptr<Material>> surface_overrides;
    bool cast_shadow = true;

    // Skinning: the skeleton that poses this mesh and the bind list (bone per joint, inverse bind).
    // A freed skeleton reads as none.
    void set_skeleton(Skeleton* s);
    Skeleton* skeleton() const;
    std::shared_ptr<Skin> skin;

    void set_surface_override(int surface, std::shared_ptr<Material> m);
    std::shared_ptr<Material> surface_override(int surface) const;
    // Override, else the surface's own material, else nullptr (the renderer's default).
    std::shared_ptr<Material> active_material(int surface) const;

    // Blend-shape weights by index (in the mesh's blend_shape_names order).
    std::vector<float> blend_weights;
    void set_blend_shape(int index, float w);
    bool set_blend_shape(const std::string& name, float w);
    float blend_shape(int index) const { return index >= 0 && index < int(blend_weights.size()) ? blend_weights[index] : 0.f; }

    // Renderer cache for CPU-applied blend shapes.
    struct Morph;
    std::shared_ptr<Morph> morph;

private:
    Skeleton* skeleton_ = nullptr;
    std::weak_ptr<const bool> skeleton_life_;
};

}  // namespace velmora
