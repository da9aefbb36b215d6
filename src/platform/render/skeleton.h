// A skeleton: named bones with parents, rest placements and settable poses (relative to the parent).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/node.h"

namespace velmora {

class Skeleton : public Node {
public:
    using Node::Node;
    const char* class_name() const override { return "Skeleton3D"; }

    int add_bone(const std::string& name, int parent = -1, const Transform& rest = {});
    int bone_count() const { return int(bones_.size()); }
    int find_bone(const std::string& name) const;
    const std::string& bone_name(int i) const { return bones_.at(i).name; }
    void set_bone_name(int i, const std::string& name);
    int bone_parent(int i) const { return bones_.at(i).parent; }
    std::vector<int> bone_children(int i) const;

    const Transform& bone_rest(int i) const { return bones_.at(i).rest; }
    void set_bone_rest(int i, const Transform& t) { bones_.at(i).rest = t; dirty_ = true; }
    Transform bone_global_rest(int i) const;

    // The pose starts at the rest; these set its parts relative to the parent bone.
    Transform bone_pose(int i) const { return bones_.at(i).pose; }
    void set_bone_pose(int i, const Transform& t) { bones_.at(i).pose = t; dirty_ = true; }
    void set_bone_pose_rotation(int i, Quat q) { bones_.at(i).pose.rotation = q; dirty_ = true; }
    void set_bone_pose_position(int i, Vec3 p) { bones_.at(i).pose.origin = p; dirty_ = true; }
    void set_bone_pose_scale(int i, Vec3 s) { bones_.at(i).pose.scale = s; dirty_ = true; }
    void reset_bone_poses();
    // Pose relative to the skeleton node.
    Transform bone_global_pose(int i) const;
    // Expires when the skeleton is freed (mesh instances watch it).
    std::weak_ptr<const bool> life() const { return life_; }

private:
    struct Bone {
        std::string name;
        int parent = -1;
        Transform rest;
        Transform pose;
    };
    void _update() const;
    std::vector<Bone> bones_;
    mutable std::vector<Transform> global_;
    mutable bool dirty_ = true;
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

// The bind list of a skinned mesh: for each joint a bone (by renamable bind name) and its inverse bind.
class Skin {
public:
    struct Bind {
        std::string name;  // bone name; matched against the skeleton when bone < 0
        int bone = -1;
        Mat4 inverse_bind;
    };
    std::vector<Bind> binds;
    void set_bind_name(int i, const std::string& n) { binds.at(i).name = n; binds.at(i).bone = -1; }
};

// A node that follows one named bone of its parent skeleton every frame.
class BoneAttachment : public Node {
public:
    using Node::Node;
    BoneAttachment(std::string n, std::string bone) : Node(std::move(n)), bone_name(std::move(bone)) {}
    const char* class_name() const override { return "BoneAttachment3D"; }
    std::string bone_name;
    void update_late() override;
};

}  // namespace velmora
