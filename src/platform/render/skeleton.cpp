// A skeleton: named bones with parents, rest placements and settable poses (relative to the parent).
#include "platform/render/skeleton.h"

namespace velmora {

// Keeps bones in a flat list, with parents as indices into it, and turns poses relative to the
// parent into poses relative to the skeleton. Adding a bone or changing a pose sets dirty_; the
// next global pose read then rebuilds the whole global_ cache, and later reads reuse it. An
// attachment copies its bone's cached pose into its own transform.
int Skeleton::add_bone(const std::string& name, int parent, const Transform& rest) {
    Bone b;
    b.name = name;
    // An index not in the list yet, the bone's own included, makes the bone a root.
    b.parent = parent >= 0 && parent < int(bones_.size()) ? parent : -1;
    b.rest = rest;
    b.pose = rest;
    bones_.push_back(b);
    dirty_ = true;
    return int(bones_.size()) - 1;
}

int Skeleton::find_bone(const std::string& name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return int(i);
    return -1;
}

void Skeleton::set_bone_name(int i, const std::string& name) { bones_.at(i).name = name; }

std::vector<int> Skeleton::bone_children(int i) const {
    std::vector<int> out;
    for (size_t k = 0; k < bones_.size(); ++k)
        if (bones_[k].parent == i) out.push_back(int(k));
    return out;
}

Transform Skeleton::bone_global_rest(int i) const {
    Transform t = bones_.at(i).rest;
    // Ancestors multiply from the left: for root A, child B and grandchild C the result is A * B *
    // C.
    for (int p = bones_[i].parent; p >= 0; p = bones_[p].parent) t = bones_[p].rest * t;
    return t;
}

void Skeleton::reset_bone_poses() {
    for (auto& b : bones_) b.pose = b.rest;
    dirty_ = true;
}

void Skeleton::_update() const {
    if (!dirty_ && global_.size() == bones_.size()) return;
    global_.resize(bones_.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        int p = bones_[i].parent;
        if (p < 0) {
            global_[i] = bones_[i].pose;
        } else if (size_t(p) < i) {
            global_[i] = global_[p] * bones_[i].pose;
        } else {
            // A parent listed after its child (hand-built skeletons): walk the chain.
            Transform t = bones_[i].pose;
            for (int q = p; q >= 0; q = bones_[q].parent) t = bones_[q].pose * t;
            global_[i] = t;
        }
    }
    dirty_ = false;
}

Transform Skeleton::bone_global_pose(int i) const {
    _update();
    return global_.at(i);
}

void BoneAttachment::update_late() {
    auto* sk = dynamic_cast<Skeleton*>(parent());
    if (!sk) return;
    // Looked up by name on each call, so renames take effect at once; without a match the last
    // transform stays.
    int b = sk->find_bone(bone_name);
    if (b < 0) return;
    set_transform(sk->bone_global_pose(b));
}

}  // namespace velmora
