// A scene-tree node: placement relative to its parent, visibility, render layers and children.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/scene_math.h"

namespace velmora {

class Scene;

class Node {
public:
    Node() = default;
    explicit Node(std::string n) : name(std::move(n)) {}
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    bool visible = true;
    // Render layers this node's geometry is drawn on (bit i = layer i + 1).
    uint32_t layers = 1;

    // The platform's class name of the node ("Node3D", "MeshInstance3D", ...).
    virtual const char* class_name() const { return "Node3D"; }

    // Takes ownership; returns the child. The scene's added-node notice runs for it and its subtree.
    Node* add_child(std::unique_ptr<Node> child);
    template <class T, class... A>
    T* add(A&&... a) {
        return static_cast<T*>(add_child(std::make_unique<T>(std::forward<A>(a)...)));
    }
    // Detaches and hands back ownership (no free).
    std::unique_ptr<Node> remove_child(Node* child);
    // Freed at the end of the current frame (immediately when the node is in no scene).
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }

    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node* find_child(const std::string& name, bool recursive = true) const;
    Scene* scene() const { return scene_; }
    // "/root/arena/floor": names joined from the root.
    std::string path() const;

    Transform transform() const { return {position, rotation, scale}; }
    void set_transform(const Transform& t) { position = t.origin; rotation = t.rotation; scale = t.scale; }
    Mat4 local_matrix() const { return Mat4::trs(position, rotation, scale); }
    Mat4 global_matrix() const;
    Vec3 global_position() const { return global_matrix().origin(); }
    void set_global_position(Vec3 p);
    // Turns the node so that -Z points at target.
    void look_at(Vec3 target, Vec3 up = {0, 1, 0});
    bool is_visible_in_tree() const;

    // Called once per rendered frame with the scaled delta (when the app is not paused).
    virtual void process(double delta) {}
    // Called before drawing, after every process(): nodes that follow others update here.
    virtual void update_late() {}

private:
    friend class Scene;
    void _enter(Scene* s);
    void _exit();
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    bool queued_free_ = false;
    std::vector<std::unique_ptr<Node>> children_;
};

}  // namespace velmora
