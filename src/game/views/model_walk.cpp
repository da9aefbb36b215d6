// Plain models' walking legs: two looping clips from the walk clip file, blended into the leg bones
// while the fighter walks on the ground.
#include <algorithm>
#include <cmath>

#include "game/views/model_view.h"
#include "platform/io/files.h"
#include "platform/render/gltf_model.h"
#include "platform/render/skeleton.h"
#include "platform/render/skeleton_animation.h"
#include "sim/fighter.h"

namespace velmora {

namespace {

constexpr const char* CLIP_BONES[] = {"thigh_l", "calf_l", "foot_l", "ball_l", "thigh_r", "calf_r", "foot_r", "ball_r"};

Quat key_quat(const AnimationTrack& t, size_t k) {
    return Quat{t.values[k * 4], t.values[k * 4 + 1], t.values[k * 4 + 2], t.values[k * 4 + 3]}.normalized();
}

// The track's rotation at time t (held before the first key and after the last).
Quat sample(const AnimationTrack& t, float time) {
    const size_t n = t.times.size();
    if (n == 0 || t.values.size() < n * 4) return {};
    if (time <= t.times[0]) return key_quat(t, 0);
    if (time >= t.times[n - 1]) return key_quat(t, n - 1);
    const size_t k = size_t(std::upper_bound(t.times.begin(), t.times.end(), time) - t.times.begin()) - 1;
    if (t.interp == AnimationTrack::Interp::Step) return key_quat(t, k);
    const float span = t.times[k + 1] - t.times[k];
    const float u = span > 0 ? (time - t.times[k]) / span : 0.f;
    return Quat::slerp(key_quat(t, k), key_quat(t, k + 1), u).normalized();
}

}  // namespace

void ModelView::_setup_clips() {
    if (tripo_ || !skel) return;
    auto gm = GltfModel::load_cached(Files::asset_path(ANIMS));
    if (!gm || !gm->animations) return;
    for (const char* name : {"walk_fwd", "walk_back"}) {
        auto clip = gm->animations->find(name);
        if (!clip) continue;
        WalkClip wc;
        wc.length = std::max(0.01f, clip->length);
        // Only the legs' rotations, and only bones this model has.
        for (const AnimationTrack& t : clip->tracks) {
            if (t.property != AnimationTrack::Property::Rotation) continue;
            if (std::find_if(std::begin(CLIP_BONES), std::end(CLIP_BONES), [&](const char* b) { return t.target == b; }) ==
                std::end(CLIP_BONES))
                continue;
            if (auto it = bone.find(t.target); it != bone.end()) wc.tracks.emplace_back(it->second, &t);
        }
        if (!wc.tracks.empty()) walk_clips_[name] = std::move(wc);
        walk_file_ = gm;   // the tracks live as long as the file
    }
}

void ModelView::_clip_tick(const Fighter& f, double delta) {
    clip_rot.clear();
    clip_bw.clear();
    if (walk_clips_.empty()) return;
    std::string want;
    if (f.state == FighterState::walk && f.grounded()) want = f.vx * double(f.facing) >= 0 ? "walk_fwd" : "walk_back";
    const double target = want.empty() ? 0.0 : 0.75;
    clip_w = clip_w < target ? std::min(target, clip_w + 5 * delta) : std::max(target, clip_w - 5 * delta);
    if (!want.empty() && want != walk_clip && walk_clips_.count(want)) {
        walk_clip = want;
        walk_time = 0;
    }
    if (clip_w <= 0.001 || walk_clip.empty()) return;
    const WalkClip& wc = walk_clips_.at(walk_clip);
    walk_speed = std::clamp(std::abs(f.vx) / WALK_SPEED, 0.5, 1.8);
    walk_time = std::fmod(walk_time + delta * walk_speed, double(wc.length));
    for (const auto& [b, t] : wc.tracks) clip_rot[b] = sample(*t, float(walk_time));
}

}  // namespace velmora
