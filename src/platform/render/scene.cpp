// The scene: the node tree's root, the added-node notice, end-of-frame frees, camera and environment.
#include "platform/render/scene.h"

#include <algorithm>

#include "platform/render/camera.h"

namespace velmora {

Scene::Scene() : root_(std::make_unique<Node>("root")) { root_->scene_ = this; }

Scene::~Scene() {
    camera_ = nullptr;
    hooks_.clear();
    root_.reset();
}

int Scene::on_node_added(NodeHook hook) {
    hooks_.emplace_back(next_hook_, std::move(hook));
    return next_hook_++;
}

void Scene::remove_hook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.first == id; }), hooks_.end());
}

void Scene::_added(Node* n) {
    // Copy: a hook may register another hook.
    auto hooks = hooks_;
    for (auto& h : hooks) h.second(n);
}

void Scene::_removed(Node* n) {
    if (camera_ == n) camera_ = nullptr;
    // A node taken out of the tree before the end of the frame belongs to whoever took it: the scene
    // does not free it, and it is a live node again should it come back.
    std::replace(frees_.begin(), frees_.end(), n, static_cast<Node*>(nullptr));
    n->queued_free_ = false;
}

static void process_tree(Node* n, double delta) {
    if (n->is_queued_for_deletion()) return;
    n->process(delta);
    for (size_t i = 0; i < n->children().size(); ++i) process_tree(n->children()[i].get(), delta);
}

static void late_tree(Node* n) {
    n->update_late();
    for (size_t i = 0; i < n->children().size(); ++i) late_tree(n->children()[i].get());
}

void Scene::process(double delta) {
    process_tree(root_.get(), delta);
    late_tree(root_.get());
}

void Scene::flush_frees() {
    // Index loop over the live list: removing a subtree nulls its queued descendants in place.
    for (size_t i = 0; i < frees_.size(); ++i) {
        Node* n = frees_[i];
        if (!n) continue;
        frees_[i] = nullptr;
        if (Node* p = n->parent()) p->remove_child(n);
    }
    frees_.clear();
}

static void walk_tree(Node* n, const std::function<void(Node*)>& fn) {
    fn(n);
    for (size_t i = 0; i < n->children().size(); ++i) walk_tree(n->children()[i].get(), fn);
}

void Scene::walk(const std::function<void(Node*)>& fn) { walk_tree(root_.get(), fn); }

}  // namespace velmora
