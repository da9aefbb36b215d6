// The auto-rigged model's aim (chest, neck and head turned toward the foe's head), its head point, and
// the after-drive step: the hips moved by the clip and a whole-body clip taking over the lean.
#include <algorithm>
#include <cmath>

#include "game/views/model_view.h"
#include "platform/render/skeleton.h"
#include "sim/fighter.h"

namespace velmora {

namespace {

// The shares of each chain add up to 1 (0.4 + 0.2 + 0.2 + 0.2 for the body), so its bones together
// make the whole turn.
constexpr std::pair<const char*, double> BODY_CHAIN[] = {{"pelvis", 0.4}, {"spine_01", 0.2}, {"spine_02", 0.2}, {"spine_03", 0.2}};
constexpr std::pair<const char*, double> AIM_CHAIN[] = {{"neck_01", 0.45}, {"Head", 0.55}};
constexpr std::pair<const char*, double> AIM_PITCH[] = {{"neck_01", 0.4}, {"Head", 0.6}};
// In radians: the chest may stand up to CHEST_OPEN away from the target before the body turns at
// all.
constexpr double CHEST_OPEN = 0.35, AIM_MAX_YAW = 1.4, AIM_MAX_PITCH = 0.45;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

Vec3 ModelView::head_world() const {
    if (!skel || !bone.count("Head")) return global_position() + Vec3{0, 1.6f, 0};
    return skel->global_matrix().point(skel->bone_global_pose(bone.at("Head")).origin);
}

Quat ModelView::_skel_world_rot() const { return to_transform(skel->global_matrix()).rotation.normalized(); }

// A bone's pose rotation is relative to its parent, so the world axis is taken into skeleton space
// and then into the parent's current frame before the turn is put in front of the pose.
void ModelView::_turn_bone(const char* bn, Vec3 axis_world, double ang) {
    auto it = bone.find(bn);
    if (it == bone.end() || std::abs(ang) < 0.0001) return;
    const int b = it->second, p = parent[size_t(b)];
    Vec3 ax = _skel_world_rot().inverse().rotate(axis_world);
    if (p >= 0) ax = skel->bone_global_pose(p).rotation.normalized().inverse().rotate(ax);
    const Quat q = skel->bone_pose(b).rotation;
    skel->set_bone_pose_rotation(b, (Quat::axis_angle(ax, float(ang)) * q).normalized());
}

// The turn since rest applied to +Z, which takes every bone to face +Z at rest. The bone must
// exist, since `at` throws on an unknown name.
Vec3 ModelView::_bone_fwd(const char* bn) const {
    const int b = bone.at(bn);
    const Quat turn = skel->bone_global_pose(b).rotation * rest_g[size_t(b)].inverse();
    return _skel_world_rot().rotate(turn.rotate({0, 0, 1}));
}

// Positive turns toward +X from +Z: forward (0,0,1) and target (1,0,0) give +pi/2. A flat part
// shorter than 0.05 has no usable direction and counts as no error.
double ModelView::_yaw_err(const char* bn) const {
    if (!look_target) return 0;
    const Vec3 f = flat(_bone_fwd(bn));
    const Vec3 t = flat(*look_target - skel->global_matrix().point(skel->bone_global_pose(bone.at(bn)).origin));
    if (f.length() < 0.05f || t.length() < 0.05f) return 0;
    // Signed angle about up from the forward to the target.
    return std::atan2(double(cross(f, t).y), double(dot(f, t)));
}

void ModelView::_aim(const Fighter& f, double delta) {
    if (!bone.count("Head") || !bone.count("neck_01") || !bone.count("spine_03")) return;
    const FighterState s = f.state;
    const bool off_state = s == FighterState::hitstun || s == FighterState::kd || s == FighterState::held ||
                           s == FighterState::grapple || s == FighterState::tagin;
    const bool on = look_target && !off_state && !clip_lying && !air_tumble && act.empty() && !pose().keyed_now;
    // The weight takes 0.2 s to come in and about 0.03 s to go, so a hit or a clip gets the body
    // back almost at once.
    aim_w = on ? std::min(1.0, aim_w + 5 * delta) : std::max(0.0, aim_w - 30 * delta);
    // Capped at 1 so that a long frame lands on the goal instead of passing it; at delta 1/60 it
    // is about 0.17 on and 0.67 off.
    const double k = std::min(1.0, (on ? 10 : 40) * delta);
    const Vec3 up{0, 1, 0};
    double eb = 0;
    if (look_target) {
        const double e = _yaw_err("spine_03");
        // Only the part beyond the free range is left: an error of 0.6 gives 0.25, one of -0.2
        // gives 0.
        eb = e - std::clamp(e, -CHEST_OPEN, CHEST_OPEN);
    }
    aim_body += (std::clamp(eb, -AIM_MAX_YAW, AIM_MAX_YAW) * aim_w - aim_body) * k;
    for (const auto& [b, share] : BODY_CHAIN) _turn_bone(b, up, aim_body * share);
    double eh = 0, ep = 0;
    if (look_target) {
        // Measured after the body chain has turned, so the neck and head take up only what the
        // chest left over.
        eh = _yaw_err("Head");
        const Vec3 F = _bone_fwd("Head"), T = *look_target - head_world();
        // The target's elevation less the head's own; positive means look up.
        if (flat(F).length() > 0.05f && flat(T).length() > 0.05f)
            ep = std::atan2(double(T.y), double(flat(T).length())) - std::atan2(double(F.y), double(flat(F).length()));
    }
    aim_yaw += (std::clamp(eh, -AIM_MAX_YAW, AIM_MAX_YAW) * aim_w - aim_yaw) * k;
    aim_pitch += (std::clamp(ep, -AIM_MAX_PITCH, AIM_MAX_PITCH) * aim_w - aim_pitch) * k;
    for (const auto& [b, share] : AIM_CHAIN) _turn_bone(b, up, aim_yaw * share);
    if (look_target) {
        const Vec3 to = flat(*look_target - head_world());
        if (to.length() > 0.05f) {
            // For a target along +Z this axis is -X, about which a positive angle lifts the gaze.
            const Vec3 right = cross(to.normalized(), up);
            for (const auto& [b, share] : AIM_PITCH) _turn_bone(b, right, aim_pitch * share);
        }
    }
}

void ModelView::_tripo_after_drive() {
    if (tr_hip < 0) return;
    _hips_after();
    if (clip_body && clip_w > 0.5) {
        const RigPose& rig = pose().rig;
        // Past half weight the clip owns the lean: the root keeps the rig's yaw, and half of the
        // solver's tilt only during an air tumble.
        root()->rotation = Quat::euler({0.f, float(rig.root_yaw), float(air_tumble ? 0.5 * pose().tilt : 0.0)});
    }
    _drive_staff();
    _drive_props();
}

}  // namespace velmora
