// A scene-tree node: placement relative to its parent, visibility, render layers and children.
#include "platform/render/node.h"

#include <algorithm>

#include "platform/render/scene.h"

namespace velmora {

Node::~Node() {
    // Children are destroyed after this body has run, so their link to the dying parent is cut
    // first.
    for (auto& c : children_) c->parent_ = nullptr;
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    if (child->parent_) {
        auto own = child->parent_->remove_child(child.get());
        // The old parent's list and the child argument both own the same node at this point.
        // Releasing one of them leaves a single owner and prevents a double delete.
        own.release();
    }
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    // Done last, so that the parent link and child list are complete when the scene is notified.
    if (scene_) raw->_enter(scene_);
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> own = std::move(*it);
    children_.erase(it);
    // The parent link is already cleared when _exit() notifies the scene, while each descendant
    // still has its own.
    own->parent_ = nullptr;
    if (own->scene_) own->_exit();
    return own;
}

void Node::queue_free() {
    if (queued_free_) return;
    queued_free_ = true;
    if (scene_) {
        scene_->_queue_free(this);
    } else if (parent_) {
        // This destroys the node the method is running on, so nothing may touch a member after it.
        parent_->remove_child(this);  // dropping the returned owner frees it
    }
}

void Node::_enter(Scene* s) {
    scene_ = s;
    s->_added(this);
    // Index loop: a hook may add further children, which then entered the tree already.
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->scene_ != s) children_[i]->_enter(s);
}

// Children leave before their parent, the reverse of _enter(). The scene pointer is cleared last
// because the notice needs it.
void Node::_exit() {
    for (auto& c : children_) c->_exit();
    if (scene_) scene_->_removed(this);
    scene_ = nullptr;
}

// Direct children are compared before any deeper level is searched, branch by branch. The node
// itself is not tested.
Node* Node::find_child(const std::string& n, bool recursive) const {
    for (auto& c : children_)
        if (c->name == n) return c.get();
    if (recursive)
        for (auto& c : children_)
            if (Node* f = c->find_child(n, true)) return f;
    return nullptr;
}

std::string Node::path() const {
    if (!parent_) return "/" + name;
    return parent_->path() + "/" + name;
}

Mat4 Node::global_matrix() const {
    Mat4 m = local_matrix();
    for (Node* p = parent_; p; p = p->parent_) m = p->local_matrix() * m;
    return m;
}

void Node::set_global_position(Vec3 p) {
    // Undoes the parent's transform: under an unrotated, unscaled parent at (10, 0, 0), the target
    // (12, 0, 0) is stored as (2, 0, 0).
    position = parent_ ? parent_->global_matrix().inverse().point(p) : p;
}

void Node::look_at(Vec3 target, Vec3 up) {
    Mat4 g = Mat4::look_at(global_position(), target, up);
    Mat4 local = parent_ ? parent_->global_matrix().inverse() * g : g;
    Transform t = to_transform(local);
    // Only the rotation is taken over; position and scale keep their values.
    rotation = t.rotation;
}

bool Node::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible) return false;
    return true;
}

}  // namespace velmora
