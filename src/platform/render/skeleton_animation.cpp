// Clips of a model file and a small player that poses skeleton bones and nodes from them.
#include "platform/render/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/render/mesh_instance.h"
#include "platform/render/skeleton.h"

namespace velmora {

// Finds clips by name, moves a playback position through the current one and writes the sampled
// values into bones, nodes and blend shapes. Playing, seeking and advancing all end in _apply,
// which samples each track at pos_ and looks its target up by name again. The per-frame process
// call moves time only with autoplay on; otherwise the owner calls advance.
int AnimationTrack::components() const {
    if (property == Property::Rotation) return 4;
    // Weight tracks have no fixed width, so it follows from the data: 6 values over 2 keys give 3
    // blend shapes.
    if (property == Property::Weights) return times.empty() ? 0 : int(values.size() / times.size());
    return 3;
}

int AnimationClip::find_track(const std::string& target, AnimationTrack::Property p) const {
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].target == target && tracks[i].property == p) return int(i);
    return -1;
}

void AnimationClip::remove_track(int i) {
    // Later tracks move down by one, so indices from find_track go stale after a removal.
    if (i >= 0 && i < int(tracks.size())) tracks.erase(tracks.begin() + i);
}

std::shared_ptr<AnimationClip> AnimationLibrary::find(const std::string& name) const {
    for (auto& c : clips)
        if (c->name == name) return c;
    return nullptr;
}

std::vector<std::string> AnimationLibrary::names() const {
    std::vector<std::string> n;
    for (auto& c : clips) n.push_back(c->name);
    return n;
}

std::shared_ptr<AnimationClip> AnimationPlayer::find_clip(const std::string& name) const {
    // Only the first slash splits: "a/b/c" is clip "b/c" in library "a".
    auto slash = name.find('/');
    std::string lib = slash == std::string::npos ? "" : name.substr(0, slash);
    std::string clip = slash == std::string::npos ? name : name.substr(slash + 1);
    auto it = libraries.find(lib);
    return it == libraries.end() || !it->second ? nullptr : it->second->find(clip);
}

bool AnimationPlayer::play(const std::string& name, bool loop) {
    auto c = find_clip(name);
    // An unknown name leaves the current clip, position and playing state as they were.
    if (!c) return false;
    clip_ = c;
    current_name_ = name;
    // A clip marked as looping loops even when the caller passes false.
    loop_ = loop || c->loop;
    pos_ = 0;
    playing_ = true;
    _apply();
    return true;
}

void AnimationPlayer::seek(double t) {
    // Only the lower end is clamped; past the last key, sampling holds that key's value.
    pos_ = std::max(t, 0.0);
    _apply();
}

void AnimationPlayer::advance(double s) {
    if (!playing_ || !clip_) return;
    pos_ += s;
    double len = clip_->length;
    if (len > 0 && pos_ > len) {
        // Wrapping keeps the overshoot: with length 2, position 2.5 becomes 0.5. A position
        // exactly at the length isn't wrapped, so the end pose can show.
        if (loop_) pos_ = std::fmod(pos_, len);
        else { pos_ = len; playing_ = false; }
    }
    _apply();
}

void AnimationPlayer::process(double delta) {
    if (autoplay) advance(delta);
}

static void sample(const AnimationTrack& t, double at, float* out, int n) {
    size_t k = t.times.size();
    if (k == 0 || t.values.size() < k * n) return;
    if (at <= t.times[0] || k == 1) { std::copy_n(&t.values[0], n, out); return; }
    if (at >= t.times[k - 1]) { std::copy_n(&t.values[(k - 1) * n], n, out); return; }
    // The last key at or before the time: with keys 0, 1, 2 and time 1.5, upper_bound gives index
    // 2, so i is 1.
    size_t i = std::upper_bound(t.times.begin(), t.times.end(), float(at)) - t.times.begin() - 1;
    float a = t.times[i], b = t.times[i + 1];
    // Step tracks hold the earlier key, and so do keys sharing one time, which would otherwise
    // divide by zero.
    float u = t.interp == AnimationTrack::Interp::Step || b <= a ? 0.f : float((at - a) / (b - a));
    const float* p = &t.values[i * n];
    const float* q = &t.values[(i + 1) * n];
    if (t.property == AnimationTrack::Property::Rotation) {
        Quat r = Quat::slerp({p[0], p[1], p[2], p[3]}, {q[0], q[1], q[2], q[3]}, u);
        out[0] = r.x; out[1] = r.y; out[2] = r.z; out[3] = r.w;
        return;
    }
    for (int c = 0; c < n; ++c) out[c] = p[c] + (q[c] - p[c]) * u;
}

void AnimationPlayer::_apply() {
    if (!clip_) return;
    Node* root = root_node ? root_node : parent();
    if (!root) return;
    Skeleton* sk = nullptr;
    // Depth first, starting at the root itself; the first skeleton found serves all the tracks.
    std::function<void(Node*)> find_sk = [&](Node* n) {
        if (sk) return;
        if (auto* s = dynamic_cast<Skeleton*>(n)) { sk = s; return; }
        for (auto& c : n->children()) find_sk(c.get());
    };
    find_sk(root);
    using P = AnimationTrack::Property;
    for (auto& t : clip_->tracks) {
        int n = t.components();
        if (n <= 0) continue;
        std::vector<float> v(n, 0.f);
        sample(t, pos_, v.data(), n);
        // A bone wins over a node of the same name, except for weights, which go to mesh
        // instances.
        int bone = sk ? sk->find_bone(t.target) : -1;
        if (bone >= 0 && t.property != P::Weights) {
            if (t.property == P::Translation) sk->set_bone_pose_position(bone, {v[0], v[1], v[2]});
            else if (t.property == P::Rotation) sk->set_bone_pose_rotation(bone, Quat{v[0], v[1], v[2], v[3]}.normalized());
            else sk->set_bone_pose_scale(bone, {v[0], v[1], v[2]});
            continue;
        }
        Node* node = root->name == t.target ? root : root->find_child(t.target, true);
        if (!node) continue;
        if (t.property == P::Translation) node->position = {v[0], v[1], v[2]};
        else if (t.property == P::Rotation) node->rotation = Quat{v[0], v[1], v[2], v[3]}.normalized();
        else if (t.property == P::Scale) node->scale = {v[0], v[1], v[2]};
        else if (auto* mi = dynamic_cast<MeshInstance*>(node))
            for (int i = 0; i < n; ++i) mi->set_blend_shape(i, v[i]);
    }
}

}  // namespace velmora
