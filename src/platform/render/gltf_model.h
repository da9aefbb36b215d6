// A glTF binary (.glb) model: meshes, materials, textures, skins, blend shapes and clips; instanced as node trees.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/node.h"
#include "platform/render/skeleton.h"
#include "platform/render/skeleton_animation.h"
#include "platform/render/texture.h"

namespace velmora {

class GltfModel {
public:
    static constexpr size_t MAX_FILE_BYTES = 256u << 20;

    // Null (and `error` set) when the file is missing or damaged. Every buffer view, accessor and
    // image is checked against its buffer first, and only data inside the file is read (no URIs).
    static std::shared_ptr<GltfModel> load(const std::string& path, std::string* error = nullptr);
    // Loaded once per path for the whole run (failures too, so a missing file is tried once).
    static std::shared_ptr<GltfModel> load_cached(const std::string& path);
    static std::shared_ptr<GltfModel> load_from_memory(const uint8_t* data, size_t size, std::string* error = nullptr);

    // A fresh node tree: a root named after the file, a "Skeleton" holding every joint as a bone, mesh
    // instances (skinned ones bound to the skeleton) and an "AnimationPlayer" holding the clips.
    // Meshes, materials and textures are shared between instances.
    std::unique_ptr<Node> instance() const;

    std::string name;
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<std::shared_ptr<Skin>> skins;
    std::shared_ptr<AnimationLibrary> animations = std::make_shared<AnimationLibrary>();

    struct BoneDesc {
        std::string name;
        int parent = -1;
        Transform rest;
    };
    std::vector<BoneDesc> bones;
    struct NodeDesc {
        std::string name;
        Transform xf;
        int parent = -1;
        int mesh = -1;
        int skin = -1;
        int bone = -1;  // >= 0: this node is that joint
        std::vector<int> children;
    };
    std::vector<NodeDesc> nodes;
    std::vector<int> roots;

private:
    bool _read(const void* model, std::string* error);
};

}  // namespace velmora
