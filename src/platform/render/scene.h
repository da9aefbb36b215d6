// The scene: the node tree's root, the added-node notice, end-of-frame frees, camera and environment.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/render/environment.h"
#include "platform/render/node.h"

namespace velmora {

class Camera;

class Scene {
public:
    Scene();
    ~Scene();

    Node* root() { return root_.get(); }

    // Every node that joins the tree anywhere, from now on (children after their parent).
    using NodeHook = std::function<void(Node*)>;
    int on_node_added(NodeHook hook);
    void remove_hook(int id);

    Camera* camera() const { return camera_; }
    void set_camera(Camera* c) { camera_ = c; }
    Environment environment;

    // 3D viewport quality settings.
    int msaa = 0;              // 0, 2, 4 or 8 samples
    float render_scale = 1.f;  // 3D drawn at this fraction of the window size, then stretched

    // Runs process() on the visible-or-not tree (depth first), then update_late().
    void process(double delta);
    // Frees every node that asked for it this frame.
    void flush_frees();
    // Calls fn for every node in tree order.
    void walk(const std::function<void(Node*)>& fn);

private:
    friend class Node;
    void _added(Node* n);
    void _removed(Node* n);
    void _queue_free(Node* n) { frees_.push_back(n); }
    std::unique_ptr<Node> root_;
    std::vector<std::pair<int, NodeHook>> hooks_;
    int next_hook_ = 1;
    Camera* camera_ = nullptr;
    std::vector<Node*> frees_;
};

}  // namespace velmora
